#pragma once
// The builders the pages are written with: one call per control, always in the
// order parent, name, binding (data source and field), caption or items, giving
// the typed control. The control's name is also its Qt objectName, so tests and
// report templates find it. Layout and handler wiring stay with the page.
//
//   auto* e = ui::dbEdit(pannello, "DBEdit187", &Datagen->DArticoli, "codice");
//   auto* b = ui::speedButton(pannello, "SpeedButton26", "Duplica Articolo");

#include <QString>
#include <QStringList>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace db {
class DataSource;
}

namespace ui {

class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class DBText;
class MaskEdit;
class Panel;
class RadioGroup;
class SpeedButton;
enum NavButton : int;

// ---- plain controls
QLabel* label(QWidget* parent, const QString& name, const QString& caption);
Panel* panel(QWidget* parent, const QString& name, const QString& caption = {});
SpeedButton* speedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});
QPushButton* bitBtn(QWidget* parent, const QString& name, const QString& caption);
QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = {});
// A masked box ("9999;1;_") holding value as its mask keeps it.
MaskEdit* maskEdit(QWidget* parent, const QString& name, const QString& mask, const QString& value = {});
QPlainTextEdit* memo(QWidget* parent, const QString& name, const QString& text = {});
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);
QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items = {});
QListWidget* listBox(QWidget* parent, const QString& name);
QProgressBar* progressBar(QWidget* parent, const QString& name, int maximum = 100);
RadioGroup* radioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                       int itemIndex = -1);

// ---- data-aware controls
DBEdit* dbEdit(QWidget* parent, const QString& name, db::DataSource* source, const QString& field);
DBMemo* dbMemo(QWidget* parent, const QString& name, db::DataSource* source, const QString& field);
DBText* dbText(QWidget* parent, const QString& name, db::DataSource* source, const QString& field);
DBComboBox* dbComboBox(QWidget* parent, const QString& name, db::DataSource* source, const QString& field,
                       const QStringList& items = {});
DBCheckBox* dbCheckBox(QWidget* parent, const QString& name, db::DataSource* source, const QString& field,
                       const QString& caption);
DBGrid* dbGrid(QWidget* parent, const QString& name, db::DataSource* source);
// buttons: the visible ones; empty, all ten.
DBNavigator* dbNavigator(QWidget* parent, const QString& name, db::DataSource* source,
                         std::initializer_list<NavButton> buttons = {});

} // namespace ui
