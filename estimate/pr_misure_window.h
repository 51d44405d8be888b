#pragma once
// The measurements window of the bill of quantities: the classes, the current
// item's row for the current class and that row's measurements. Each
// measurement is typed as an expression, evaluated as a quantity or a deduction
// and, once stored, carried into the item row, the item and the class.
// Created once at start-up, shown modally through ui::execModal.

#include "estimate/misure.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class HtmlPanel;
class Panel;
class SpeedButton;
} // namespace ui

class TPrMisureF : public QDialog {
    Q_OBJECT
public:
    explicit TPrMisureF(QWidget* parent = nullptr);
    ~TPrMisureF() override;

    // ---- handlers
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void SpeedButton2Click();  // "Esci"
    void SpeedButton38Click(); // "Istruzioni"
    void DBGrid1CellClick();
    void DBNavigator2Click();
    void Speed1Click(); // "Aggiungi"
    void Speed2Click(); // "Cancella"
    void Speed3Click(); // "Modifica"
    void Speed4Click(); // "Memorizza"
    void Speed5Click(); // "Annulla"
    void Button1Click(); // "Correggi misura"
    void BitBtn28Click(); // keypad on
    void BitBtn21Click(); // keypad off
    void BitBtn24Click(); // "Copia": typed form from the computable one
    void SpeedB1Click();  // "Positiva"
    void SpeedB2Click();  // "Deduzione"
    void SpeedButton5Click(); // "Sposta misura"
    void SpeedBcopiaClick();  // "Copia misura"

    // ---- routines of the window
    void FiltraMisure();
    void ConvertiEspressione();
    void InserisciTasto(const QString& tasto);

    // ---- state
    bool MisuraNuova = false;
    bool DaCancellare = false;
    double UltimoProdotto = 0.0;
    // A measurement is being added or changed and not yet stored or discarded.
    bool misuraInSospeso() const { return inSospeso_; }

    // ---- controls
    ui::Panel* Panel1;
    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton38;
    ui::SpeedButton* SpeedButton23;
    ui::DBMemo* DBMemo1;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit10;
    ui::DBEdit* DBEdit11;
    ui::DBNavigator* DBNavigator2;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::DBGrid* DBGrid3;
    ui::Panel* Panel12;
    ui::Panel* Panel11;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10,
        *BitBtn11, *BitBtn12, *BitBtn13, *BitBtn14, *BitBtn15, *BitBtn16, *BitBtn17, *BitBtn18, *BitBtn19, *BitBtn22,
        *BitBtn23;
    QPushButton* BitBtn25;
    QPushButton* BitBtn26;
    QPushButton* BitBtn27;
    QPushButton* BitBtn21;
    ui::DBMemo* DBMmis1;
    QPushButton* BitBtn24;
    QPushButton* Button1;
    ui::DBEdit* DBEdit4;
    ui::DBMemo* DBMmis;
    QPushButton* BitBtn28;
    ui::DBEdit* DBEdit8;
    ui::SpeedButton* SpeedB1;
    ui::SpeedButton* SpeedB2;
    ui::DBEdit* DBEdit2;
    ui::DBEdit* DBEdit9;
    ui::DBNavigator* DBNavigator1;
    ui::SpeedButton* Speed1;
    ui::SpeedButton* Speed2;
    ui::SpeedButton* Speed3;
    ui::SpeedButton* Speed4;
    ui::SpeedButton* Speed5;
    ui::SpeedButton* SpeedButton5;
    ui::SpeedButton* SpeedBcopia;
    ui::Panel* Panel42;
    ui::HtmlPanel* IpHtmlPanel10;

    // All item rows of the project, for the move to another class.
    db::Table mTotarti;
    db::DataSource DmTotarti;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void statoRiposo(bool copiaInvariata);
    void statoModifica(bool aggiunta);
    // The controls that take or leave the pending measurement, as the state allows.
    void abilitaControlli();
    void dopoValutazione(bool deduzione, bool riuscita);
    // Evaluates the text in the editor into the pending measurement; false, with
    // the message shown, when the expression is not valid.
    bool valuta(bool deduzione);
    // The pending measurement's last evaluation is the one it was stored or copied with.
    void valutataCome(const QString& espre1, double prodotto);
    // Back on the measurement the handler in progress acts on.
    void tornaAllaMisura();
    // The project's datasets the window shows, for the measurement operations.
    TabelleMisure tabelle() const;
    // The rows a change of the totals did not find, as the window tells them.
    void avvisaMancanti(const EsitoTotali& e);
    void aggiornaMisureArticolo();
    void centra();

    std::int64_t chiave_ = 0; // the measurement being added or changed
    bool inSospeso_ = false;
    // The editor's text as the last valid evaluation left it (none after a
    // refusal), and that evaluation's kind: "Memorizza" evaluates again, as the
    // same kind, whatever was typed since.
    std::optional<QString> valutato_;
    bool deduzione_ = false;
};

extern TPrMisureF* PrMisureF;
