#pragma once
// "Elenco Prezzi" (TabSheet10): the items of the current group of the active
// price list, the rules kept while an item is edited (cost and price locked for
// an analysed item), the filter by analysed items, the searches and the rebuild
// of the items' group codes.

#include "platform/ui/db_navigator.h"
#include "pricelists/ricerca_listino.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class RadioGroup;
class SpeedButton;
}

class ElencoPrezziPage : public QWidget {
    Q_OBJECT
public:
    explicit ElencoPrezziPage(QWidget* parent);

    void DBNavigator1BeforeAction(ui::NavButton) {}
    void DBNavigator1Click(ui::NavButton button);
    void DBNavigator3Click(ui::NavButton) {}
    void ComboBox1Change();
    void DBComboBox1Change();
    void TabSheet10Enter();
    void TabSheet10Show() {}
    void TabSheet10ContextPopup() {}
    void SpeedButton20Click();
    void SpeedButton25Click() {}
    void SpeedButton26Click();
    void SpeedButton27Click();
    void DBMemo17Change() {}
    void DBMemo1Change() {}
    void DBEdit17Change() {}
    void DBGrid5PrepareCanvas() {}
    // Searches.
    void SpeedButton21Click();
    void SpeedButton35Click();
    void SpeedButton37Click();
    void SpeedButton40Click();
    void SpeedButton3Click();
    void Edit1Change() {}
    void Edit5Click();
    void Edit6Change();
    void RadioGroup17Click();

    // Groups.
    ui::DBNavigator* DBNavigator3;
    ui::DBGrid* DBGrid3;
    // Items.
    ui::DBNavigator* DBNavigator1;
    ui::SpeedButton* SpeedButton26; // "Duplica Articolo"
    ui::SpeedButton* SpeedButton25; // "Stampa"
    ui::DBGrid* DBGrid5;
    QLabel* Label15;
    ui::DBEdit* DBEdit15;   // CODICE
    QLabel* Label17;
    ui::DBMemo* DBMemo17;   // DESABB1
    QLabel* Label16;
    ui::DBEdit* DBEdit16;   // UNITA_MIS
    QLabel* Label20;
    ui::DBEdit* DBEdit17;   // SISTEMAMIS
    QLabel* Label21;
    ui::DBComboBox* DBComboBox1; // SI_ANALISI
    ui::DBEdit* DBEdit194;  // ANALISTINO
    ui::SpeedButton* SpeedButton20; // "Cerca Analisi"
    QLabel* Label22;
    QComboBox* ComboBox1;   // "Filtra per Analisi"
    QLabel* Label23;
    ui::DBEdit* DBEdit21;   // COSTO
    QLabel* Label24;
    ui::DBEdit* DBEdit22;   // PREZZO_APP
    QLabel* Label25;
    ui::DBMemo* DBMemo18;   // ANNOTAZION
    ui::DBMemo* DBMemo1;    // annotazion, hidden
    // Group codes of the items.
    QLabel* Label26;
    QLineEdit* Edit8;       // "Lunghezza Codice Gruppo"
    ui::SpeedButton* SpeedButton27; // "Ricostruisci ID gruppo"
    // Searches.
    QLabel* Label1;
    QLineEdit* Edit1;
    ui::SpeedButton* SpeedButton21;
    QLabel* Label4;
    QLineEdit* Edit4;
    ui::SpeedButton* SpeedButton35;
    QLabel* Label5;
    QLineEdit* Edit5;
    QLabel* Label7;
    QLineEdit* Edit7;
    ui::SpeedButton* SpeedButton37;
    QLabel* Label6;
    QLineEdit* Edit6;
    ui::RadioGroup* RadioGroup17;
    ui::SpeedButton* SpeedButton40;
    ui::SpeedButton* SpeedButton3; // "Continua ricerca"

private:
    // Cost and price boxes locked, or editable.
    void bloccaPrezzi(bool bloccati);

    RicercaListino ricerca_;
};
