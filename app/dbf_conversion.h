#pragma once
// Turning a price list or a project kept in dBase files into a database of
// the current layout, in the folder of the dBase files.

#include <QString>

class QLabel;
class QListWidget;
class QProgressBar;

// The controls the conversion reports to (all may be null except the lists).
struct ControlliDBF {
    QLabel* Label223 = nullptr;       // the database being made
    QLabel* Label226 = nullptr;       // component examined
    QLabel* Label227 = nullptr;       // tables and records done
    QLabel* Label228 = nullptr;       // tables done out of the module's
    QLabel* Label230 = nullptr;       // table being converted
    QProgressBar* ProgressBar2 = nullptr; // records of the current table
    QProgressBar* ProgressBar7 = nullptr; // components of the module
    QListWidget* ListBox2 = nullptr;  // tables converted
    QListWidget* ListBox3 = nullptr;  // fields of the current table
    QListWidget* ListBox7 = nullptr;  // errors
};

// The kind of archive chosen: -1 none, 0 price list, 1 project.
// The database made in the chosen folder for that choice.
QString DatabaseDBF(const QString& cartella, int scelta);

// The whole conversion (the "Converti" button): a blank template copied into the
// folder, every old table copied into it, the short descriptions joined, the
// measurement expressions rebuilt, the register entry; then "Elaborazione finita".
// With no kind chosen only "Devi scegliere cosa convertire!" (and the closing
// message), also with "Converto i Dati di Sistema" ticked: the old files of the
// system data (contract clauses, price analyses) come with the price list.
void ConvertiDBF(int scelta, const QString& cartella, ControlliDBF& c);

// Copies the dBase tables of the chosen kind's module from cartella into the
// database named in c.Label223, record by record and field by field by name.
void ConvertiTabelleDBF(int scelta, const QString& cartella, ControlliDBF& c);

// The three lines of a short description joined into the first: "A B C".
QString UnisciDescrizione(const QString& riga1, const QString& riga2, const QString& riga3);

// The typed form of a measurement rebuilt from its computable form: "1.5*2" gives
// "1,5 x 2" followed by seven blanks.
QString EspressioneDaMisura(const QString& misura);
