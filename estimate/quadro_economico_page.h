#pragma once
// "El.Finali e Quadro Economico": the totals of the bill of quantities, the
// technical expenses with contribution and VAT, the further expenses, the sums at
// the client's disposal and the cost summary, all on the project row; "Ricalcola
// Tutto" rebuilds every stored total and the summary.

#include "platform/ui/field_data_link.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class Panel;
class SpeedButton;
} // namespace ui

class QuadroEconomicoPage : public QWidget {
    Q_OBJECT
public:
    explicit QuadroEconomicoPage(QWidget* parent);

    // ---- handlers
    void Speed2Click();   // "Ricalcola Tutto"
    void BitBtn18Click(); // "Ricalcola Spese tecniche"
    void DBEdit62Exit();
    void DBEdit63Exit();
    void DBEdit64Exit();
    void DBEdit65Exit();
    void DBEdit66Exit();
    void DBEditIvaLiberaExit(int riga); // DBEdit79Change ... DBEdit83Change, on leaving the box
    void DBEdit79Change() { DBEditIvaLiberaExit(1); }
    void DBEdit80Change() { DBEditIvaLiberaExit(2); }
    void DBEdit81Change() { DBEditIvaLiberaExit(3); }
    void DBEdit82Change() { DBEditIvaLiberaExit(4); }
    void DBEdit83Change() { DBEditIvaLiberaExit(5); }
    void DBEdit100Change();

    // ---- controls
    ui::Panel* PanelTotaliComputo;
    ui::DBEdit* DBEditTOT_COMP;
    ui::DBEdit* DBEdit62; // IVA1
    ui::DBEdit* DBEditTOTAIVA;
    ui::DBEdit* DBEditTOTALE1;
    ui::DBGrid* DBGridClassiQuadro;
    ui::SpeedButton* Speed2;
    ui::DBNavigator* DBNavigatorProgetto;

    ui::Panel* PanelSpeseTecniche;
    ui::DBEdit* DBEdit63; // SPESE_TPER
    ui::DBEdit* DBEdit64; // SPESE_TEC
    ui::DBEdit* DBEdit66; // CNAP_P
    ui::DBEdit* DBEditCNAP_IMP;
    ui::DBEdit* DBEdit65; // IVA_TEC
    ui::DBEdit* DBEditIVA_T_IMPO;
    QPushButton* BitBtn18;

    ui::Panel* PanelSpeseDiverse;
    ui::DBEdit* DescrizioneSpesa[5];
    ui::DBEdit* ImportoSpesa[5];
    ui::DBEdit* IvaSpesa[5]; // DBEdit79 ... DBEdit83
    ui::DBEdit* ImpostaSpesa[5];

    ui::Panel* PanelSommeDisposizione;
    ui::DBEdit* DescrizioneSomma[5];
    ui::DBEdit* ImportoSomma[5];

    ui::Panel* PanelQuadroEconomico;
    ui::DBEdit* DBEditTOTALE2;
    ui::DBEdit* DBEdit100; // TOT_PROG
    ui::DBEdit* DBEditIMPREVISTI;
    ui::DBEdit* DBEditSOMMEA_DIS;
    ui::DBMemo* DBMemoTOTLETTERE;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void focusMosso(QWidget* prima, QWidget* dopo);
    void seguiDivisione();
    ui::FieldDataLink divisione_; // DIV_RIPART of the project row: the rate box follows it
    QHash<QWidget*, std::function<void()>> uscite_;
    bool speseDigitate_ = false; // an amount was typed in the box of SPESE_TEC since it was entered
};
