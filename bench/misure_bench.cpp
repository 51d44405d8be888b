// Storing one measurement through the measurements window, against raw sqlite3
// doing the same INSERT and the three UPDATEs in one transaction, in the same
// run, in the generated project of the benchmarks (bench/progetto_generato.h).
// Each side runs several times; the median is printed.

#include "bench/cronometro.h"
#include "bench/progetto_generato.h"
#include "data/captions.h"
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
#include <QLabel>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using progettobench::codice;
using progettobench::esegui;
using progettobench::genera;
using progettobench::kArticoli;
using progettobench::kClassi;
using progettobench::kMisure;
// An odd count, so cronometro::median picks index 21/2 = 10 of the sorted times, the middle one
// with ten on each side.
constexpr int kRipetizioni = 21;


using Orologio = std::chrono::steady_clock;

// Milliseconds from a to b, as a double.
double ms(Orologio::time_point a, Orologio::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window's own handlers: "Aggiungi" (not part of storing, timed apart), then
// the expression typed, "Positiva" and "Memorizza".
struct Tempi {
    // One entry per repetition for each of the two timed spans.
    std::vector<double> aggiungi, memorizza;
};
// Each repetition adds one measurement to the item on screen. The Speed1 click is timed alone;
// memorizza spans from setting the text to the end of the Speed4 click, so it includes typing the
// expression.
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
    // Statements are prepared once, before the loop. Each repetition times only binding and
    // running them inside BEGIN..COMMIT.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // rc, the class text followed by the code, is the ripcod key the measurement and the item row
    // are stored under.
    const QByteArray c = cl.toUtf8(), k = cod.toUtf8(), rc = c + k;
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* upRiga = nullptr;
    sqlite3_stmt* upArt = nullptr;
    sqlite3_stmt* upClasse = nullptr;
    // ?1 appears twice, so n_mis becomes one more than the highest number already stored under the
    // same ripcod, or 1 for the first. 10.5 is (1.5+2)·3, the value of the typed expression.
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
    // The class total grows by 10.5 times ?2, and its VAT by that times iva/100. With ?2 = 11 and
    // iva 10, importo gains 115.5 and impoiva 11.55.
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
    // Offscreen unless the environment already names a platform, so the window can be shown
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    const QString path = cartella.filePath(QStringLiteral("progetto.sdb"));
    // The project is a fresh copy of the template, so each run starts from the same file. A
    // missing template ends the run with status 1.
    if (!QFile::copy(QStringLiteral(QX_PROJECT_TEMPLATE), path)) {
        std::fprintf(stderr, "misure_bench: no template %s\n", QX_PROJECT_TEMPLATE);
        return 1;
    }
    // Gives the owner read and write on the copy whatever the template's permissions, since the
    // benchmark writes to it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    genera(path);

    schema::installFieldDefinitions();
    createDataModules();
    QLabel etichetta(path);
    etichetta.setObjectName(QStringLiteral("Label149"));
    captions::registerLabel(&etichetta);
    DaiDirProge(path);
    DataProgePlus->misure.setMasterSource(&DataProgetto->DArticoli);
    CambiaCF = new TCambiaCF;
    CopiamisuraF = new TCopiamisuraF;
    PrMisureF = new TPrMisureF;

    // An item in the middle, measured in its first class.
    const QString cod = codice(kArticoli / 2);
    DataProgetto->Articoli.locate(QStringLiteral("codice"), db::Value(cod));
    PrMisureF->show();
    // Read after show(), from Lotti's current row; this is the class the raw side updates.
    const QString cl = DataProgetto->Lotti.fieldByName(QStringLiteral("num")).asString();
    const Tempi tempi = finestra(*PrMisureF);
    const double window = cronometro::median(tempi.memorizza);
    const double aggiunta = cronometro::median(tempi.aggiungi);
    // Of which: the refresh of the item's measurements in every class (the whole table re-read).
    std::vector<double> ricarica;
    // The refresh timed on its own, with the same repetition count, to show its share of the
    // window's time.
    for (int r = 0; r < kRipetizioni; ++r) {
        const auto a = Orologio::now();
        DataProgePlus->misure.refresh();
        ricarica.push_back(ms(a, Orologio::now()));
    }
    PrMisureF->close();
    // Runs after the window closes, on the same file, so its rows join the 21 measurements the
    // window stored.
    const double raw = cronometro::median(sqliteGrezzo(path, cl, cod));

    std::printf("storing one measurement (%d items, %d measurements, %d classes), median of %d\n", kArticoli,
                kMisure, kClassi, kRipetizioni);
    std::printf("  measurements window  %8.3f ms   (evaluation, post, item row, item, class and VAT, refresh; goal < 50 ms)\n", window);
    std::printf("    of which the refresh %7.3f ms\n", cronometro::median(ricarica));
    std::printf("  \"Aggiungi\" before it %7.3f ms   (the empty measurement and the item row, stored at once)\n", aggiunta);
    std::printf("  raw sqlite3          %8.3f ms\n", raw);
    // Window time over raw time; for example, 12 ms against 0.5 ms prints 24.0.
    std::printf("  ratio                %8.1f\n", window / raw);

    // Torn down in reverse order of creation: windows, then the label, then the data modules.
    delete PrMisureF;
    delete CopiamisuraF;
    delete CambiaCF;
    captions::unregisterLabel(&etichetta);
    destroyDataModules();
    return 0;
}
