#pragma once
// The message routines most questions, notices and warnings of the program go through.

#include <QString>

// Beep, then a Yes/No confirmation; true on Yes.
bool ChiediConferma(const QString& text);
// Beep, then an information box with OK; true when closed with OK.
bool MostraInfo(const QString& text);
// Beep, then a warning box with OK; true when closed with OK.
bool MostraAvviso(const QString& text);
// The simple message box: no beep, no icon, OK.
void ShowMessage(const QString& text);
