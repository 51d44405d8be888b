#include "platform/ui/caption.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace ui {

namespace {

QString cleaned(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i; // "&&" is one '&', "&C" is C
        out += text[i];
    }
    out = out.trimmed();
    while (out.endsWith(u':'))
        out = out.chopped(1).trimmed();
    return out;
}

const QLabel* labelOf(QLayoutItem* item)
{
    return item && item->widget() ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
}

// The layout, among l and those nested in it, that holds the control itself.
QLayout* holder(QLayout* l, const QWidget* control)
{
    if (!l)
        return nullptr;
    if (l->indexOf(control) >= 0)
        return l;
    for (int i = 0; i < l->count(); ++i)
        if (QLayout* found = holder(l->itemAt(i)->layout(), control))
            return found;
    return nullptr;
}

// The nearest occupied cell from (row, column) going by (dr, dc), itself excluded.
QLayoutItem* nearestCell(QGridLayout* g, int row, int column, int dr, int dc)
{
    for (int r = row + dr, c = column + dc; r >= 0 && c >= 0; r += dr, c += dc)
        if (QLayoutItem* it = g->itemAtPosition(r, c))
            return it;
    return nullptr;
}

const QLabel* labelBefore(QLayout* l, const QWidget* control)
{
    const int index = l->indexOf(control);
    if (auto* g = qobject_cast<QGridLayout*>(l)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        g->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        if (const QLabel* left = labelOf(nearestCell(g, row, column, 0, -1)))
            return left;
        return labelOf(nearestCell(g, row, column, -1, 0));
    }
    // A row or column of boxes: the item before, spacings left out.
    for (int i = index - 1; i >= 0; --i) {
        QLayoutItem* it = l->itemAt(i);
        if (it->spacerItem())
            continue;
        return labelOf(it);
    }
    return nullptr;
}

} // namespace

QString captionOf(const QWidget* control)
{
    if (!control)
        return QString();
    for (const QLabel* l : control->window()->findChildren<QLabel*>())
        if (l->buddy() == control)
            return cleaned(l->text());
    const QWidget* parent = control->parentWidget();
    QLayout* l = parent ? holder(parent->layout(), control) : nullptr;
    if (!l)
        return QString();
    const QLabel* label = labelBefore(l, control);
    return label ? cleaned(label->text()) : QString();
}

} // namespace ui
