#pragma once
// The computations of the elementary prices and price analyses, apart from the
// page: sector codes, the category code rule, the cost of a line and of an
// analysis, the analysis price, its publication as a "PA" elementary price and
// the deletion of an analysis. They work on datasets and connections, never on
// widgets.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace db {
class Connection;
class Dataset;
} // namespace db

// Sector code of the sector filter's entries 1 to 3 ("MD", "MT", "NT"); "" for any other.
QString CodiceSettore(int index);
// Filter text of the sector filter's entry: "SETTORE='MD'" ... "SETTORE='PA'" for 1 to 4,
// "" (filter off) for "<Tutti>" or no choice.
QString filtroSettore(int index);

// The category code rule: the text the category box keeps, or nothing when the text is
// no whole number. A single digit above 0 is padded from its trimmed text (" 7" -> "07");
// any other whole number stays as typed.
std::optional<QString> codiceRiparto(const QString& testo);

// The number of uses of a line (in edit) left at zero, however written ("0", "00", "0,0"),
// becomes 1: a price used no times would divide by zero. Any other value stays; an empty
// one too (the line is incomplete).
void usoAlmenoUnaVolta(db::Dataset& analisi);

// Key of the elementary price that publishes an analysis: "PA." + rip + "." + codana.
QString chiaveAnalisi(const QString& rip, const QString& codana);

// The analysis price: (1 + percutili/100) x ((1 + spese_gen/100) x costo), in this order,
// rounded to the cent with halves away from zero (115 with 15 % and 10 % gives 145.48).
double prezzoAnalisi(double costo, double speseGen, double percUtili);

// Cost of a line: coeffi / usovolte x prezzo, rounded to the cent as a row of the bill
// (ImportoRiga). A line used 0 times has no cost: it is an error, never an infinite or
// undefined amount.
double costoVoce(double prezzo, double coeffi, double usovolte);

// Recomputes the cost of the current analysis of gesana from the lines of analisi (linked
// to it): each line's cost from its own columns (costoVoce), stored on the line when it
// differs, and their sum as the analysis's cost. A line used 0 times stops it with an
// error before anything is written. The cost is stored at once: a header in edit keeps
// its other pending edits, and a cancel of them keeps the cost; a header being inserted
// takes it into its buffer (its own post stores it). The current line stays current.
void RicalcolaCostoAnalisi(db::Dataset& gesana, db::Dataset& analisi);
// The same on the system data module.
void RicalcolaCostoAnalisi();

// After the cost of the current analysis was stored: its price follows at once, from the
// stored cost and percentages, and so does its published "PA" price when the analysis has
// been published under its key (its post publishes it). A header being inserted is left to
// its own post.
void aggiornaPrezzoAnalisi(db::Connection& sistema, db::Dataset& gesana, const QDateTime& quando);

// The current line of analisi (in edit) takes again the columns of its own elementary price,
// the one whose key its codice holds, as stored now: codice, descrizio, prezzo, unita_mis,
// rip, settore. A line whose price is no longer there keeps its columns. False then.
bool aggiornaVoceDalPrezzo(db::Connection& sistema, db::Dataset& analisi);

// Whether elementary prices belong to the category rip.
bool ripartoConPrezzi(db::Connection& sistema, const QString& rip);
// The refusal of a new code for a category that has elementary prices.
QString messaggioRipartoConPrezzi(const QString& rip);
// Before a category is posted: a stored category whose code changes while it has
// elementary prices is refused with that message (its prices would lose their category).
void controllaCambioRiparto(db::Connection& sistema, const db::Dataset& riparti);

// Whether an elementary price with this key exists anywhere in prezzielementari,
// whatever any dataset's filter or link.
bool prezzoElementarePresente(db::Connection& sistema, const QString& clacod);
// Whether an analysis other than the row with key idx (0: none) has this code.
bool codiceAnalisiPresente(db::Connection& sistema, const QString& codana, std::int64_t idx);

// After the header has been posted: puts it in edit, sets clacod and prezzo_app, posts it.
void completaAnalisi(db::Dataset& gesana);
// Publishes the current analysis as the elementary price of sector "PA" with its key: the
// first stored price with that key is updated, or a new one appended. The whole table is
// searched; no dataset of the program moves.
void pubblicaAnalisi(db::Connection& sistema, const db::Dataset& gesana, const QDateTime& quando);
// What the post of an analysis header stores after it, all or nothing in one
// transaction on sistema: its cost from its lines (RicalcolaCostoAnalisi), its key
// and price (completaAnalisi) and their publication (pubblicaAnalisi).
void registraAnalisi(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi, const QDateTime& quando);

// Deletes the current analysis with all its lines in one transaction; on a failure nothing
// is deleted and both datasets are read again. Pending edits are dropped, a header being
// inserted is only discarded.
void eliminaAnalisi(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi);
// Deletes the current line of analisi and stores the analysis's new cost and price (and
// published price), in one transaction: on a failure the line stays.
void eliminaVoce(db::Connection& sistema, db::Dataset& gesana, db::Dataset& analisi, const QDateTime& quando);
