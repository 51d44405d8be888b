#pragma once
// Edit boxes that turn letters into capitals as they are typed or pasted,
// plain or data-aware.

class QLineEdit;

namespace ui {

void setUpperCase(QLineEdit* box);
bool isUpperCase(const QLineEdit* box);

} // namespace ui
