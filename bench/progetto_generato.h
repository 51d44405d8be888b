/*
 * Derives every value of the generated project from the item index alone, so repeated calls write
 * identical data: codice, classeDi, misureDi, misura and the text and price helpers each turn i
 * (and a row k or measurement n) into one field. genera opens an existing file with apri and,
 * inside one BEGIN/COMMIT, writes for each item its measurements, then one TOTARTICOLI row per
 * class, then the articoli row, summing on the way so each stored total is the sum of the rows
 * written below it. The lotti rows and the single progetto row follow, built from those sums. Stmt
 * holds one prepared statement reused for every row, and esegui, apri and Stmt's constructor exit
 * the process with status 1 when SQLite reports an error.
 */
#pragma once
// The generated project the benchmarks share: 10 classes, 2,000 items of
// regional price lists (16-24-character codes, descriptions of several lines),
// each item in two classes, 20,000 measurements with deductions (a few rows
// with a net negative quantity), and every stored total computed from the
// measurements. Written with raw sqlite3 into a copy of the project template.

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace progettobench {

constexpr int kArticoli = 2000;
constexpr int kClassi = 10;
constexpr int kClassiPerArticolo = 2; // 4,000 item rows
constexpr int kMisure = 20000;

// sqlite3_exec runs each semicolon-separated statement in sql in turn; on the first failure
// SQLite's message, or "?" when it gave none, goes to stderr and the process exits, so no caller
// continues past a failed statement.
inline void esegui(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench: %s\n", err ? err : "?");
        std::exit(1);
    }
}

inline sqlite3* apri(const QString& path)
{
    sqlite3* db = nullptr;
    // The flags omit SQLITE_OPEN_CREATE, so the file must already exist, as the copy of the
    // template does; a missing file ends the process instead of creating an empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench: cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    return db;
}

// Pads with zeros to at least two digits and never truncates: 7 gives "07", 123 stays "123".
inline QString due(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The same with three digits: 28 gives "028".
inline QString tre(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The code of item i: four shapes of regional and new-price codes, 16 to 24 characters.
inline QString codice(int i)
{
    // a and b split i into hundreds and remainder (item 1234 has a = 12, b = 34), and i % 4 makes
    // consecutive items cycle through the four shapes. Since a and b give back i and each shape
    // has its own prefix, every item gets a distinct code; item 4 gives "01.A00.B04.028.a". From i
    // = 10000 a has three digits and the code one character more.
    const int a = i / 100, b = i % 100;
    switch (i % 4) {
    case 0: return QStringLiteral("01.A%1.B%2.%3.a").arg(due(a), due(b), tre(i * 7 % 1000));     // 16
    case 1: return QStringLiteral("NP.TOS24_%1.A%2.B%3.a").arg(due(a), due(b), tre(i % 1000));   // 22
    case 2: return QStringLiteral("PR.E.%1.A%2.B%3.%4").arg(due(a), due(b), due(i % 7), tre(i % 1000)); // 19
    default: return QStringLiteral("25.A%1.C%2.%3.XYZW.b_%4").arg(due(a), due(b), tre(i % 1000), due(i % 10)); // 24
    }
}

// The number of class c (0-based): "01" to "10".
inline QString classe(int c)
{
    // Adds one before padding, so class index 9 is stored as "10".
    return due(c + 1);
}

// The k-th class of item i.
inline int classeDi(int i, int k)
{
    // Adding 3k puts an item's two rows three classes apart, so they never share one: item 8 falls
    // in classes 8 and 1, numbered "09" and "02".
    return (i + k * 3) % kClassi;
}

// Measurements of the k-th row of item i: 1 to 9, five on average.
inline int misureDi(int i, int k)
{
    // The ten counts sum to 50. Within each block of ten items 3i takes the index through all ten
    // residues, so for any multiple of ten items every count occurs equally often per row and
    // there are exactly ten measurements per item; item 0 has 2 in row 0 and n[7] = 6 in row 1.
    static const int n[] = {2, 5, 8, 3, 7, 5, 4, 6, 1, 9};
    return n[(3 * i + i / 10 + 7 * k) % 10];
}

inline QString cifre(double v)
{
    // QString::number always writes a dot, which is swapped for the comma of Italian figures: 2.5
    // gives "2,50".
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// One measurement as stored: espre1 the readable expression with commas, misura the same factors
// with dots and trailing spaces, prodotto the unrounded product, negative for a deduction.
struct Misura {
    QString espre1;
    QString misura;
    QString descrizio;
    double prodotto = 0;
};

// Measurement n (1-based) of a row: every fourth a deduction; the only
// measurement of some rows is one, so their quantity is negative.
inline Misura misura(int i, int k, int n)
{
    // For i = 0, k = 0, n = 1 the factors are parti 2, lung 3.75, larg 0.45 (larg steps by 0.15
    // through four values from 0.3) and alt 2.7, giving a product of 9.1125.
    const double parti = 1 + (i + n) % 3, lung = 2.5 + (n % 7) * 1.25 + (i % 13) * 0.1, larg = 0.3 + (k + n) % 4 * 0.15;
    const double alt = 2.7 + (i % 5) * 0.1;
    // n % 4 == 0 makes every fourth measurement a deduction; the second test can only hit the
    // single measurement (n = 1) of a one-measurement row when i is a multiple of 7, so that row's
    // quantity is negative.
    const bool deduzione = n % 4 == 0 || (misureDi(i, k) == 1 && i % 7 == 0);
    Misura m;
    if (deduzione) {
        // A door opening 0.9, 1.2 or 1.5 wide by n % 3 and always 2.1 high: n = 4 gives "-1,20 x
        // 2,10" and a product of -2.52.
        const double l = 0.9 + (n % 3) * 0.3, h = 2.1;
        m.espre1 = QStringLiteral("-%1 x %2").arg(cifre(l), cifre(h));
        m.misura = QStringLiteral("-%1*%2    ").arg(QString::number(l, 'f', 2), QString::number(h, 'f', 2));
        m.descrizio = QStringLiteral("A dedurre vano porta n. %1").arg(n);
        m.prodotto = -l * h;
    } else {
        m.espre1 = QStringLiteral("%1 x %2 x %3 x %4").arg(cifre(parti), cifre(lung), cifre(larg), cifre(alt));
        m.misura = QStringLiteral("%1*%2*%3*%4    ")
                       .arg(QString::number(parti, 'f', 2), QString::number(lung, 'f', 2), QString::number(larg, 'f', 2),
                            QString::number(alt, 'f', 2));
        m.descrizio = QStringLiteral("Piano %1, locale %2 - parete %3").arg(n % 3).arg(i % 40 + 1).arg(n);
        // The product keeps full double precision while both texts show two decimals, so every
        // total in genera sums unrounded products.
        m.prodotto = parti * lung * larg * alt;
    }
    return m;
}

inline QString breve(int i)
{
    static const char* const d[] = {"Muratura in blocchi di laterizio", "Intonaco civile per interni",
                                    "Massetto in calcestruzzo alleggerito", "Pavimento in gres porcellanato",
                                    "Tinteggiatura con idropittura", "Calcestruzzo per strutture in elevazione",
                                    "Impermeabilizzazione con guaina", "Controsoffitto in cartongesso"};
    // Eight stems cycle with i % 8; the appended index keeps each item's short description
    // distinct.
    return QString::fromUtf8(d[i % 8]) + QStringLiteral(" tipo %1").arg(i);
}

// Two to four lines, with accents and symbols as the price lists write them.
inline QString completa(int i)
{
    QStringList righe;
    righe << breve(i) + QStringLiteral(" dello spessore di cm %1, eseguita a qualsiasi altezza,").arg(8 + i % 25);
    righe << QStringLiteral("compresi i ponteggi fino a 3,50 m e ogni altro onere");
    // Odd items get a third line and multiples of 3 a fourth: item 3 has all four lines, item 0
    // three and item 2 only two.
    if (i % 2)
        righe << QString::fromUtf8("per dare l'opera finita a regola d'arte; resistenza a compressione ≥ 25 N/mm²,");
    if (i % 3 == 0)
        righe << QString::fromUtf8("misurata vuoto per pieno con deduzione dei vani di superficie superiore a 4,00 m² (è esclusa la fornitura).");
    return righe.join(QLatin1Char('\n'));
}

inline QString unita(int i)
{
    static const char* const u[] = {"mc", "mq", "m", "kg", "cad", "a corpo"};
    return QString::fromLatin1(u[i % 6]);
}

inline double prezzo(int i)
{
    // The price grows by 1.37 per step of i % 397 and by 0.05 per step of i % 7: i = 400 gives 10
    // + 3 × 1.37 + 1 × 0.05 = 14.16.
    return 10.0 + (i % 397) * 1.37 + (i % 7) * 0.05;
}

inline QString descrizioneClasse(int c)
{
    static const char* const d[] = {"Demolizioni, rimozioni e scavi", "Strutture in cemento armato",
                                    "Murature e tramezzature", "Intonaci e rasature", "Pavimenti e rivestimenti",
                                    "Serramenti interni ed esterni", "Impianto idrico-sanitario",
                                    "Impianto elettrico", "Opere di finitura e tinteggiature",
                                    "Sistemazioni esterne e opere a verde"};
    return QString::fromUtf8(d[c % kClassi]);
}

// Owns one prepared statement for its whole life; copying is deleted so sqlite3_finalize runs
// exactly once. The binders return *this so a row's parameters chain, and run steps once then
// resets, leaving the statement ready for the next row; bindings survive the reset, but genera
// rebinds every parameter of each row anyway.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& text(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because b is
        // destroyed when text returns.
        sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& number(int i, double v)
    {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    void run()
    {
        sqlite3_step(st_);
        sqlite3_reset(st_);
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Fills a copy of the empty project template: kArticoli items, or as many as asked
// (the measurements ten times as many).
inline void genera(const QString& path, int articoli = kArticoli)
{
    sqlite3* db = apri(path);
    // Every row goes into one transaction committed at the end; without it each INSERT would be
    // committed on its own.
    esegui(db, "BEGIN");
    // perClasse sums amounts by class index for the lotti rows and totale sums all of them for
    // progetto; a map entry starts at 0.0 when first used.
    std::map<int, double> perClasse;
    double totale = 0;
    {
        // The statements live inside this block so their destructors finalize them before COMMIT
        // and sqlite3_close, which returns SQLITE_BUSY while any statement is still unfinalized.
        Stmt art(db, "INSERT INTO articoli (codice, gruppo, unita_mis, desabb1, annotazion, prezzo_app, quan_tot_i, tot_arti_i)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Stmt riga(db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, desabb1,"
                      " annotazion, prezzo_app, numcrono) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
        Stmt mis(db, "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto, descrizio)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < articoli; ++i) {
            const QString cod = codice(i), des = completa(i), um = unita(i), br = breve(i);
            const double p = prezzo(i);
            double qArt = 0, impArt = 0;
            for (int k = 0; k < kClassiPerArticolo; ++k) {
                const int c = classeDi(i, k);
                // rc, the class number followed by the item code, keys a TOTARTICOLI row and its
                // measurements: class 8 with item 0 gives "09" + "01.A00.B00.000.a".
                const QString cl = classe(c), rc = cl + cod;
                double q = 0;
                for (int n = 1; n <= misureDi(i, k); ++n) {
                    const Misura m = misura(i, k, n);
                    q += m.prodotto;
                    mis.text(1, rc).text(2, cod).text(3, cl).number(4, n).text(5, m.espre1).text(6, m.misura);
                    mis.number(7, m.prodotto).text(8, m.descrizio).run();
                }
                // The amount is quantity times price without rounding, so a negative quantity
                // gives a negative amount.
                const double imp = q * p;
                riga.text(1, rc).text(2, cod).text(3, cl).number(4, imp).number(5, q).text(6, descrizioneClasse(c));
                riga.text(7, um).text(8, br).text(9, des).number(10, p).run();
                qArt += q;
                impArt += imp;
                perClasse[c] += imp;
                totale += imp;
            }
            // gruppo takes the first six characters of the code, "01.A00" for item 0. The item row
            // comes after its class rows because its quantity and amount are their sums.
            art.text(1, cod).text(2, cod.left(6)).text(3, um).text(4, br).text(5, des).number(6, p).number(7, qArt);
            art.number(8, impArt).run();
        }
        Stmt lotto(db, "INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES (?, ?, ?, ?, ?)");
        for (int c = 0; c < kClassi; ++c) {
            // Odd class indexes get 10% VAT and even ones 22%: an amount of 1,000 gives impoiva
            // 100 or 220, stored unrounded.
            const int iva = c % 2 ? 10 : 22;
            // perClasse[c] yields 0 for a class that no item reached, which happens when fewer
            // than ten items are asked for (one item fills only classes 0 and 3).
            lotto.text(1, classe(c)).text(2, descrizioneClasse(c)).number(3, iva).number(4, perClasse[c]);
            lotto.number(5, perClasse[c] * iva / 100.0).run();
        }
        // Apart from the two parameters every column is a literal; parameter 2 puts the sum of all
        // row amounts into TOT_COMP.
        Stmt progetto(db, "INSERT INTO progetto (COMUNE, INTE1, DESCRIZ1, DESCRIZ10, COMMITTE, PROGETTIS, DATA, DIV_RIPART,"
                          " IVA1, SPESE_TPER, CNAP_P, IVA_TEC, LIB_IMP, IMP_SOMMA1, TOT_PROG, TOT_COMP, TOTLETTERE)"
                          " VALUES ('COMUNE DI VALLEVERDE', 'Provincia di Torino', ?, 'Progetto esecutivo - Polo scolastico',"
                          " 'Comune di Valleverde', 'Ing. Mario Rossi', '2024-03-05', 'S', 22, 5, 4, 22, 1000, 2500, 9000000,"
                          " ?, '')");
        progetto.text(1, QStringLiteral("Ristrutturazione e adeguamento sismico del polo scolastico\n\"G. Rodari\" - lotto unico"));
        progetto.number(2, totale).run();
    }
    esegui(db, "COMMIT");
    sqlite3_close(db);
}

} // namespace progettobench
