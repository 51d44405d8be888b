#pragma once
// "Conto Finale": the final account of the contract on its row, computed by
// "Ricalcola", with the schedule and the summary of the latest statement.

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class DBText;
class Panel;
} // namespace ui

class ContoFinalePage : public QWidget {
    Q_OBJECT
public:
    explicit ContoFinalePage(QWidget* parent);

    // ---- handlers
    void BitBtn4Click(); // "Ricalcola"
    void DBEdit102Exit(); // leaving "Fine Lavori.."

    // What the page's posts store of the contract row: the columns of its input
    // boxes, and those the account writes.
    QStringList colonneProprie() const;

    // ---- controls
    ui::DBNavigator* DBNavigatorContoFinale;
    QPushButton* BitBtn4;
    // works and parties
    ui::DBMemo* DBMemoDESCRIZ1;
    ui::DBEdit* DBEditCOMMITTE;
    ui::DBEdit* DBEditDIRETTORE;
    ui::DBEdit* DBEditIMPRESA;
    ui::Panel* PanelLavori;
    ui::DBGrid* DBGridContoFinale;
    ui::DBMemo* DBMemoFaseContoFinale;
    ui::DBMemo* DBMemoDES3;
    ui::DBEdit* DBEditDATA;
    // dates
    ui::DBEdit* DBEditDATA_CONTR;
    ui::DBEdit* DBEditCONSEGNA;
    ui::DBEdit* DBEditIN_LAVORI;
    ui::DBText* DBTextSCADENZA;
    ui::DBEdit* DBEditTEMPO_UTIL;
    ui::DBEdit* DBEditSOSPENSION;
    ui::DBEdit* DBEditPROROGA;
    ui::DBEdit* DBEditNUOVA_SCA;
    ui::DBEdit* DBEdit102; // FINITO_LAV
    ui::DBEdit* DBEditGG_IN_PIU;
    // amounts due
    ui::DBEdit* DBEditTOT_COMP;
    ui::DBEdit* DBEditVAR_ASTA;
    ui::DBEdit* DBEditIMP_VARIA;
    ui::DBEdit* DBEditNETTO_IMPO;
    ui::DBEdit* DBEditIMP_AGGIU1;
    ui::DBEdit* DBEditNUMPERI;
    ui::DBEdit* DBEditNETTO_PER2;
    ui::DBEdit* DBEditIVA_IMPOL2;
    ui::DBEdit* DBEditIMP_GG_ANT;
    ui::DBEdit* DBEditTOTALE;
    // to be deducted
    ui::DBEdit* DBEditNUM_U_SAL;
    ui::DBEdit* DBEditDATA_U_SAL;
    ui::DBEdit* DBEditTOT_PAGATO;
    ui::DBEdit* DBEditIVA_IMPOL1;
    ui::DBEdit* DBEditIMP_GG_RIT;
    ui::DBEdit* DBEditAGGIU2;
    ui::DBEdit* DBEditIMP_AGGIU4;
    ui::DBEdit* DBEditTOT_DEDUZ;
    // result
    ui::DBEdit* DBEditTOT_PROG;
    ui::DBEdit* DBEditIVA_T_IMPO;
    ui::DBEdit* DBEditCRED_IMPRE;
    // summary of the latest statement
    ui::DBEdit* DBEditRNUM_U_SAL;
    ui::DBEdit* DBEditRDATA_U_SAL;
    ui::DBEdit* DBEditRTOT_SAL;
    ui::DBEdit* DBEditRRIBASSO;
    ui::DBEdit* DBEditRIMP_AGGIU3;
    ui::DBEdit* DBEditRTOT_NUOVO;
    ui::DBEdit* DBEditRTOTAIVA;
    ui::DBEdit* DBEditRIMP_CAUZIO;
    ui::DBEdit* DBEditRIMP_AGGIU2;
    ui::DBEdit* DBEditRIMP_AGGIO;
    ui::DBEdit* DBEditRTOT_PAGATO;
    // hidden
    ui::DBEdit* DBEditSOMMEA_DIS;
    ui::DBEdit* DBEditIVA_N_IMPO;
    ui::DBEdit* DBEditIMP_SOMMA5;
};
