// The caption a box is known by, and an amount refused in a box named by it.

#include "ui_fixture.h"

#include "platform/ui/caption.h"
#include "platform/ui/db_edit.h"
#include "support/dialog_script.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// captionOf takes the label to the left in the same grid row, or above in the same column. It
// drops a trailing " :" and the & marker, so "Prezzo d'&Applicazione :" gives "Prezzo
// d'Applicazione". A box with no label there gets an empty caption.
TEST(Caption, TheLabelBesideOrAboveABoxNamesIt)
{
    QWidget w;
    auto* grid = new QGridLayout(&w);
    auto* costo = new QLineEdit;
    auto* prezzo = new QLineEdit;
    auto* articolo = new QLineEdit;
    auto* memo = new QLineEdit;
    auto* senza = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Costo all'Impresa")), 0, 0);
    grid->addWidget(costo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Prezzo d'&Applicazione :")), 0, 2);
    // The spanning box is still named by the label just left of its first column.
    grid->addWidget(prezzo, 0, 3, 1, 2); // spanning columns
    // A box under its label, beside a box that spans both rows.
    grid->addWidget(memo, 1, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Articolo")), 1, 1);
    grid->addWidget(articolo, 2, 1);
    // Neither the cell to the left nor the cell above holds a label.
    grid->addWidget(senza, 3, 3);
    EXPECT_EQ(ui::captionOf(costo), "Costo all'Impresa");
    EXPECT_EQ(ui::captionOf(prezzo), "Prezzo d'Applicazione");
    EXPECT_EQ(ui::captionOf(articolo), "Articolo");
    EXPECT_EQ(ui::captionOf(senza), "");
}

// In a row of a box layout, the label before the first box names it. A buddy set with setBuddy
// names its box even from another layout.
TEST(Caption, ABuddyNamesItsBoxWhereverItIsAndRowsOfBoxesNameTheNext)
{
    QWidget w;
    auto* colonna = new QVBoxLayout(&w);
    auto* riga = new QHBoxLayout;
    colonna->addLayout(riga);
    auto* spese = new QLineEdit;
    auto* utile = new QLineEdit;
    riga->addWidget(new QLabel(QStringLiteral("[% ]")));
    riga->addSpacing(8);
    riga->addWidget(spese);
    riga->addWidget(utile);
    auto* lontana = new QLabel(QStringLiteral("% &Utile"));
    colonna->addWidget(lontana);
    lontana->setBuddy(utile);
    // The spacing between the label and the box does not break the link, and the brackets are
    // kept.
    EXPECT_EQ(ui::captionOf(spese), "[% ]");
    // The buddy wins over position, and its & is dropped.
    EXPECT_EQ(ui::captionOf(utile), "% Utile");
}

// The refusal message names the box by its caption "Costo all'Impresa", not by the field prezzo.
TEST(Caption, ARefusedAmountNamesTheCaptionOfItsBoxNotTheColumn)
{
    ScriptedDialogs dialogs;
    uitest::ItemsTable t{"INSERT INTO items (codice, prezzo) VALUES ('01.A05.001.002', 3);"};
    t.items.open();
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* box = new ui::DBEdit(QStringLiteral("DBEdit21"));
    auto* other = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("Costo all'Impresa")), 0, 0);
    grid->addWidget(box, 0, 1);
    grid->addWidget(other, 1, 1);
    box->setDataSource(&t.src);
    box->setDataField(QStringLiteral("prezzo"));
    uitest::showActive(window);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    // With all text selected, the typed keys replace it.
    QTest::keyClicks(box, QStringLiteral("12..5"));
    dialogs->expectMessage(ui::MessageKind::Error,
                           QStringLiteral("'12..5' non è un valore numerico valido per Costo all'Impresa"), ui::Ok);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(dialogs->done());
    EXPECT_TRUE(box->hasFocus());
    // reset drops the refused text, so the row still holds 3.0.
    box->reset();
    EXPECT_EQ(t.stored("prezzo"), "3.0");
}

} // namespace
