/*
 * StampeFixture builds everything a print test needs, in order. It copies the report templates
 * into the data folder, then creates and seeds a price list, a system database and a project. It
 * sets the active list and project, connects and opens the general tables, defines the report
 * variables and builds a StampeReport on a bare window; TearDown releases the report before that
 * window. The free functions read prints back: expectPdfPrint sends the next print to a PDF, and
 * pdfPages and pdfPictures run the poppler tools on it. figuraStampata, analisiStampate and
 * expectAnalisiCheTornano check the sums of the analyses print.
 */
#pragma once
// A program folder with the report templates, a price list, the system database
// and a project open in the data modules, the report variables as the
// activation defines them, and the report component with its data sets.

#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/report/report_variables.h"
#include "reports/report_binding.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The print dialog of the next print answered with a PDF printer writing pdf.
inline void expectPdfPrint(ui::DialogScript& dialogs, const QString& pdf)
{
    // The dialog named PrintDialog1 is taken as a QPrintDialog; the reference cast throws if it is
    // not one. Its printer is set to write every page to pdf, and returning Accepted lets the
    // print go ahead.
    dialogs.expectModal(QStringLiteral("PrintDialog1"), [pdf](QDialog& d) {
        QPrinter* pr = dynamic_cast<QPrintDialog&>(d).printer();
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(pdf);
        pr->setPrintRange(QPrinter::AllPages);
        return int(QDialog::Accepted);
    });
}

// A figure as the prints write it ("1.234,56"), as a number; NaN when it is none.
inline double figuraStampata(const QString& testo)
{
    // Matches an optional minus, one to three digits, groups of a dot and three digits, then a
    // comma and at least one decimal. "1.234,56" and "0,5" match, while "1234,56", "12" and "12.5"
    // do not. The regex is built once as a static.
    static const QRegularExpression figura(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d+$"));
    if (!figura.match(testo).hasMatch())
        return std::nan("");
    QString t = testo;
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The analyses print read back (pdftotext -layout): for each analysis, the amounts of
// its lines, each the last of the three figures (price, quantity, amount) that end a
// line's row, and the total printed under them.
struct AnalisiStampata {
    QStringList codici;
    QStringList importi;
    QString totale;
};
inline std::vector<AnalisiStampata> analisiStampate(const QString& testo)
{
    // Starts with one open analysis. Each total line closes it and opens the next, and the last
    // one, which holds only what follows the last total, is dropped at the end.
    std::vector<AnalisiStampata> out(1);
    const QString totale = QStringLiteral("Totale elementi: ");
    for (const QString& riga : testo.split(QLatin1Char('\n'))) {
        // The fields are the row's words after whitespace is collapsed. A row counts as a line
        // when it has at least four fields and the last three are figures: "C01 Cemento 12,50 3,00
        // 37,50" gives code C01 and amount 37,50.
        const QStringList campi = riga.simplified().split(QLatin1Char(' '));
        const qsizetype n = campi.size();
        if (n >= 4 && !std::isnan(figuraStampata(campi[n - 1])) && !std::isnan(figuraStampata(campi[n - 2])) &&
            !std::isnan(figuraStampata(campi[n - 3]))) {
            out.back().codici << campi[0];
            out.back().importi << campi[n - 1];
        }
        const qsizetype t = riga.indexOf(totale);
        if (t >= 0) {
            // The total is whatever follows the label on that row, trimmed.
            out.back().totale = riga.mid(t + totale.size()).simplified();
            out.emplace_back();
        }
    }
    out.pop_back();
    return out;
}

// Each analysis's line amounts add up to the total printed under them; the totals.
inline QStringList expectAnalisiCheTornano(const QString& testo)
{
    QStringList totali;
    for (const AnalisiStampata& a : analisiStampate(testo)) {
        double somma = 0;
        for (const QString& i : a.importi)
            somma += figuraStampata(i);
        // The tolerance is tight, so the printed line amounts must add up to the printed total,
        // e.g. 37,50 + 63,00 against 100,50.
        EXPECT_NEAR(somma, figuraStampata(a.totale), 1e-9) << a.importi.join(QStringLiteral(" + ")).toStdString()
                                                           << " = " << a.totale.toStdString();
        totali << a.totale;
    }
    return totali;
}

class StampeFixture : public ::testing::Test {
protected:
    DataFixture data;
    QString listino, sistema, progetto;
    std::unique_ptr<QWidget> finestra;
    std::unique_ptr<StampeReport> stampe;

    void SetUp() override
    {
        // The templates are copied before any database is made.
        copiaModelli();
        listino = data.makePriceList(QStringLiteral("L1"));
        sistema = data.makeSystem();
        progetto = data.makeProject(QStringLiteral("P1"));
        // The price-list seed includes a group code with a quote, doubled in the SQL, and
        // descriptions that hold the report tags [*] and [PAGE#].
        DataFixture::exec(listino,
                          "INSERT INTO gruppi (codgruppo, titolo, tipo, descrizion) VALUES "
                          "('01', 'Scavi e demolizioni', 'G', 'Lavori di scavo'), "
                          "('L''A', 'Gruppo con apice', 'S', 'Descrizione con [*] [PAGE#]');"
                          "INSERT INTO elenco (CODICE, GRUPPO, UNITA_MIS, PREZZO_APP, DESABB1, ANNOTAZION, USATO) VALUES "
                          "('01.001', '01', 'mc', 1234.5, 'Scavo di sbancamento', 'Scavo di sbancamento eseguito con mezzi meccanici', 0), "
                          "('01.002', '01', 'mc', 22.75, 'Scavo a sezione', 'Scavo a sezione obbligata [*] [PAGE#]', 0), "
                          "('01.003', '01', 'mq', 3.1, 'Demolizione', 'Demolizione di pavimenti', 0), "
                          "('LA.001', 'L''A', 'kg', 10, 'Voce apice', 'Voce del gruppo con apice', 0);");
        DataFixture::exec(sistema,
                          "INSERT INTO utente (utente) VALUES ('Ing. Mario Rossi');"
                          "INSERT INTO riparti (rip, descrizione) VALUES ('MAT', 'Materiali'), ('NOL', 'Noli');"
                          "INSERT INTO prezzielementari (codice, rip, settore, descrizio, dataprezzo, prezzo, unita_mis, clacod) VALUES "
                          "('C01', 'MAT', 'MT', 'Cemento tipo 325', '2024-03-05', 1234.5, 'q', 'MT.MAT.C01'), "
                          "('S01', 'MAT', 'MT', 'Sabbia', NULL, 18, 'mc', 'MT.MAT.S01'), "
                          "('E01', 'NOL', 'NT', 'Escavatore', '2023-12-31', 65.4, 'h', 'NT.NOL.E01');"
                          "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis) VALUES "
                          "('AN.01', 100, 126.5, 'Calcestruzzo confezionato', 15, 10, 'mc');"
                          "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, costo, unita_mis) VALUES "
                          "('AN.01', 'C01', 'Cemento', 12.5, 3, 37.5, 'q'), ('AN.01', 'S01', 'Sabbia', 18, 3.5, 63, 'mc');");
        // The active price list and project are set before the connection and the table openings
        // that follow.
        archivi::setListinoAttivo(QStringLiteral("L1"), listino);
        archivi::setProgettoAttivo(QStringLiteral("P1"), QString());
        ConnettiDatabase(Datagen->ZConDati, listino);
        ApriTabGen();
        DirSistema();
        DaiDirProge(progetto);
        // The variables are defined before the report is built.
        definisciVariabili();
        finestra = std::make_unique<QWidget>();
        stampe = std::make_unique<StampeReport>(finestra.get());
    }

    void TearDown() override
    {
        // The report is released first, while the window it was built on still exists.
        stampe.reset();
        finestra.reset();
    }

    void copiaModelli()
    {
        const QDir src(QStringLiteral(QX_RESOURCE_DIR "/Report"));
        for (const QString& f : src.entryList({QStringLiteral("*.lrf")}, QDir::Files)) {
            const QString target = data.folder.file(QStringLiteral("Report/") + f);
            // QFile::copy does not overwrite an existing file, so a template left from an earlier
            // copy is removed first.
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(src.filePath(f), target));
        }
    }

    // The twelve variables, as the main window's activation defines them.
    static void definisciVariabili()
    {
        // Numeric variables start at 0 or 0.0 and text ones empty, apart from the user and the two
        // active codes.
        report::Variables& v = report::variables();
        v.define(QStringLiteral("numriga"), 0);
        v.define(QStringLiteral("utente"), QStringLiteral("Ing. Mario Rossi"));
        v.define(QStringLiteral("codice"), QString());
        v.define(QStringLiteral("totclasse"), 0.0);
        v.define(QStringLiteral("totpagina"), 0.0);
        v.define(QStringLiteral("ripa"), QString());
        v.define(QStringLiteral("ripb"), QString());
        v.define(QStringLiteral("codiceproge"), QStringLiteral("P1"));
        v.define(QStringLiteral("codicelisti"), QStringLiteral("L1"));
        v.define(QStringLiteral("mnum"), 0);
        v.define(QStringLiteral("mnumlettera"), QString());
        v.define(QStringLiteral("LineaMemo"), QString());
    }

public:
    // The text of each page of a PDF (pdftotext, Debian's poppler-utils).
    static QStringList pdfPages(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits up to a minute. On failure the single returned page is the error text, so a test
        // that compares pages shows it.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError())};
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // pdftotext ends each page with a form feed, so the split leaves an empty last piece,
        // which is removed here.
        QStringList pages = text.split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // The pages of a PDF as pictures (pdftoppm); their file names.
    static QStringList pdfPictures(const QString& pdf, const QString& prefix)
    {
        QProcess p;
        // Renders PNGs at 40 dpi named from prefix. Returns the absolute paths of the files in the
        // prefix's folder that match prefix*.png, sorted by name, or nothing if pdftoppm fails.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        const QFileInfo fi(prefix);
        QStringList out;
        for (const QString& f : QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("*.png")}, QDir::Files, QDir::Name))
            out << fi.absolutePath() + QLatin1Char('/') + f;
        return out;
    }
};
