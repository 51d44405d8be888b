#pragma once
// Bringing an archive written by an earlier version to the layout of the
// templates in Dati/: the template is emptied, the old rows are copied into it
// and the filled template then takes the old file's place, a copy of the old file
// being kept beside it (".bak").

#include <QString>

class QListWidget;

enum class TipoConversione { Listino, Progetto };

// The mark of a table that could not be copied, in the lists of the conversions.
extern const QString kTabellaNonCopiata;

// The conversion of the price list or project of the register's current row
// (DataSistema.Listini / Progetti), table by table in SQL. modello lists the
// template's tables, archivio the old archive's, the tables present in both that
// could not be copied marked. A file that is not an archive of the kind chosen is
// refused before anything is emptied. The old file is replaced only when every
// such table was copied or the user confirms; the closing message names the copy kept. Returns the number of tables not copied, -1
// when nothing was converted.
int ConvertiArchivio(TipoConversione tipo, QListWidget* modello, QListWidget* archivio);

// The conversion of Bin/sistema.sdb from Dati/sistema.sdb, row by row through
// DMPcopia.ZTable5 (the old rows) and ZTable1 (the template), columns by name:
// the columns both have are copied, those the template lacks are listed in the
// log and the closing message. log lists every table and the fields copied.
// Returns the number of tables not copied, -1 when nothing was converted.
int ConvertiSistema(QListWidget* log);
