// Preparing and rendering to PDF a long items print (the full-description price
// list template) on a generated price list of about 500 pages. Prints the median
// of the runs and the time per page.

#include "platform/db/data_source.h"
#include "platform/db/mem_table.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#ifndef QX_REPORT_DIR
#define QX_REPORT_DIR "resources/Report"
#endif

namespace {

constexpr int kGroups = 300;
constexpr int kItemsPerGroup = 44;
constexpr int kRuns = 5;

class Listino : public db::DataModule {
public:
    Listino() : db::DataModule(QStringLiteral("TListino"), QStringLiteral("Listino"))
    {
        Gruppi.addColumn(QStringLiteral("codgruppo"), db::FieldType::String);
        Gruppi.addColumn(QStringLiteral("titolo"), db::FieldType::String);
        for (const char* c : {"CODICE", "GRUPPO", "UNITA_MIS", "ANNOTAZION"})
            Articoli.addColumn(QString::fromLatin1(c), db::FieldType::String);
        Articoli.addColumn(QStringLiteral("PREZZO_APP"), db::FieldType::Float);
        Gruppi.open();
        Articoli.open();
        for (int g = 0; g < kGroups; ++g) {
            const QString cod = QStringLiteral("%1").arg(g + 1, 3, 10, QLatin1Char('0'));
            Gruppi.append();
            Gruppi.fieldByName(QStringLiteral("codgruppo")).setAsString(cod);
            Gruppi.fieldByName(QStringLiteral("titolo")).setAsString(QStringLiteral("Gruppo di lavorazioni numero %1").arg(g + 1));
            Gruppi.post();
            for (int i = 0; i < kItemsPerGroup; ++i) {
                Articoli.append();
                Articoli.fieldByName(QStringLiteral("CODICE")).setAsString(cod + QStringLiteral(".%1").arg(i + 1, 3, 10, QLatin1Char('0')));
                Articoli.fieldByName(QStringLiteral("GRUPPO")).setAsString(cod);
                Articoli.fieldByName(QStringLiteral("UNITA_MIS")).setAsString(QStringLiteral("mc"));
                QString d = QStringLiteral("Scavo di sbancamento eseguito con mezzi meccanici, compreso il carico");
                if (i % 3 == 1)
                    d += QStringLiteral(" e il trasporto a rifiuto del materiale di risulta fino a una distanza di 10 km");
                Articoli.fieldByName(QStringLiteral("ANNOTAZION")).setAsString(d);
                Articoli.fieldByName(QStringLiteral("PREZZO_APP")).setAsFloat(1000 + i * 12.35 + g);
                Articoli.post();
            }
        }
        Articoli.setMasterLink(&DGruppi, QStringLiteral("codgruppo"), QStringLiteral("GRUPPO"));
    }
    db::MemTable Gruppi{this, QStringLiteral("Gruppi")};
    db::MemTable Articoli{this, QStringLiteral("Articoli")};
    db::DataSource DGruppi{this, QStringLiteral("DGruppi"), &Gruppi};
    db::DataSource DArticoli{this, QStringLiteral("DArticoli"), &Articoli};
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Listino l;
    report::Variables& v = report::variables();
    v.define(QStringLiteral("utente"), QStringLiteral("Ing. Mario Rossi"));
    v.define(QStringLiteral("codicelisti"), QStringLiteral("BENCH"));
    report::Report r;
    r.addDataSet(QStringLiteral("frDBDGruppi"), &l.DGruppi);
    r.addDataSet(QStringLiteral("frDBDArticoli"), &l.DArticoli);
    r.loadFromFile(QStringLiteral(QX_REPORT_DIR "/ListinoCompleta.lrf"));
    r.setTitle(QStringLiteral("ElencoPrezziListino:BENCH"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listino.pdf"));

    std::vector<double> prep, render, total;
    int pages = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        const report::PreparedReport p = r.prepare();
        const auto t1 = std::chrono::steady_clock::now();
        report::writePdf(p, pdf);
        const auto t2 = std::chrono::steady_clock::now();
        pages = p.pageCount();
        prep.push_back(std::chrono::duration<double>(t1 - t0).count());
        render.push_back(std::chrono::duration<double>(t2 - t1).count());
        total.push_back(std::chrono::duration<double>(t2 - t0).count());
    }
    const double m = median(total);
    std::printf("report_bench: items print of %d pages (%d items), median of %d runs\n", pages,
                kGroups * kItemsPerGroup, kRuns);
    std::printf("  prepare %.2f s, render to PDF %.2f s, total %.2f s (goal < 5 s), %.1f ms per page\n",
                median(prep), median(render), m, m * 1000.0 / std::max(1, pages));
    return 0;
}
