/*
 * Builds the page set-up window from a copy of the page: a paper combo filled from the "paper" row
 * of the page properties, boxes for the sides, a portrait/landscape pair and four margin boxes,
 * each number shown with a decimal comma. Choosing a paper refills the sides and locks them unless
 * the paper is custom, and turning the sheet swaps the sides when they disagree with the new
 * orientation. Only accept writes back: it reads every box into a copy, checks the whole page and
 * keeps the window open with a warning on any refusal. Until an accept succeeds, chosenPage
 * returns the page as it was given.
 */
#include "platform/report/designer_page_setup.h"

#include "platform/report/designer_properties.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Finds the property row with the given attribute; a name not in the table throws
// std::logic_error, which the PropertyError handlers of this window do not catch.
const Property<TemplatePage>& pageRow(const char* attribute)
{
    for (const Property<TemplatePage>& p : pageProperties())
        if (p.attribute == QLatin1String(attribute))
            return p;
    throw std::logic_error(attribute);
}

// The value is shown as shownNumber writes it, so 12.5 appears as "12,5"; the object name is set
// to the given name.
QLineEdit* numberBox(QWidget* parent, const char* name, double value)
{
    auto* e = new QLineEdit(shownNumber(value), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    return e;
}

} // namespace

PageSetupDialog::PageSetupDialog(const TemplatePage& page, QWidget* parent) : QDialog(parent), page_(page)
{
    setObjectName(QStringLiteral("ImpostaPagina"));
    setWindowTitle(QStringLiteral("Impostazione pagina"));
    auto* column = new QVBoxLayout(this);

    auto* foglio = new QGroupBox(QStringLiteral("Foglio"), this);
    auto* form = new QFormLayout(foglio);
    carta = new QComboBox(foglio);
    carta->setObjectName(QStringLiteral("carta"));
    const Property<TemplatePage>& paper = pageRow("paper");
    for (const PropertyChoice& c : paper.choices)
        carta->addItem(c.caption, c.value);
    // findData gives -1 when the page's paper word is not among the choices; std::max then falls
    // back to the first item instead of leaving the combo without a selection.
    carta->setCurrentIndex(std::max(0, carta->findData(paper.get(page))));
    larghezza = numberBox(foglio, "larghezza", page.width);
    altezza = numberBox(foglio, "altezza", page.height);
    form->addRow(QStringLiteral("Formato carta:"), carta);
    form->addRow(QStringLiteral("Larghezza (mm):"), larghezza);
    form->addRow(QStringLiteral("Altezza (mm):"), altezza);
    column->addWidget(foglio);

    auto* orientamento = new QGroupBox(QStringLiteral("Orientamento"), this);
    auto* row = new QHBoxLayout(orientamento);
    verticale = new QRadioButton(QStringLiteral("Verticale"), orientamento);
    verticale->setObjectName(QStringLiteral("verticale"));
    orizzontale = new QRadioButton(QStringLiteral("Orizzontale"), orientamento);
    orizzontale->setObjectName(QStringLiteral("orizzontale"));
    (page.landscape ? orizzontale : verticale)->setChecked(true);
    row->addWidget(verticale);
    row->addWidget(orizzontale);
    row->addStretch(1);
    column->addWidget(orientamento);

    auto* margini = new QGroupBox(QStringLiteral("Margini (mm)"), this);
    auto* grid = new QFormLayout(margini);
    margineSinistro = numberBox(margini, "margineSinistro", page.marginLeft);
    margineSuperiore = numberBox(margini, "margineSuperiore", page.marginTop);
    margineDestro = numberBox(margini, "margineDestro", page.marginRight);
    margineInferiore = numberBox(margini, "margineInferiore", page.marginBottom);
    grid->addRow(QStringLiteral("Sinistro:"), margineSinistro);
    grid->addRow(QStringLiteral("Superiore:"), margineSuperiore);
    grid->addRow(QStringLiteral("Destro:"), margineDestro);
    grid->addRow(QStringLiteral("Inferiore:"), margineInferiore);
    column->addWidget(margini);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    QPushButton* annulla = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    annulla->setObjectName(QStringLiteral("annullaButton"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ui::runHandler([this] { accept(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated fires only on a choice made by the user, not on setCurrentIndex, so building the
    // combo does not call paperChosen.
    connect(carta, &QComboBox::activated, this, [this] { paperChosen(); });
    // Both radios change state on every turn of an exclusive pair, so listening to verticale alone
    // gives exactly one call per turn.
    connect(verticale, &QRadioButton::toggled, this, [this] { orientationChosen(); });
    // Sets the enabled state of the side boxes for the starting paper and, for a named paper,
    // rewrites the sides in the current orientation.
    paperChosen();
}

// A paper by name gives its sides, turned as the orientation says; only a paper
// of its own takes sides typed in.
void PageSetupDialog::paperChosen()
{
    const QString name = carta->currentData().toString();
    // The custom choice carries empty data, and only then are the side boxes editable.
    larghezza->setEnabled(name.isEmpty());
    altezza->setEnabled(name.isEmpty());
    double w = 0, h = 0;
    // A name that paperSize does not know leaves the boxes as they are.
    if (name.isEmpty() || !paperSize(name, w, h))
        return;
    // paperSize gives the sides upright; with landscape checked a w by h paper is shown as h by w.
    if (orizzontale->isChecked())
        std::swap(w, h);
    larghezza->setText(shownNumber(w));
    altezza->setText(shownNumber(h));
}

void PageSetupDialog::orientationChosen()
{
    const QString w = larghezza->text();
    const QString h = altezza->text();
    // The sides follow the sheet as it turns; sides not yet readable stay as typed.
    double wide = 0, high = 0;
    try {
        wide = readNumber(w, QStringLiteral("Larghezza"));
        high = readNumber(h, QStringLiteral("Altezza"));
    } catch (const PropertyError&) {
        return;
    }
    // Swaps only when the sides disagree with the new orientation: landscape wants wide at least
    // high, portrait wide at most high, so a square sheet never swaps. Example: 210 by 297 with
    // landscape checked becomes 297 by 210. The texts are swapped as typed, keeping their
    // separator.
    if ((orizzontale->isChecked() && wide < high) || (verticale->isChecked() && wide > high)) {
        larghezza->setText(h);
        altezza->setText(w);
    }
}

void PageSetupDialog::accept()
{
    // Works on a copy, so the first refused box or a failing checkPage leaves page_ as it was.
    TemplatePage p = page_;
    try {
        p.landscape = orizzontale->isChecked();
        p.width = readNumber(larghezza->text(), QStringLiteral("Larghezza"));
        p.height = readNumber(altezza->text(), QStringLiteral("Altezza"));
        p.marginLeft = readNumber(margineSinistro->text(), QStringLiteral("Margine sinistro"));
        p.marginTop = readNumber(margineSuperiore->text(), QStringLiteral("Margine superiore"));
        p.marginRight = readNumber(margineDestro->text(), QStringLiteral("Margine destro"));
        p.marginBottom = readNumber(margineInferiore->text(), QStringLiteral("Margine inferiore"));
        // The sides and margins are checked together once every box is read, so a change spread
        // over several boxes is judged as a whole.
        checkPage(p);
    } catch (const PropertyError& e) {
        // Shows the first refusal only, with the caption that readNumber or the page check put in
        // front.
        ui::showMessage(ui::MessageKind::Warning, QString::fromUtf8(e.what()), ui::Ok);
        return;
    }
    page_ = std::move(p);
    QDialog::accept();
}

} // namespace report
