// Every template of Report/ loads, names only data sets, columns, variables and
// functions that exist, and renders on the fixture.

#include "reports_fixture.h"

#include "platform/report/render.h"
#include "platform/report/template_xml.h"

#include <QTemporaryDir>

using TemplateLint = StampeFixture;

TEST_F(TemplateLint, EveryTemplateLoadsNamesOnlyWhatExistsAndRenders)
{
    const QDir dir(QStringLiteral(QX_RESOURCE_DIR "/Report"));
    const QStringList files = dir.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
    // Every file a print tab names, spelled as it names it.
    for (const char* f : {"gruppi.lrf", "ListinoCompleta.lrf", "ListinoRidotta.lrf", "ripprezziele.lrf", "prezziele.lrf",
                          "analisi.lrf", "misure.lrf", "elenco-prezzi-completo-CoCP.lrf", "elenco-prezzi-completo-Senza.lrf",
                          "elenco-prezzi-CoCP.lrf", "elenco-prezzi-Senza.lrf", "computoCA-CP.lrf", "computoCA-SP.lrf",
                          "computoCS-CP.lrf", "computoCS-SP.lrf", "computoRA-CP.lrf", "computoRA-SP.lrf", "computoRS-CP.lrf",
                          "computoRS-SP.lrf", "AnagAppalto.lrf", "cronoprogramma.lrf", "sal.lrf", "pagamenti.lrf",
                          "contofinale.lrf"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(f))) << f;
    QTemporaryDir out;
    report::Report& r = *stampe->frReport1;
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        ASSERT_NO_THROW(r.loadFromFile(dir.filePath(f)));
        EXPECT_EQ(r.checkTemplate(), QStringList());
        // The project's tables may be closed by a print; each template finds them open.
        RiapriTabelleProgetto();
        report::PreparedReport p;
        ASSERT_NO_THROW(p = r.prepare());
        EXPECT_GE(p.pageCount(), 1);
        const QString pdf = out.filePath(f + QStringLiteral(".pdf"));
        report::writePdf(p, pdf);
        EXPECT_EQ(pdfPages(pdf).size(), p.pageCount());
    }
}
