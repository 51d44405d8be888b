#pragma once
// "Prendi Annotazion" (stored without a tab, no operation shows it): copies the
// full description of every project item into the item's rows of the item totals.

#include <QWidget>

class TQuotrixF;

namespace ui {
class DBGrid;
class DBMemo;
class DBNavigator;
class DBText;
class FlatButton;
}

class AnnotazioniPage : public QWidget {
    Q_OBJECT
public:
    AnnotazioniPage(QWidget* parent, TQuotrixF& window);

    // After any button of either navigator: the item-total row of the current item.
    void DBNavigator22Click();
    // "Annotazion-da articoli a totarti".
    void SpeedButton79Click();

    ui::DBNavigator* DBNavigator23; // items
    ui::DBGrid* GridArticoli;
    ui::DBMemo* MemoArticoli;
    ui::DBText* CodiceArticolo;
    ui::DBNavigator* DBNavigator24; // item totals
    ui::DBGrid* GridTotarti;
    ui::DBMemo* MemoTotarti;
    ui::DBText* CodiceTotarti;
    ui::DBGrid* GridLotti;          // classes
    ui::FlatButton* SpeedButton79;
};
