#pragma once
// "Angrafica Appalto": the contract row taken over from the estimate, its parties,
// dates, percentages and amounts, the tender variation kept consistent in its three
// forms, and the summary of the latest progress statement.

#include <QStringList>
#include <QWidget>

namespace ui {
class DBEdit;
class DBMemo;
class DBNavigator;
class SpeedButton;
} // namespace ui

class AppaltoPage : public QWidget {
    Q_OBJECT
public:
    explicit AppaltoPage(QWidget* parent);

    // ---- handlers
    void SpeedButton51Click(); // "Acquisisci Dati da Preventivo"
    void SpeedButton53Click(); // "RiCalcola"
    void DBEdit12Exit();       // leaving "Variazione%"
    void DBEdit13Exit();       // leaving "Importo Variaz."
    void DBEdit127Exit();      // leaving "Importo Appalto"

    // What the page's posts store of the contract row: the columns of its input
    // boxes, and those the takeover from the estimate writes.
    QStringList colonneProprie() const;

    // ---- controls
    ui::DBNavigator* DBNavigatorAppalto;
    ui::SpeedButton* SpeedButton51;
    ui::SpeedButton* SpeedButton53;
    // headings and parties
    ui::DBEdit* DBEditCOMUNE;
    ui::DBMemo* DBMemoINTE1;
    ui::DBMemo* DBMemoDESCRIZ1;
    ui::DBEdit* DBEditCOMMITTE;
    ui::DBEdit* DBEditPROGETTIS;
    ui::DBEdit* DBEditDIRETTORE;
    ui::DBEdit* DBEditIMPRESA;
    ui::DBEdit* DBEditSEDE_IMPRE;
    ui::DBEdit* DBEditINAIL_DI;
    ui::DBEdit* DBEditINAIL_POS;
    // contract and dates
    ui::DBEdit* DBEditDATA_CONTR;
    ui::DBEdit* DBEditREG_CONTRA;
    ui::DBEdit* DBEditREG_DATA;
    ui::DBEdit* DBEditREG_VOL_N;
    ui::DBEdit* DBEditCONSEGNA;
    ui::DBEdit* DBEditSCADENZA;
    ui::DBEdit* DBEditIN_LAVORI;
    ui::DBEdit* DBEditTEMPO_UTIL;
    // amounts
    ui::DBEdit* DBEditTOT_COMP;
    ui::DBEdit* DBEdit12;  // VAR_ASTA
    ui::DBEdit* DBEdit13;  // IMP_VARIA
    ui::DBEdit* DBEdit127; // NETTO_IMPO
    ui::DBEdit* DBEditANTICIPO;
    ui::DBEdit* DBEditIMP_AGGIU1;
    ui::DBEdit* DBEditSOMMEA_DIS;
    // rules of payment
    ui::DBEdit* DBEditART_C_PAG;
    ui::DBEdit* DBEditCAUZIONE;
    ui::DBEdit* DBEditNUM_AGGIO;
    ui::DBEdit* DBEditAGGIU3;
    ui::DBEdit* DBEditIVA_IMPOL1;
    ui::DBEdit* DBEditAGGIU4;
    ui::DBEdit* DBEditIVA_IMPOL2;
    // summary of the latest progress statement
    ui::DBEdit* DBEditNUM_U_SAL;
    ui::DBEdit* DBEditDATA_U_SAL;
    ui::DBEdit* DBEditTOT_SAL;
    ui::DBEdit* DBEditRIBASSO;
    ui::DBEdit* DBEditIMP_AGGIU3;
    ui::DBEdit* DBEditTOT_NUOVO;
    ui::DBEdit* DBEditTOTAIVA;
    ui::DBEdit* DBEditIVA1;
    ui::DBEdit* DBEditNUMPERI;
    ui::DBEdit* DBEditNETTO_PER1;
    ui::DBEdit* DBEditIMP_CAUZIO;
    ui::DBEdit* DBEditIMP_AGGIU2;
    ui::DBEdit* DBEditLIB_IMP;
    ui::DBEdit* DBEditIMP_AGGIO;
    ui::DBEdit* DBEditTOT_PAGATO;
};
