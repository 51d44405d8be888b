#pragma once
// Captions of the main window that routines of every subsystem read or write:
// the active price list and project (Label146 to Label149) and the archives
// chosen on the File pages (Label35, Label51). The main window registers its
// labels; a routine reads them by name. An empty caption of the active price list
// or project means that none is active.

#include <QString>

class QLabel;

namespace captions {

void registerLabel(QLabel* label);   // by its object name
void unregisterLabel(QLabel* label);
QLabel* label(const QString& name);  // nullptr when none is registered
QString text(const QString& name);   // "" when none is registered
void setText(const QString& name, const QString& text);

} // namespace captions
