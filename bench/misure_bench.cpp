// Storing one measurement through the measurements window, against raw sqlite3
// doing the same INSERT and the three UPDATEs in one transaction, in the same
// run. A generated project of 2,000 items, 20,000 measurements and 10 classes.
// Each side runs several times; the median is printed.

#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "data/schema.h"
#include "estimate/cambia_c_window.h"
#include "estimate/copia_misura_window.h"
#include "estimate/pr_misure_window.h"
#include "platform/db/format.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kArticoli = 2000;
constexpr int kClassi = 10;
constexpr int kMisurePerRiga = 5; // each item in two classes: 4,000 rows, 20,000 measurements
constexpr int kRipetizioni = 21;

void esegui(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "misure_bench: %s\n", err ? err : "?");
        std::exit(1);
    }
}

QString codice(int i)
{
    return QStringLiteral("%1.%2").arg(i / 100, 2, 10, QLatin1Char('0')).arg(i % 100, 3, 10, QLatin1Char('0'));
}

QString classe(int c)
{
    return QStringLiteral("%1").arg(c + 1, 2, 10, QLatin1Char('0'));
}

void genera(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    esegui(db, "BEGIN");
    esegui(db, "INSERT INTO progetto (DIV_RIPART, IVA1) VALUES ('S', 22)");
    for (int c = 0; c < kClassi; ++c) {
        const QString sql = QStringLiteral("INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES ('%1', 'Classe %1', %2, 0, 0)")
                                .arg(classe(c))
                                .arg(c % 2 ? 10 : 22);
        esegui(db, sql.toUtf8().constData());
    }
    sqlite3_stmt* art = nullptr;
    sqlite3_stmt* riga = nullptr;
    sqlite3_stmt* mis = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO articoli (codice, unita_mis, desabb1, desabb2, desabb3, annotazion, prezzo_app,"
                           " quan_tot_i, tot_arti_i) VALUES (?, 'mc', 'Scavo di sbancamento', 'in terreno', 'di ogni natura',"
                           " 'Scavo di sbancamento eseguito con mezzi meccanici, compreso il carico.', ?, ?, ?)",
                       -1, &art, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app, quan_tot_i, tot_arti_i, descri,"
                           " unita_mis, desabb1) VALUES (?, ?, ?, ?, ?, ?, 'Classe', 'mc', 'Scavo di sbancamento')",
                       -1, &riga, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto, descrizio)"
                           " VALUES (?, ?, ?, ?, '2,50 x 3', '2.50*3    ', 7.5, 'Misura')",
                       -1, &mis, nullptr);
    for (int i = 0; i < kArticoli; ++i) {
        const QByteArray cod = codice(i).toUtf8();
        const double prezzo = 10.0 + i * 0.01;
        const double q = 2 * kMisurePerRiga * 7.5;
        sqlite3_bind_text(art, 1, cod.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(art, 2, prezzo);
        sqlite3_bind_double(art, 3, q);
        sqlite3_bind_double(art, 4, q * prezzo);
        sqlite3_step(art);
        sqlite3_reset(art);
        for (int k = 0; k < 2; ++k) {
            const QByteArray cl = classe((i + k * 3) % kClassi).toUtf8();
            const QByteArray rc = cl + cod;
            sqlite3_bind_text(riga, 1, rc.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(riga, 2, cod.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(riga, 3, cl.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(riga, 4, prezzo);
            sqlite3_bind_double(riga, 5, kMisurePerRiga * 7.5);
            sqlite3_bind_double(riga, 6, kMisurePerRiga * 7.5 * prezzo);
            sqlite3_step(riga);
            sqlite3_reset(riga);
            for (int n = 1; n <= kMisurePerRiga; ++n) {
                sqlite3_bind_text(mis, 1, rc.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(mis, 2, cod.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(mis, 3, cl.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(mis, 4, n);
                sqlite3_step(mis);
                sqlite3_reset(mis);
            }
        }
    }
    sqlite3_finalize(art);
    sqlite3_finalize(riga);
    sqlite3_finalize(mis);
    esegui(db, "COMMIT");
    sqlite3_close(db);
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

using Orologio = std::chrono::steady_clock;

double ms(Orologio::time_point a, Orologio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window's own handlers: "Aggiungi" (not part of storing, timed apart), then
// the expression typed, "Positiva" and "Memorizza".
struct Tempi {
    std::vector<double> aggiungi, memorizza;
};
Tempi finestra(TPrMisureF& w)
{
    Tempi t;
    for (int r = 0; r < kRipetizioni; ++r) {
        const auto a = Orologio::now();
        w.Speed1->click();
        const auto b = Orologio::now();
        w.DBMmis->setPlainText(QStringLiteral("(1,5 + 2) x 3"));
        w.SpeedB1->click();
        w.Speed4->click();
        const auto c = Orologio::now();
        t.aggiungi.push_back(ms(a, b));
        t.memorizza.push_back(ms(b, c));
    }
    return t;
}

// The same change in SQL: the measurement, then the item row, the item and the class.
std::vector<double> sqliteGrezzo(const QString& path, const QString& cl, const QString& cod)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray c = cl.toUtf8(), k = cod.toUtf8(), rc = c + k;
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* upRiga = nullptr;
    sqlite3_stmt* upArt = nullptr;
    sqlite3_stmt* upClasse = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto)"
                           " VALUES (?1, ?2, ?3, (SELECT COALESCE(MAX(n_mis), 0) + 1 FROM misure WHERE ripcod = ?1),"
                           " ' ( 1,5 + 2 )  x 3', '(1.5+2)*3    ', 10.5)",
                       -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "UPDATE TOTARTICOLI SET quan_tot_i = quan_tot_i + 10.5, tot_arti_i = tot_arti_i + 10.5 * prezzo_app"
                           " WHERE ripcod = ?1",
                       -1, &upRiga, nullptr);
    sqlite3_prepare_v2(db, "UPDATE articoli SET quan_tot_i = quan_tot_i + 10.5, tot_arti_i = tot_arti_i + 10.5 * prezzo_app"
                           " WHERE codice = ?1",
                       -1, &upArt, nullptr);
    sqlite3_prepare_v2(db, "UPDATE lotti SET importo = importo + 10.5 * ?2, impoiva = impoiva + 10.5 * ?2 * iva / 100.0"
                           " WHERE num = ?1",
                       -1, &upClasse, nullptr);
    std::vector<double> t;
    for (int r = 0; r < kRipetizioni; ++r) {
        const auto a = Orologio::now();
        esegui(db, "BEGIN");
        sqlite3_bind_text(ins, 1, rc.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, k.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, c.constData(), -1, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        sqlite3_bind_text(upRiga, 1, rc.constData(), -1, SQLITE_STATIC);
        sqlite3_step(upRiga);
        sqlite3_reset(upRiga);
        sqlite3_bind_text(upArt, 1, k.constData(), -1, SQLITE_STATIC);
        sqlite3_step(upArt);
        sqlite3_reset(upArt);
        sqlite3_bind_text(upClasse, 1, c.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(upClasse, 2, 11.0);
        sqlite3_step(upClasse);
        sqlite3_reset(upClasse);
        esegui(db, "COMMIT");
        t.push_back(ms(a, Orologio::now()));
    }
    for (sqlite3_stmt* s : {ins, upRiga, upArt, upClasse})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    const QString path = cartella.filePath(QStringLiteral("progetto.sdb"));
    if (!QFile::copy(QStringLiteral(QX_PROJECT_TEMPLATE), path)) {
        std::fprintf(stderr, "misure_bench: no template %s\n", QX_PROJECT_TEMPLATE);
        return 1;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    genera(path);

    schema::installFieldDefinitions();
    createDataModules();
    archivi::setProgettoAttivo(QString(), path);
    DaiDirProge(path);
    DataProgePlus->misure.setMasterSource(&DataProgetto->DArticoli);
    CambiaCF = new TCambiaCF;
    CopiamisuraF = new TCopiamisuraF;
    PrMisureF = new TPrMisureF;

    // An item in the middle, measured in its first class.
    const QString cod = codice(kArticoli / 2);
    DataProgetto->Articoli.locate(QStringLiteral("codice"), db::Value(cod));
    PrMisureF->show();
    const QString cl = DataProgetto->Lotti.fieldByName(QStringLiteral("num")).asString();
    const Tempi tempi = finestra(*PrMisureF);
    const double window = mediana(tempi.memorizza);
    const double aggiunta = mediana(tempi.aggiungi);
    // Of which: the refresh of the item's measurements in every class (the whole table re-read).
    std::vector<double> ricarica;
    for (int r = 0; r < kRipetizioni; ++r) {
        const auto a = Orologio::now();
        DataProgePlus->misure.refresh();
        ricarica.push_back(ms(a, Orologio::now()));
    }
    PrMisureF->close();
    const double raw = mediana(sqliteGrezzo(path, cl, cod));

    std::printf("storing one measurement (%d items, %d measurements, %d classes), median of %d\n", kArticoli,
                kArticoli * 2 * kMisurePerRiga, kClassi, kRipetizioni);
    std::printf("  measurements window  %8.3f ms   (evaluation, post, item row, item, class and VAT, refresh; goal < 50 ms)\n", window);
    std::printf("    of which the refresh %7.3f ms\n", mediana(ricarica));
    std::printf("  \"Aggiungi\" before it %7.3f ms   (the empty measurement and the item row, stored at once)\n", aggiunta);
    std::printf("  raw sqlite3          %8.3f ms\n", raw);
    std::printf("  ratio                %8.1f\n", window / raw);

    delete PrMisureF;
    delete CopiamisuraF;
    delete CambiaCF;
    destroyDataModules();
    return 0;
}
