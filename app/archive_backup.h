#pragma once
// Backup of the working databases into a QuotrixArchivi-Backup tree, and the
// restore of one archive of such a tree into the program folder.

#include <QString>

class QLabel;
class QProgressBar;

// The folder of the backup tree inside the chosen folder (or disk).
QString RadiceBackup(const QString& cartella);

// Copies the ticked parts (the system database, the active price list, the
// active project, each with its .mem file) under RadiceBackup(cartella) and shows
// the closing message; stato follows the parts done (0 to 438). True when every
// ticked part was copied. An empty folder only shows "Scegli dove copiare".
bool EseguiBackup(const QString& cartella, bool sistema, bool listino, bool progetto, QProgressBar* stato);

// Restores the archive whose database file is found in cartella (sistema.sdb,
// datigenerali.sdb or progetto.sdb, the first found) into the program folder and
// enters a price list or project in its register; etichetta takes the folder,
// stato follows the restore (0 to 100). A file that is no sound archive of the
// kind expected there is refused and nothing is replaced; the file replaced is
// kept beside it (".bak", ".2.bak", ...). The closing message says whether the
// archive was restored and names the copy kept; a backup lacking tables that the
// program opens (of an earlier version) is restored and told to be converted with
// "Riconversione", never as a success. True when it was restored.
bool EseguiRipristino(const QString& cartella, QLabel* etichetta, QProgressBar* stato);
