// Draws the pictures of the user manual: the diagrams, and the main window and
// the system window as they look, rendered offscreen from the real windows.
//   grab_help_pictures OUT_DIR
// Run by hand when the windows change; the pictures are kept in resources/Help.
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "app/sistema_window.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// These are the colours every diagram shares: kBlu for outlines, text and arrows, and the other
// two as the alternating fills of the boxes and folder icons.
const QColor kBlu(0x1d, 0x4f, 0x7a);
const QColor kCeleste(0xa6, 0xca, 0xf0);
const QColor kSabbia(0xe6, 0xe3, 0xdb);

// Sizes are set in pixels, not points, so text sizes in the pictures do not depend on the screen's
// resolution.
QFont font(int px, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The title is drawn bottom-aligned in the upper half and the subtitle top-aligned and wrapped in
// the lower half, so the two meet at the middle; for a box 130 high, the title ends 65 below the
// top and the subtitle starts 69 below it.
void box(QPainter& p, const QRectF& r, const QString& title, const QString& sub, const QColor& fill)
{
    p.setPen(QPen(kBlu, 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 10, 10);
    p.setPen(kBlu);
    p.setFont(font(17, true));
    p.drawText(r.adjusted(6, 10, -6, -r.height() / 2), Qt::AlignHCenter | Qt::AlignBottom, title);
    p.setFont(font(13));
    p.setPen(QColor(0x33, 0x44, 0x55));
    p.drawText(r.adjusted(8, r.height() / 2 + 4, -8, -6), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, sub);
}

// d is the unit vector from a to b and n is its normal, so the head is a triangle with its tip at
// b, 12 px long and 6 px to either side of the line.
void arrow(QPainter& p, QPointF a, QPointF b)
{
    p.setPen(QPen(kBlu, 2.5));
    p.drawLine(a, b);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(b);
    head.lineTo(b - d * 12 + n * 6);
    head.lineTo(b - d * 12 - n * 6);
    head.closeSubpath();
    p.fillPath(head, kBlu);
}

// RGB32 has no alpha, so the white fill is the picture's opaque background.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// A chain of boxes left to right.
QImage catena(const std::vector<std::pair<QString, QString>>& steps, int boxWidth)
{
    // The width follows from the steps: five boxes of 150 give 20*2 + 5*150 + 4*46 = 974 px, and
    // the height is 130 + 40 = 170 px.
    const int gap = 46, h = 130, margin = 20;
    const int w = margin * 2 + int(steps.size()) * boxWidth + int(steps.size() - 1) * gap;
    QImage img = canvas(w, h + margin * 2);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < steps.size(); ++i) {
        const QRectF r(margin + i * (boxWidth + gap), margin, boxWidth, h);
        // Even steps get the lightened blue and odd steps the sand colour.
        box(p, r, steps[i].first, steps[i].second, i % 2 ? kSabbia : kCeleste.lighter(115));
        // Each arrow runs at the box's mid height across the gap to the next box, 4 px short of
        // either edge.
        if (i + 1 < steps.size())
            arrow(p, QPointF(r.right() + 4, r.center().y()), QPointF(r.right() + gap - 4, r.center().y()));
    }
    return img;
}

QImage flusso()
{
    return catena({{QStringLiteral("Listino"), QStringLiteral("gruppi, voci, prezzi e analisi")},
                   {QStringLiteral("Progetto"), QStringLiteral("dati generali e classi")},
                   {QStringLiteral("Computo"), QStringLiteral("voci del progetto e misure")},
                   {QStringLiteral("Appalto"), QStringLiteral("cronoprogramma, S.A.L., conto finale")},
                   {QStringLiteral("Stampe"), QStringLiteral("anteprima, stampa, foglio elettronico")}},
                  150);
}

// The wider boxes (170) give four steps 20*2 + 4*170 + 3*46 = 858 px.
QImage computo()
{
    return catena({{QStringLiteral("Misure"), QStringLiteral("espressioni, es. 2*3,50*0,30")},
                   {QStringLiteral("Voce in classe"), QStringLiteral("quantità e importo della voce")},
                   {QStringLiteral("Classe"), QStringLiteral("importo e I.V.A.")},
                   {QStringLiteral("Progetto"), QStringLiteral("totale computo e quadro economico")}},
                  170);
}

QImage appalto()
{
    return catena({{QStringLiteral("Cronoprogramma"), QStringLiteral("fasi con le loro voci")},
                   {QStringLiteral("S.A.L."), QStringLiteral("percentuali eseguite")},
                   {QStringLiteral("Certificato"), QStringLiteral("ritenute e netto da pagare")},
                   {QStringLiteral("Pagamento"), QStringLiteral("registrato con il S.A.L.")},
                   {QStringLiteral("Conto finale"), QStringLiteral("credito dell'impresa")}},
                  150);
}

QImage cartelleArchivi()
{
    QImage img = canvas(720, 300);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    struct Row {
        int depth;
        const char* name;
        const char* note;
    };
    const std::vector<Row> rows{
        {0, "Quotrix", "la cartella del programma"},
        {1, "Listini/ CODICE/ datigenerali.sdb", "un listino per cartella"},
        {1, "Progetti/ CODICE/ progetto.sdb", "un progetto per cartella"},
        {1, "Bin/ sistema.sdb", "registri, prezzi elementari, analisi"},
        {1, "Dati/", "archivi vuoti per i nuovi listini e progetti"},
        {1, "Listino.mem, Progetto.mem", "gli archivi attivi"},
        {1, "Help/", "questo manuale"},
    };
    // Rows are 38 px apart: seven rows put the last at y = 252, its text baseline at 269, inside
    // the 300 px canvas.
    int y = 24;
    for (const Row& r : rows) {
        const int x = 24 + r.depth * 34;
        if (r.depth > 0) {
            p.setPen(QPen(kBlu.lighter(150), 1.5));
            // The vertical stroke starts 26 px above the row, reaching back into the previous
            // row's icon, and the elbow at the icon's mid height turns right to 4 px before it.
            p.drawLine(QPointF(24 + 12, y - 26), QPointF(24 + 12, y + 12));
            p.drawLine(QPointF(24 + 12, y + 12), QPointF(x - 4, y + 12));
        }
        p.setPen(QPen(kBlu, 1.5));
        p.setBrush(r.depth == 0 ? kCeleste : kSabbia);
        p.drawRoundedRect(QRectF(x, y + 2, 22, 18), 3, 3);
        p.setPen(kBlu);
        p.setFont(font(15, true));
        p.drawText(QPointF(x + 32, y + 17), QString::fromUtf8(r.name));
        p.setPen(QColor(0x55, 0x60, 0x6d));
        p.setFont(font(13));
        // The notes line up in one column at x = 410 whatever the row's depth.
        p.drawText(QPointF(410, y + 17), QString::fromUtf8(r.note));
        y += 38;
    }
    return img;
}

// Answers every dialog of the offscreen start-up with OK and nothing else.
class Silent : public ui::DialogScript {
public:
    Silent() : ui::DialogScript([](const QString&) {}) {}
};

bool save(const QImage& img, const QString& dir, const char* name)
{
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    if (!img.save(path, "PNG", 9)) {
        std::fprintf(stderr, "grab_help_pictures: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grab_help_pictures OUT_DIR\n");
        return 2;
    }
    // Set before the QApplication exists, because the platform plugin is chosen when the
    // application object is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // With only the program's name passed on, OUT_DIR is never parsed as a Qt option; QApplication
    // keeps a reference to this count, so it lives as long as app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // && stops at the first failed save, so a failure skips the diagrams after it.
    bool ok = save(flusso(), out, "flusso.png") && save(computo(), out, "computo.png") &&
              save(appalto(), out, "appalto.png") && save(cartelleArchivi(), out, "archivi.png");

    // The windows of a fresh program folder next to this tool's program folder.
    QTemporaryDir tmp;
    // The QTemporaryDir deletes this folder when main returns.
    const QString folder = tmp.path() + QStringLiteral("/Quotrix/");
    for (const char* d : {"Bin", "Dati", "Help", "Listini", "Progetti"})
        QDir().mkpath(folder + QLatin1String(d));
    const QString dati = QCoreApplication::applicationDirPath() + QStringLiteral("/../Quotrix/Dati/");
    for (const char* f : {"sistema.sdb", "superdati.sdb", "datigenerali.sdb", "progetto.sdb"})
        QFile::copy(dati + QLatin1String(f), folder + QStringLiteral("Dati/") + QLatin1String(f));
    // The folder is set and Silent installed before createData and createWindows run, so their
    // start-up works on this folder and its dialogs are answered.
    sys::setProgramFolder(folder);
    Silent silent;
    ui::setDialogHandler(&silent);
    createData();
    createWindows();
    // The window is taken out of any maximised state first, so the resize gives the picture a
    // fixed 1400×820 size.
    QuotrixF->setWindowState(Qt::WindowNoState);
    QuotrixF->resize(1400, 820);
    // Shown as active only: the picture needs no database behind them.
    archivi::setListinoAttivo(QStringLiteral("LAZIO2024"),
                              QStringLiteral("/home/utente/Quotrix/Listini/LAZIO2024/datigenerali.sdb"));
    archivi::setProgettoAttivo(QStringLiteral("SCUOLA"), QStringLiteral("/home/utente/Quotrix/Progetti/SCUOLA/progetto.sdb"));
    QApplication::processEvents();
    // save is evaluated before ok, so an earlier failure still leaves this picture written;
    // 1400×820 scales to 900×527.
    ok = save(QuotrixF->grab().toImage().scaledToWidth(900, Qt::SmoothTransformation), out,
              "finestra-principale.png") && ok;

    // The system window on the manual, with the pages of the source tree.
    const QString help = QStringLiteral(QX_HELP_DIR "/");
    // The help pages are copied only now, after the main window's picture, for the system window
    // shown next.
    for (const QString& f : QDir(help).entryList(QDir::Files))
        QFile::copy(help + f, folder + QStringLiteral("Help/") + f);
    SistemaF->show();
    SistemaF->setWindowState(Qt::WindowNoState);
    SistemaF->resize(1400, 820);
    // The second tab is selected and two buttons are pressed through onClick, as a user would
    // click them.
    SistemaF->PageControl1->tabBar()->setCurrentIndex(1);
    SistemaF->SpeedButton4->onClick();
    SistemaF->SpeedButton11->onClick();
    // Pending layouts and paints run here, so grab shows the window fully drawn.
    QApplication::processEvents();
    ok = save(SistemaF->grab().toImage().scaledToWidth(900, Qt::SmoothTransformation), out, "sistema.png") && ok;
    // Windows go before the data modules, and the handler is reset last, before the local Silent
    // goes out of scope.
    destroyWindows();
    destroyDataModules();
    ui::setDialogHandler(nullptr);
    // The exit status is 1 when any picture failed to save.
    return ok ? 0 : 1;
}
