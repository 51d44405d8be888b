#pragma once
// The message routines most questions, notices and warnings of the program go through.

#include <QString>

// The button that Enter presses in a question: No where a Yes replaces or
// deletes a file, so that a hasty Enter loses nothing.
enum class Predefinito { Si, No };

// Beep, then a Yes/No confirmation; true on Yes.
bool ChiediConferma(const QString& text, Predefinito predefinito = Predefinito::Si);
// Beep, then an information box with OK; true when closed with OK.
bool MostraInfo(const QString& text);
// Beep, then a warning box with OK; true when closed with OK.
bool MostraAvviso(const QString& text);
// The simple message box: no beep, no icon, OK.
void ShowMessage(const QString& text);
