/*
 * Checks how StampeReport ties its report to the data: which data sets it offers and their
 * sources, how Memo2 follows the item totals, and what NumLettere writes. Each test writes rows to
 * the project, reopens its tables with RiapriTabelleProgetto and sets a small template through
 * parseTemplate. It then prepares the report and reads the prepared items of the first page.
 */
#include "reports_fixture.h"

#include "platform/report/template_xml.h"

#include <QPlainTextEdit>

using StampeBinding = StampeFixture;

TEST_F(StampeBinding, OffersTheReportDataSetsUnderTheirNamesOnTheLiveTables)
{
    // The expected data sets are listed in the order the report holds them, since they are
    // compared by index. Only frDBDTotarti has closeDataSource set.
    const struct {
        const char* name;
        db::DataSource* source;
        bool close;
    } attesi[] = {
        {"frDBDTotarti", &DataProgetto->DTotarti, true},     {"frDBDMisure", &DataProgetto->DMisure, false},
        {"frDBDLotti", &DataProgetto->DLotti, false},        {"frDBDElencoPrezzi", &DataProgetto->DArticoli, false},
        {"frDBDsal", &DataProgetto->DSal, false},            {"frDBDconoprg", &DataProgetto->DCronoprg, false},
        {"frDBDpaga", &DataProgetto->DCertipag, false},      {"frDBDpagamenti", &DataProgetto->DPagamenti, false},
        {"frDBDContabilita", &DataProgetto->DContabilita, false}, {"frDBMem", &DataProgetto->DMem, false},
        {"frDBDGruppi", &Datagen->DGruppi, false},           {"frDBDArticoli", &Datagen->DArticoli, false},
        {"frDBDCapgen", &DataSistema->DCapGen, false},       {"frDBDriparti", &DataSistema->Driparti, false},
        {"frDBDprezziele", &DataSistema->DPrezziEle, false}, {"frDBDanalisi", &DataSistema->Danalisi, false},
        {"frDBDgesana", &DataSistema->Dgesana, false},
    };
    report::Report& r = *stampe->frReport1;
    // The count is asserted first so the loop never indexes past the report's list.
    ASSERT_EQ(r.dataSets().size(), std::size(attesi));
    for (size_t i = 0; i < std::size(attesi); ++i) {
        EXPECT_EQ(r.dataSets()[i].name, QString::fromLatin1(attesi[i].name));
        EXPECT_EQ(r.dataSets()[i].source, attesi[i].source) << attesi[i].name;
        EXPECT_EQ(r.dataSets()[i].closeDataSource, attesi[i].close) << attesi[i].name;
    }
    EXPECT_EQ(r.objectName(), QStringLiteral("frReport1"));
    EXPECT_EQ(r.title(), QStringLiteral("Computo Completo Analitico"));
    // The report is parented to the fixture's window, and the singleton returns the fixture's own
    // StampeReport.
    EXPECT_EQ(r.parent(), finestra.get());
    EXPECT_EQ(StampeReport::instance(), stampe.get());
}

TEST_F(StampeBinding, FillsMemo22WithTheAnnotationOfTheItemTotalsRowBeingPrintedAndLeavesTheTableOpen)
{
    DataFixture::exec(progetto, "INSERT INTO lotti (num, descri) VALUES ('A', 'Classe A');"
                                "INSERT INTO TOTARTICOLI (riparto, ripcod, codice, annotazion) VALUES "
                                "('A', 'A01', '01', 'Prima nota\nsu due righe'), ('A', 'A02', '02', NULL), "
                                "('A', 'A03', '03', 'Terza [PAGE#]');");
    // Reopening the project tables makes the inserted rows visible. There are three rows: one with
    // a NULL annotation and one with a report tag in its text.
    RiapriTabelleProgetto();
    ASSERT_TRUE(DataProgetto->Totarti.active());
    ASSERT_EQ(DataProgetto->Totarti.recordCount(), 3);
    // Before any print, Memo2 already shows the annotation of the current row, the first one, and
    // stays hidden.
    EXPECT_EQ(stampe->Memo2->toPlainText(), QStringLiteral("Prima nota\nsu due righe"));
    EXPECT_TRUE(stampe->Memo2->isHidden());
    // Memo22's own text "non questo" must be replaced by the annotation on each row. Memo23 prints
    // the row key through a field expression.
    stampe->frReport1->setTemplate(report::parseTemplate(
        "<report><page><band type=\"masterdata\" dataset=\"frDBDTotarti\" height=\"12\">"
        "<text name=\"Memo22\" x=\"0\" y=\"0\" width=\"80\" height=\"12\" stretch=\"1\">non questo</text>"
        "<text name=\"Memo23\" x=\"90\" y=\"0\" width=\"80\" height=\"6\">[frDBDTotarti.\"ripcod\"]</text>"
        "</band></page></report>",
        QStringLiteral("x")));
    const report::PreparedReport p = stampe->frReport1->prepare();
    QStringList memo22, memo23;
    // Items are split by name: anything that is not Memo22 counts as Memo23.
    for (const report::PreparedItem& it : p.pages[0].items)
        (it.name == QLatin1String("Memo22") ? memo22 : memo23) << it.text;
    // The NULL annotation prints as empty text, and "[PAGE#]" comes through as written, not
    // expanded.
    EXPECT_EQ(memo22, (QStringList{QStringLiteral("Prima nota\nsu due righe"), QString(), QStringLiteral("Terza [PAGE#]")}));
    EXPECT_EQ(memo23, (QStringList{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")}));
    // Memo2 holds the annotation of the row where the report left the table, and follows it again.
    EXPECT_EQ(stampe->Memo2->toPlainText(), QStringLiteral("Terza [PAGE#]"));
    DataProgetto->Totarti.first();
    EXPECT_EQ(stampe->Memo2->toPlainText(), QStringLiteral("Prima nota\nsu due righe"));
    // The item totals stay open for the pages that show them after the print.
    EXPECT_TRUE(DataProgetto->Totarti.active());
    // A print that starts with the table closed leaves it closed.
    DataProgetto->Totarti.close();
    stampe->frReport1->prepare();
    EXPECT_FALSE(DataProgetto->Totarti.active());
}

TEST_F(StampeBinding, AnswersNumLettereAndLeavesOtherFunctionsEmpty)
{
    DataFixture::exec(progetto, "INSERT INTO progetto (COMMITTE, TOTALE1) VALUES ('Comune di Roma', 1250.999);");
    RiapriTabelleProgetto();
    stampe->frReport1->setTemplate(report::parseTemplate(
        "<report><page><band type=\"title\" height=\"12\">"
        "<text name=\"a\" x=\"0\" y=\"0\" width=\"160\" height=\"6\">[numlettere([Dataprogetto.DProgetto.\"TOTALE1\"])]</text>"
        "<text name=\"b\" x=\"0\" y=\"6\" width=\"160\" height=\"6\">[Dataprogetto.Progetto.\"COMMITTE\"]:[Altra(1)]:[NumLettere('x')]</text>"
        "</band></page></report>",
        QStringLiteral("x")));
    const report::PreparedReport p = stampe->frReport1->prepare();
    ASSERT_EQ(p.pages[0].items.size(), 2u);
    // 1250,999 is written as 1251 with /00 cents. The unknown function Altra and NumLettere with a
    // text argument both give empty text, which is why two colons follow the client.
    EXPECT_EQ(p.pages[0].items[0].text, QStringLiteral(" euro *MilleDueCentoCinquantaUno/00*"));
    EXPECT_EQ(p.pages[0].items[1].text, QStringLiteral("Comune di Roma::"));
}

TEST_F(StampeBinding, WritesInWordsATotalOfTheReport)
{
    // 1000,25 + 250,25 + 0,5 = 1251, so SUM over the master rows must give the same words as the
    // previous test.
    DataFixture::exec(progetto, "INSERT INTO lotti (num, descri) VALUES ('A', 'Classe A');"
                                "INSERT INTO TOTARTICOLI (riparto, ripcod, codice, tot_arti_i) VALUES "
                                "('A', 'A01', '01', 1000.25), ('A', 'A02', '02', 250.25), ('A', 'A03', '03', 0.5);");
    RiapriTabelleProgetto();
    stampe->frReport1->setTemplate(report::parseTemplate(
        "<report><page><band type=\"masterdata\" dataset=\"frDBDTotarti\" height=\"6\"/>"
        "<band type=\"summary\" height=\"12\">"
        "<text name=\"a\" x=\"0\" y=\"0\" width=\"160\" height=\"6\">[NumLettere(SUM([frDBDTotarti.\"tot_arti_i\"]))]</text>"
        "</band></page></report>",
        QStringLiteral("x")));
    const report::PreparedReport p = stampe->frReport1->prepare();
    // The masterdata band has no objects, so the summary's text is the only prepared item.
    ASSERT_EQ(p.pages[0].items.size(), 1u);
    EXPECT_EQ(p.pages[0].items[0].text, QStringLiteral(" euro *MilleDueCentoCinquantaUno/00*"));
}
