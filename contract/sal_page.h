#pragma once
// "Gestione S.A.L.": the percentages executed of the items of each phase, the
// progress statements computed with their certificates and payments, and the lock
// of a saved statement.

#include <QWidget>

class QProgressBar;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class Panel;
class SpeedButton;
} // namespace ui

class SalPage : public QWidget {
    Q_OBJECT
public:
    explicit SalPage(QWidget* parent);
    ~SalPage() override;

    // ---- handlers
    void TabSheet25Enter();
    void SpeedButton12Click(); // "Nuovo"
    void SpeedButton14Click(); // "Calcola SAL"
    void SpeedButton19Click(); // "Salva"
    void DBGrid18MouseWheel();
    void TotACrquan_per_fChange();

    // Locked: the percentages read-only, "Calcola SAL" and "Salva" disabled.
    void blocca(bool on);

    // ---- controls
    ui::SpeedButton* SpeedButton12;
    ui::SpeedButton* SpeedButton14;
    ui::SpeedButton* SpeedButton19;
    QProgressBar* ProgressBar3;
    ui::DBEdit* DBEditNETTO_IMPO;
    ui::DBEdit* DBEditNETTO_PER1;
    ui::DBEdit* DBEditDATA_U_SAL;
    ui::DBEdit* DBEditTOT_SAL;
    ui::DBEdit* DBEditNUM_U_SAL;
    ui::DBEdit* DBEditDATA_AGG;
    ui::DBEdit* DBEditDES_SOMMA5;
    ui::Panel* PanelFasi;
    ui::DBGrid* DBGrid19;
    ui::Panel* PanelArticoliSal;
    ui::DBGrid* DBGrid20;
    ui::DBMemo* DBMemoArticoloSal;
    ui::Panel* PanelAtti;
    ui::DBGrid* DBGrid17;
    ui::DBMemo* DBMemoAttoSal;
    ui::Panel* PanelPagamenti;
    ui::DBGrid* DBGrid18;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A percentage still in the grid's editor is applied before any command.
    void consegnaPercentuale();
    // A press or a key on the list of acts that would move it off an act typed on
    // Atti Aggiuntivi and not posted: refused with a word, the act stays in edit.
    bool attoInModifica(QEvent* event) const;
    // A refused percentage is being put back.
    bool rifiutoPercentuale_ = false;
};
