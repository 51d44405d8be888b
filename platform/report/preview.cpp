/*
 * Shows a prepared report in a dialog: a tool bar for zoom, page moves, text search, open, save,
 * print and help, above a scroll area holding PagesView, which draws every page at one scale. The
 * window keeps a pointer to the report it was given until load() puts a file's report in loaded_
 * and points both itself and the view there. Every change of zoom, of viewport size under a
 * fitting zoom, or of report goes through relayout(): scale() picks pixels per millimetre, the
 * view places the pages, and showPage() scrolls and updates the buttons.
 */
#include "platform/report/preview.h"

#include "platform/report/export_filter.h"
#include "platform/report/prepared_file.h"
#include "platform/report/render.h"
#include "platform/report/text_layout.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

namespace {
// Used both for placing the pages in the view and for the margins scale() leaves when fitting a
// page.
constexpr int kGap = 16; // pixels around and between pages
}

// The pages, drawn at the window's scale, one or two to a row.
class PagesView : public QWidget {
public:
    // The view keeps a pointer to the report, not a copy; nothing is painted until setLayoutOf
    // fills rects_.
    PagesView(const PreparedReport& r, QWidget* parent) : QWidget(parent), r_(&r)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    void setReport(const PreparedReport& r)
    {
        r_ = &r;
        // The mark belongs to the old report's pages, so it is dropped; rects_ still hold the old
        // places until setLayoutOf runs again.
        markPage_ = -1;
    }

    // Places the pages left to right, perRow to a row, with kGap pixels around and between them;
    // each row is as tall as its tallest page. Example: at scale 2, two A4 pages in a row are 420
    // by 594 pixels, the second at x = 16 + 420 + 16 = 452, and the width is 452 + 420 + 16 = 888.
    void setLayoutOf(double scale, int perRow)
    {
        scale_ = scale;
        // A count below 1 becomes 1, so the row test below always wraps.
        perRow_ = std::max(1, perRow);
        rects_.clear();
        int x = kGap, y = kGap, rowH = 0, maxW = 0, inRow = 0;
        for (const PreparedPage& pg : r_->pages) {
            const QSize s(int(pg.width * scale_), int(pg.height * scale_));
            // A row is opened only when another page comes, so no empty row follows the last page.
            if (inRow == perRow_) {
                y += rowH + kGap;
                x = kGap;
                rowH = 0;
                inRow = 0;
            }
            rects_.push_back(QRect(QPoint(x, y), s));
            x += s.width() + kGap;
            rowH = std::max(rowH, s.height());
            maxW = std::max(maxW, x);
            ++inRow;
        }
        // The scroll area sizes its scroll bars from this fixed size; with no pages the width is
        // 100.
        setFixedSize(std::max(maxW, 100), y + rowH + kGap);
        update();
    }

    // An index out of range gives an invalid QRect, which showPage checks before scrolling.
    QRect pageRect(int i) const { return i >= 0 && i < int(rects_.size()) ? rects_[size_t(i)] : QRect(); }
    // The rectangle is in millimetres on the page; paintEvent converts it with the current scale,
    // so it follows zoom changes.
    void mark(int page, QRectF mm)
    {
        markPage_ = page;
        markRect_ = mm;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (size_t i = 0; i < rects_.size(); ++i) {
            const QRect& rc = rects_[i];
            // Only the pages touching the repainted region are drawn.
            if (!rc.intersects(e->rect()))
                continue;
            p.fillRect(rc.translated(3, 3), QColor(0x50, 0x50, 0x50));
            p.fillRect(rc, Qt::white);
            p.save();
            p.setClipRect(rc);
            p.translate(rc.topLeft());
            // drawPage's coordinates are mapped to pixels at scale_ / kUnitsPerMm, with the page's
            // corner at the origin and drawing clipped to the page.
            p.scale(scale_ / kUnitsPerMm, scale_ / kUnitsPerMm);
            drawPage(p, r_->pages[i]);
            p.restore();
            // The mark is drawn after restore, in plain pixels, so its 2-pixel pen keeps its width
            // at any zoom.
            if (int(i) == markPage_) {
                const QRectF m(rc.x() + markRect_.x() * scale_, rc.y() + markRect_.y() * scale_,
                               markRect_.width() * scale_, markRect_.height() * scale_);
                p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(m);
            }
        }
    }

private:
    const PreparedReport* r_;
    // Pixels per millimetre.
    double scale_ = 1;
    int perRow_ = 2;
    std::vector<QRect> rects_;
    int markPage_ = -1;
    QRectF markRect_;
};

// Builds the tool bar and the scroll area, wires each button and shortcut, sizes the window, then
// lays the pages out once.
PreviewWindow::PreviewWindow(const PreparedReport& report, QWidget* parent) : QDialog(parent), report_(&report)
{
    setObjectName(QStringLiteral("frPreviewForm"));
    setWindowTitle(report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    column->addLayout(bar);

    zoomBox = new QComboBox(this);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    zoomBox->addItems({QStringLiteral("Due pagine"), QStringLiteral("Pagina intera"), QStringLiteral("Larghezza pagina"),
                       QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                       QStringLiteral("200%")});
    zoomBox->setToolTip(QStringLiteral("Zoom"));
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // Without auto-default, Return does not press a button of the dialog; in the find field it
        // goes to returnPressed instead.
        b->setAutoDefault(false);
        return b;
    };
    firstButton = button("firstButton", QStringLiteral("|<"), QStringLiteral("Prima pagina"));
    priorButton = button("priorButton", QStringLiteral("<"), QStringLiteral("Pagina precedente"));
    pageBox = new QSpinBox(this);
    pageBox->setObjectName(QStringLiteral("pageBox"));
    // A report without pages still gives the box the range 1 to 1.
    pageBox->setRange(1, std::max(1, report.pageCount()));
    pageCount = new QLabel(QStringLiteral("di %1").arg(report.pageCount()), this);
    nextButton = button("nextButton", QStringLiteral(">"), QStringLiteral("Pagina successiva"));
    lastButton = button("lastButton", QStringLiteral(">|"), QStringLiteral("Ultima pagina"));
    findEdit = new QLineEdit(this);
    findEdit->setObjectName(QStringLiteral("findEdit"));
    findEdit->setPlaceholderText(QStringLiteral("Testo da cercare"));
    findButton = button("findButton", QStringLiteral("Trova"), QStringLiteral("Trova il testo"));
    loadButton = button("loadButton", QStringLiteral("Apri"), QStringLiteral("Apri un documento salvato (Ctrl+O)"));
    saveButton = button("saveButton", QStringLiteral("Salva"), QStringLiteral("Salva in PDF, CSV o come documento (Ctrl+S)"));
    printButton = button("printButton", QStringLiteral("Stampa"), QStringLiteral("Stampa il documento (Ctrl+P)"));
    helpButton = button("helpButton", QStringLiteral("Aiuto"), QStringLiteral("I comandi dell'anteprima (F1)"));
    closeButton = button("closeButton", QStringLiteral("Chiudi"), QStringLiteral("Chiudi l'anteprima (Esc)"));

    bar->addWidget(zoomBox);
    bar->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{firstButton, priorButton, pageBox, pageCount, nextButton, lastButton})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(findEdit);
    bar->addWidget(findButton);
    bar->addStretch(1);
    bar->addWidget(loadButton);
    bar->addWidget(saveButton);
    bar->addWidget(printButton);
    bar->addWidget(helpButton);
    bar->addWidget(closeButton);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pagesArea"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PagesView(report, scroll_);
    scroll_->setWidget(view_);
    scroll_->setBackgroundRole(QPalette::Dark);
    {
        QPalette pal = scroll_->palette();
        pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        scroll_->setPalette(pal);
    }
    // The fitting zooms follow the size of the visible area; a scroll bar always there keeps its width.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter sees the viewport's resizes; see eventFilter.
    scroll_->viewport()->installEventFilter(this);
    column->addWidget(scroll_, 1);

    connect(zoomBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        static const int percents[] = {50, 75, 100, 150, 200};
        // Indexes 0 to 2 are cast to Zoom, so the first three entries must match the enum's first
        // three values; from index 3 the list maps into percents, so index 5 gives 100%.
        if (i <= 2)
            setZoom(Zoom(i));
        else
            setZoom(Zoom::Percent, percents[i - 3]);
    });
    ui::onClicked(firstButton, [this] { goToPage(1); });
    ui::onClicked(priorButton, [this] { goToPage(page_ - 1); });
    ui::onClicked(nextButton, [this] { goToPage(page_ + 1); });
    ui::onClicked(lastButton, [this] { goToPage(report_->pageCount()); });
    // showPage sets the box with its signals blocked, so this runs only for a number the user
    // enters.
    connect(pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v != page_)
            goToPage(v);
    });
    ui::onClicked(findButton, [this] {
        if (!find(findEdit->text()))
            ui::showMessage(ui::MessageKind::Information, QStringLiteral("Testo non trovato"), ui::Ok);
    });
    // Return in the field clicks the button, so both go through the same search and message.
    connect(findEdit, &QLineEdit::returnPressed, findButton, &QPushButton::click);
    ui::onClicked(printButton, [this] {
        // Printing is left to onPrint; with none set the button does nothing.
        if (onPrint)
            onPrint(*report_);
    });
    ui::onClicked(saveButton, [this] { save(); });
    ui::onClicked(loadButton, [this] { load(); });
    ui::onClicked(helpButton, [this] { showHelp(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The action is moved into the slot, so each shortcut owns its own copy.
    auto shortcut = [this](const QKeySequence& k, std::function<void()> fn) {
        auto* sc = new QShortcut(k, this);
        connect(sc, &QShortcut::activated, this, [fn = std::move(fn)] { ui::runHandler(fn); });
    };
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { goToPage(page_ - 1); });
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { goToPage(page_ + 1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(report_->pageCount()); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { findEdit->setFocus(); findEdit->selectAll(); });
    shortcut(QKeySequence(Qt::Key_F3), [this] { findButton->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printButton->click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { load(); });
    shortcut(QKeySequence(Qt::Key_F1), [this] { showHelp(); });

    // At most 1200 by 900 pixels, less on a smaller screen's free area.
    if (const QScreen* s = screen()) {
        const QRect a = s->availableGeometry();
        resize(std::min(a.width(), 1200), std::min(a.height(), 900));
    } else {
        resize(1200, 900);
    }
    // Last, since relayout needs scroll_, view_ and the buttons built.
    relayout();
}

PreviewWindow::~PreviewWindow() = default;

// Pixels per millimetre for the current zoom. The fitting zooms measure the first page (210 by 297
// mm when there is none) against the viewport less the gaps and 4 pixels, never below 0.5.
// Example: a 1000 by 700 viewport leaves 964 by 664, and WholePage on A4 takes min(964/210,
// 664/297) = min(4.59, 2.24) = 2.24. A percentage uses the screen's dpi: at 96 dpi, 100% is
// 96/25.4, about 3.78.
double PreviewWindow::scale() const
{
    const PreparedPage* p = report_->pages.empty() ? nullptr : &report_->pages.front();
    const double w = p ? p->width : 210, h = p ? p->height : 297;
    const QSize avail = scroll_->viewport()->size() - QSize(2 * kGap + 4, 2 * kGap + 4);
    switch (zoom_) {
    // Two pages share the width less one gap between them: (964 - 16) / 420, about 2.26, in the
    // example.
    case Zoom::TwoPages: return std::max(0.5, std::min((avail.width() - kGap) / (2 * w), avail.height() / h));
    case Zoom::WholePage: return std::max(0.5, std::min(avail.width() / w, avail.height() / h));
    case Zoom::PageWidth: return std::max(0.5, avail.width() / w);
    case Zoom::Percent: break;
    }
    return logicalDpiX() / 25.4 * percent_ / 100.0;
}

void PreviewWindow::setZoom(Zoom z, int percent)
{
    zoom_ = z;
    // The percentage is stored even for a fitting zoom, where scale() ignores it.
    percent_ = percent;
    relayout();
}

void PreviewWindow::relayout()
{
    // Only the two-page zoom puts two pages in a row.
    view_->setLayoutOf(scale(), zoom_ == Zoom::TwoPages ? 2 : 1);
    // After the layout, so the scroll goes to the page's new place.
    showPage();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* e)
{
    // With a percentage the scale does not depend on the viewport's size, so a resize needs no new
    // layout.
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize && zoom_ != Zoom::Percent)
        relayout();
    return QDialog::eventFilter(watched, e);
}

void PreviewWindow::goToPage(int n)
{
    if (report_->pages.empty())
        return;
    // Numbers out of range are clamped, so moving back on page 1 or on past the last page stays
    // put.
    page_ = std::clamp(n, 1, report_->pageCount());
    showPage();
}

void PreviewWindow::showPage()
{
    // The blocker keeps setValue from firing valueChanged back into goToPage.
    const QSignalBlocker block(pageBox);
    pageBox->setValue(page_);
    const QRect r = view_->pageRect(page_ - 1);
    if (r.isValid())
        scroll_->verticalScrollBar()->setValue(r.top() - kGap);
    firstButton->setEnabled(page_ > 1);
    priorButton->setEnabled(page_ > 1);
    nextButton->setEnabled(page_ < report_->pageCount());
    lastButton->setEnabled(page_ < report_->pageCount());
}

// Searches each item's whole text, ignoring case, from the item after the last hit (or the top of
// the current page when there is none), page by page and around to the start; a hit marks the
// item's rectangle and moves to its page.
bool PreviewWindow::find(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Goes on from the last hit, around to the start once.
    int startPage = foundPage_ ? foundPage_ - 1 : page_ - 1;
    int startItem = foundPage_ ? foundItem_ + 1 : 0;
    const int n = report_->pageCount();
    // k runs up to n, so the starting page is visited again from item 0 to cover the items before
    // the start. Example: 3 pages and a last hit at item 4 of page 2 search page 2 from item 5,
    // then pages 3 and 1, then page 2 from item 0.
    for (int k = 0; k <= n; ++k) {
        const int pi = (startPage + k) % std::max(1, n);
        const auto& items = report_->pages[size_t(pi)].items;
        for (int i = k == 0 ? startItem : 0; i < int(items.size()); ++i) {
            if (items[size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
                foundPage_ = pi + 1;
                foundItem_ = i;
                view_->mark(pi, items[size_t(i)].rect);
                goToPage(pi + 1);
                return true;
            }
        }
    }
    // After a miss the next search starts again from the current page.
    foundPage_ = 0;
    foundItem_ = -1;
    return false;
}

// Writes the shown report with one of standardExports: the file's ending picks the filter; failing
// that, the type chosen in the dialog, else the first filter.
void PreviewWindow::save()
{
    auto filters = standardExports();
    QStringList names;
    for (const auto& f : filters)
        names << f->fileFilter();
    QString type;
    QString path = ui::chooseExportFile(QStringLiteral("Salva il documento"), names.join(QStringLiteral(";;")),
                                        report_->title, QString(), &type);
    if (path.isEmpty())
        return;
    // The ending typed says the format; a name without one takes the type chosen
    // in the dialog's list, and its ending.
    const QString suffix = QFileInfo(path).suffix().toLower();
    ExportFilter* chosen = nullptr;
    for (const auto& f : filters)
        if (f->extension() == suffix)
            chosen = f.get();
    if (!chosen) {
        chosen = filters.front().get();
        for (const auto& f : filters)
            if (f->fileFilter() == type)
                chosen = f.get();
        // Example: "conti" with the prepared-document type chosen becomes "conti.qrp";
        // "conti.txt", whose ending no filter has, becomes "conti.txt.qrp".
        path += QLatin1Char('.') + chosen->extension();
    }
    // Asked about the file that will be written, whatever was typed.
    if (!ui::mayReplaceFile(path))
        return;
    // Errors of the export, such as savePrepared's IoError, go out of save() to its caller.
    chosen->exportReport(*report_, path);
}

void PreviewWindow::load()
{
    const QString path = ui::chooseOpenFile(QStringLiteral("Apri un documento"), PreparedExport().fileFilter(), QString());
    if (path.isEmpty())
        return;
    // loadPrepared throws before anything changes, so a damaged file leaves the shown report as it
    // was.
    PreparedReport r = loadPrepared(path);
    loaded_ = std::move(r);
    // From here the window shows its own copy; the report given to the constructor is no longer
    // used.
    report_ = &loaded_;
    setWindowTitle(loaded_.title);
    pageBox->setRange(1, std::max(1, loaded_.pageCount()));
    pageCount->setText(QStringLiteral("di %1").arg(loaded_.pageCount()));
    // The view holds its own pointer, so it has to be pointed at the new report too.
    view_->setReport(loaded_);
    // The last hit belonged to the old pages.
    foundPage_ = 0;
    foundItem_ = -1;
    page_ = 1;
    // The scale is worked out again from the new first page, and showPage scrolls to page 1.
    relayout();
}

// Lists the commands in the tool bar's order with their shortcuts, so it has to change with the
// shortcuts set in the constructor.
QString PreviewWindow::helpText()
{
    return QStringLiteral(
        "Anteprima di stampa\n\n"
        "Zoom: due pagine affiancate, pagina intera, larghezza della pagina o una percentuale.\n"
        "|<  <  >  >|: prima, precedente, successiva, ultima pagina (Pag Su, Pag Giù, Ctrl+Home, Ctrl+Fine); "
        "il numero porta alla pagina scritta.\n"
        "Trova (Ctrl+F, F3 per il seguente): cerca il testo scritto, senza badare a maiuscole e minuscole.\n"
        "Apri (Ctrl+O): mostra un documento salvato prima come documento preparato (.qrp).\n"
        "Salva (Ctrl+S): salva il documento in PDF, in CSV o come documento preparato (.qrp).\n"
        "Stampa (Ctrl+P): sceglie la stampante, le pagine e le copie, poi stampa.\n"
        "Chiudi (Esc): chiude l'anteprima.");
}

void PreviewWindow::showHelp()
{
    ui::showMessage(ui::MessageKind::Information, helpText(), ui::Ok, QStringLiteral("Aiuto dell'anteprima"));
}

} // namespace report
