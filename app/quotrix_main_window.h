#pragma once
// The main window: top bar with the active archives, the side menu, the bottom
// bar and the five page controls of the menus. The pages on the tab sheets are
// built by their own subsystems; this class is the frame, its start-up
// (FormShow, FormActivate) and its navigation.

#include "platform/ui/frame_controls.h"
#include "platform/ui/page_control.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <memory>
#include <vector>

class ClientArea;
class StampeReport;
namespace report {
class Report;
}

class TQuotrixF : public QMainWindow {
    Q_OBJECT
public:
    explicit TQuotrixF(QWidget* parent = nullptr);
    ~TQuotrixF() override;

    // How a page control sits in the client area.
    enum class Allineamento { Nessuno, Basso, Cliente };
    Allineamento allineamento(const ui::PageControl* pc) const;
    void setAllineamento(ui::PageControl* pc, Allineamento a);

    // ---- start-up
    // The rest of the first showing (FormShow, then FormActivate); show() leads
    // to it, and calling it right after show() runs it at once.
    void primaMostra();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    void FormShowHint();

    // ---- navigation
    void RipristinaMenu();
    void RipristinaSchede();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton18Click();
    void SpeedButton17Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void SpeedButton4Click();
    void SpeedButton49Click();
    void SpeedButton10Click();
    void Image1Click();
    void Image2Click();
    void PageControl1Change();
    void PageControl2Change();
    void PageControl4Change();
    void PageControl5Change();
    void PageControl6Change();
    void Panel20Enter();

    // ---- report designer
    void Button2Click();

    // ---- companion programs
    void SpeedButton5Click();
    void SpeedButton24Click();
    void SpeedButton29Click();

    // ---- handlers without effect
    void Button3Click();
    void CheckGroup2Click() {}
    void DBEdit50Change() {}
    void PageControl1Enter() {}
    void PageControl5Enter() {}
    void RichMemo1Click() {}
    void SpeedButton52Click() {}
    void TabSheet14ContextPopup() {}
    void TabSheet15Show() {}
    void TabSheet17ContextPopup() {}
    void TabSheet1ContextPopup() {}
    void TabSheet1Show() {}

    // ---- report state (the values of the report variables)
    const QString& nomeUtente() const { return NomeUtente; }
    void setNomeUtente(const QString& v) { NomeUtente = v; }
    const QString& codiceReport() const { return CodiceReport; }
    void setCodiceReport(const QString& v) { CodiceReport = v; }
    const QString& codiceProgettoAttivo() const { return CodiceProgettoAttivo; }
    void setCodiceProgettoAttivo(const QString& v) { CodiceProgettoAttivo = v; }
    const QString& codiceListinoAttivo() const { return CodiceListinoAttivo; }
    void setCodiceListinoAttivo(const QString& v) { CodiceListinoAttivo = v; }
    int numRiga() const { return NumRiga; }
    void setNumRiga(int v) { NumRiga = v; }
    double totClasse() const { return TotClasse; }
    void setTotClasse(double v) { TotClasse = v; }
    double totPagina() const { return TotPagina; }
    void setTotPagina(double v) { TotPagina = v; }

    // The five menu page controls, in menu order.
    std::vector<ui::PageControl*> pageControls() const;
    // Every tab sheet of the five page controls.
    std::vector<ui::TabSheet*> tabSheets() const;
    const ui::ImageList& ImageList1() const;

    // ---- components
    // Top bar.
    QFrame* PanelBarra;
    ui::CaptionPanel* Panel13;
    ui::PictureBox* Image1;
    ui::PictureBox* Image2;
    QLabel* LabelMenu;
    ui::FlatButton* SpeedButton10;
    ui::FlatButton* SpeedButton49;
    QLabel* LabelListino;
    QLabel* LabelProgetto;
    QLabel* Label146;
    QLabel* Label147;
    QLabel* Label148;
    QLabel* Label149;

    // Side panel.
    ui::CaptionPanel* Panel1;
    ui::CaptionPanel* Panel5;
    ui::FlatButton* SpeedButton1;
    ui::FlatButton* SpeedButton2;
    ui::FlatButton* SpeedButton18;
    ui::FlatButton* SpeedButton17;
    ui::FlatButton* SpeedButton16;
    ui::FlatButton* SpeedButton24;
    ui::FlatButton* SpeedButton29;
    ui::FlatButton* SpeedButton5;
    ui::FlatButton* SpeedButton4;
    ui::FlatButton* SpeedButton15;
    QPushButton* Button3;
    ui::CaptionPanel* PanelReport;
    QPushButton* Button2;

    // Bottom bar.
    ui::CaptionPanel* Panel4;

    // Client area.
    ui::PictureBox* Image3;
    ui::PageControl* PageControl1;
    ui::PageControl* PageControl2;
    ui::PageControl* PageControl4;
    ui::PageControl* PageControl5;
    ui::PageControl* PageControl6;

    // File.
    ui::TabSheet* TabSheet1;  // "Scelta Listino"
    ui::TabSheet* TabSheet2;  // "Scelta Progetto"
    ui::TabSheet* TabSheet6;  // "Riconversione Versioni Precedenti"
    ui::TabSheet* TabSheet8;  // "Backup-Restore Archivi"
    ui::TabSheet* TabSheet5;  // "Duplicazione Progetto"
    ui::TabSheet* TabSheet3;  // "Converti vecchi archivi DBF", no tab
    ui::TabSheet* TabSheet7;  // "Prendi Annotazion", no tab
    // Archivi di base.
    ui::TabSheet* TabSheet11; // "Gruppi"
    ui::TabSheet* TabSheet10; // "Elenco Prezzi"
    ui::TabSheet* TabSheet12; // "Prezzi Elementari e Analisi Prezzi"
    // Progetto.
    ui::TabSheet* TabSheet22; // "Dati Generali"
    ui::TabSheet* TabSheet23; // "Classificazione Articoli"
    ui::TabSheet* TabSheet24; // "Elenco Prezzi e Computo Metrico"
    ui::TabSheet* TabSheet13; // "El.Finali e Quadro Economico"
    ui::TabSheet* TabSheet9;  // "Divisione in Lotti"
    ui::TabSheet* TabSheet16; // "Variazione Prezzi "
    ui::TabSheet* TabSheet21; // "Prendi Classi"
    // Appalto.
    ui::TabSheet* TabSheet20; // "Angrafica Appalto"
    ui::TabSheet* TabSheet26; // "Cronoprogramma"
    ui::TabSheet* TabSheet28; // "Atti Aggiuntivi"
    ui::TabSheet* TabSheet25; // "Gestione S.A.L."
    ui::TabSheet* TabSheet27; // "Conto Finale"
    // Stampe.
    ui::TabSheet* TabSheet29; // "Archivi di base"
    ui::TabSheet* TabSheet30; // "Progetto"
    ui::TabSheet* TabSheet32; // "Appalto"
    ui::TabSheet* TabSheet31; // "Contabilità"

    // Captions of the File pages: the chosen price list and project.
    QLabel* Label35;
    QLabel* Label51;

    // The report component every print runs through (reports/report_binding.h).
    report::Report* frReport1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void creaBarraAlta();
    void creaMenu();
    void creaSchede();
    ui::FlatButton* pulsanteMenu(const QString& name, const QString& caption, const QString& hint);
    void mostraMenu(ui::FlatButton* button, ui::PageControl* pc);
    void segnaScheda(ui::TabSheet* sheet);
    void cambioScheda(ui::PageControl* pc);
    void focusMoved(QWidget* old, QWidget* now);
    void attivaListino();
    void attivaProgetto();
    void attivaSistema();
    void massimizza();

    ClientArea* client_ = nullptr;
    std::unique_ptr<StampeReport> stampeReport_;
    bool shown_ = false;
    bool primaMostraInAttesa_ = false;

    QString NomeUtente;
    QString CodiceReport;
    QString CodiceProgettoAttivo;
    QString CodiceListinoAttivo;
    int NumRiga = 0;
    double TotClasse = 0;
    double TotPagina = 0;
};

extern TQuotrixF* QuotrixF;

// Face colours of the menu buttons and the text colour of a marked button.
constexpr int kColoreMenu = 14410726;
constexpr int kColoreMenuSegnato = 15780518;
constexpr int kRosso = 255;
constexpr int kNero = 0;
