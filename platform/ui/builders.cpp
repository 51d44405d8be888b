/*
 * Each builder creates a control under the given parent, which owns it from then on. It then
 * applies the name, caption, items or binding and returns the typed pointer. Two helpers hold the
 * repeated steps: named sets the object name only when one is given, and bound attaches the data
 * source and, when named, the field. The program's own control classes take their name in the
 * constructor instead.
 */
#include "platform/ui/builders.h"

#include "platform/ui/db_check_box.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace ui {

namespace {

template <typename W>
W* named(W* w, const QString& name)
{
    // An empty name is skipped, leaving the control's object name as it was.
    if (!name.isEmpty())
        w->setObjectName(name);
    return w;
}

template <typename W>
W* bound(W* w, db::DataSource* source, const QString& field)
{
    // The source is always set, even to null; the field only when named, so a control can be bound
    // to a source now and to a field later.
    w->setDataSource(source);
    if (!field.isEmpty())
        w->setDataField(field);
    return w;
}

} // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QLabel(caption, parent), name);
}

Panel* panel(QWidget* parent, const QString& name, const QString& caption)
{
    // The caption is set only when given, so an empty one keeps what Panel shows by itself.
    auto* p = new Panel(name, parent);
    if (!caption.isEmpty())
        p->setCaption(caption);
    return p;
}

SpeedButton* speedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new SpeedButton(name, parent);
    // The caption is always set; the hint only when given.
    b->setCaption(caption);
    if (!hint.isEmpty())
        b->setHint(hint);
    return b;
}

QPushButton* bitBtn(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name);
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text)
{
    return named(new QLineEdit(text, parent), name);
}

MaskEdit* maskEdit(QWidget* parent, const QString& name, const QString& mask, const QString& value)
{
    // The box starts empty and takes the mask before the value, so the value is read through the
    // mask.
    auto* e = named(new MaskEdit(QString(), parent), name);
    e->setEditMask(mask);
    e->setValue(value);
    return e;
}

QPlainTextEdit* memo(QWidget* parent, const QString& name, const QString& text)
{
    return named(new QPlainTextEdit(text, parent), name);
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    // The combo widens to fit its longest item.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

QListWidget* listBox(QWidget* parent, const QString& name)
{
    return named(new QListWidget(parent), name);
}

QProgressBar* progressBar(QWidget* parent, const QString& name, int maximum)
{
    auto* p = named(new QProgressBar(parent), name);
    // The bar runs from 0 to maximum and starts at 0; a maximum of 0 gives Qt's busy indicator.
    p->setRange(0, maximum);
    p->setValue(0);
    return p;
}

RadioGroup* radioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                       int itemIndex)
{
    auto* r = new RadioGroup(name, parent);
    r->setCaption(caption);
    r->setItems(items);
    // A negative itemIndex, the default -1, leaves the selection as setItems left it.
    if (itemIndex >= 0)
        r->setItemIndex(itemIndex);
    return r;
}

DBEdit* dbEdit(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
{
    return bound(new DBEdit(name, parent), source, field);
}

DBMemo* dbMemo(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
{
    return bound(new DBMemo(name, parent), source, field);
}

DBText* dbText(QWidget* parent, const QString& name, db::DataSource* source, const QString& field)
{
    return bound(new DBText(name, parent), source, field);
}

DBComboBox* dbComboBox(QWidget* parent, const QString& name, db::DataSource* source, const QString& field,
                       const QStringList& items)
{
    auto* c = new DBComboBox(name, parent);
    // Items go in before the binding, so the field's value is looked for in a list that is already
    // filled.
    if (!items.isEmpty())
        c->setItems(items);
    return bound(c, source, field);
}

DBCheckBox* dbCheckBox(QWidget* parent, const QString& name, db::DataSource* source, const QString& field,
                       const QString& caption)
{
    auto* c = new DBCheckBox(name, parent);
    // The caption becomes the check box's own text.
    c->setText(caption);
    return bound(c, source, field);
}

DBGrid* dbGrid(QWidget* parent, const QString& name, db::DataSource* source)
{
    // A grid takes a source but no field.
    auto* g = new DBGrid(name, parent);
    g->setDataSource(source);
    return g;
}

DBNavigator* dbNavigator(QWidget* parent, const QString& name, db::DataSource* source,
                         std::initializer_list<NavButton> buttons)
{
    auto* n = new DBNavigator(name, parent);
    n->setDataSource(source);
    // An empty list leaves setVisibleButtons uncalled, so the navigator keeps its own default set.
    if (buttons.size() > 0)
        n->setVisibleButtons(QList<NavButton>(buttons));
    return n;
}

} // namespace ui
