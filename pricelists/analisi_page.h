#pragma once
// The tab "Prezzi Elementari e Analisi Prezzi": the categories with their
// elementary prices, or the elementary prices with the price analyses, their
// lines, costing and publication as "PA" elementary prices.

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class Panel;
class SpeedButton;
class TabSheet;
enum NavButton : int;
} // namespace ui

class AnalisiPage : public QWidget {
    Q_OBJECT
public:
    explicit AnalisiPage(QWidget* parent = nullptr);
    ~AnalisiPage() override;

    // ---- view buttons
    ui::Panel* Panel251;
    QPushButton* BitBtn25;
    QPushButton* BitBtn24;

    // ---- categories
    ui::Panel* Panel255;
    ui::DBNavigator* DBNavigator21;
    ui::DBEdit* DBEdit167;
    ui::DBMemo* DBMemo16;
    ui::DBGrid* DBGrid28;

    // ---- elementary prices
    ui::Panel* Panel256;
    ui::DBEdit* DBEdit181;
    ui::DBEdit* DBEdit182;
    ui::DBMemo* DBMemo13;
    ui::DBEdit* DBEdit184;
    ui::DBEdit* DBEdit185;
    ui::DBEdit* DBEdit186;
    ui::DBEdit* DBEdit195;
    QComboBox* ComboBox2;
    ui::DBNavigator* DBNavigator13;
    ui::DBGrid* DBGrid22;

    // ---- analyses
    QScrollArea* ScrollBox6;
    ui::DBEdit* DBEdit198;
    ui::DBEdit* DBEdit187;
    QComboBox* ComboBox3;
    ui::DBMemo* DBMemo14;
    ui::DBEdit* DBEdit189;
    ui::DBEdit* DBEdit197;
    ui::DBEdit* DBEdit190;
    ui::DBEdit* DBEdit191;
    ui::DBEdit* DBEdit196;
    ui::DBNavigator* DBNavigator14;
    ui::SpeedButton* SpeedButton13;
    ui::DBGrid* DBGrid6;
    ui::DBGrid* DBGrid23;
    ui::DBNavigator* DBNavigator15;
    ui::DBEdit* DBEdit192;
    ui::DBEdit* DBEdit193;

    // ---- handlers
    void TabSheet12Show();
    void BitBtn25Click();
    void BitBtn24Click();
    void ComboBox2Change();
    void DBNavigator13BeforeAction(ui::NavButton b);
    void DBNavigator13Click(ui::NavButton b);
    void DBEdit167Exit();
    void CaricaComboRiparti();
    void ComboBox3Change();
    void DBNavigator14BeforeAction(ui::NavButton b);
    void DBNavigator14Click(ui::NavButton b);
    void DBEdit187Exit();
    void DBNavigator15BeforeAction(ui::NavButton b);
    void DBNavigator15Click(ui::NavButton b);
    void DBEdit193Exit();
    void SpeedButton13Click();

    // The categories behind the entries of ComboBox3, in their order.
    const QStringList& ripartiCombo() const { return ripartiCombo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RipartoInSospeso;
    class VociNuovaAnalisi;
    void bloccaCodice(bool on);
    QStringList ripartiCombo_;
    // The category box holds text the user typed that the code rule has not yet taken;
    // forgotten once the category row is posted or cancelled.
    bool ripartoDigitato_ = false;
    std::unique_ptr<RipartoInSospeso> ripartoInSospeso_;
    std::unique_ptr<VociNuovaAnalisi> vociNuovaAnalisi_;
};

// Builds the page in the body of TabSheet12's tab page and wires the tab's show.
AnalisiPage* buildAnalisiPage(ui::TabSheet* TabSheet12);
// The page built, nullptr before.
AnalisiPage* analisiPage();

// The main window's activation: the elementary prices back to their rest state
// (no sector filter, linked to the current category).
void analisiPageActivate();
