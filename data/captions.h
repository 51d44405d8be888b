#pragma once
// Captions of the main window that routines of other pages write or find by
// name: the ones showing the archives (Label146 to Label149, Label35, Label51),
// which follow the state of data/active_archives.h and are never read as it, and
// those of the backup and duplication pages. The main window registers its
// labels; a routine reaches them by name.

#include <QString>

class QLabel;

namespace captions {

void registerLabel(QLabel* label);   // by its object name
void unregisterLabel(QLabel* label);
QLabel* label(const QString& name);  // nullptr when none is registered
QString text(const QString& name);   // "" when none is registered
void setText(const QString& name, const QString& text);

} // namespace captions
