#pragma once
// The system window: general information, the user manual with its tree of
// topics, and the side menu of the sample prints.

#include "platform/ui/frame_controls.h"
#include "platform/ui/html_panel.h"
#include "platform/ui/page_control.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

class TSistemaF : public QDialog {
    Q_OBJECT
public:
    explicit TSistemaF(QWidget* parent = nullptr);

    void FormShow();
    void FormActivate();
    void PageControl1Change();
    void TabSheet3Show();
    void BitBtn4Click();
    void SpeedButton17Click();
    void Image1Click();
    void Image2Click();
    void SpeedButton10Click();
    // The sample prints: each category button shows or hides its own panel,
    // each document button opens its file of pdf/ in the program folder.
    void BitBtn8Click();
    void BitBtn11Click();
    void BitBtn15Click();
    void BitBtn19Click();
    void BitBtn5Click();
    void BitBtn7Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn23Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void BitBtn17Click();
    void BitBtn20Click();
    void BitBtn21Click();
    void BitBtn22Click();
    void Panel30Click() {}
    void Panel5Click() {}
    void Image12Click() {}
    void SpeedButton1Click() {}

    // Shows a manual page in IpHtmlPanel15; a picture that cannot be read is
    // reported ("NON Posizione immagine : ").
    void mostraPagina(const QString& page);

    // One group of the manual tree: its button, its panel of topics and the
    // topics' buttons with their pages.
    struct Topic {
        ui::FlatButton* button;
        QString page;
    };
    struct Group {
        ui::FlatButton* button;
        ui::CaptionPanel* panel; // nullptr for "Uso generale"
        std::vector<Topic> topics;
    };
    const std::vector<Group>& gruppi() const { return gruppi_; }
    // The button of a group or topic by its caption within a group ("File", "Gruppi").
    ui::FlatButton* pulsante(const QString& group, const QString& topic = {}) const;

    // ---- components
    ui::CaptionPanel* Panel5; // top bar
    ui::PictureBox* Image1;
    ui::PictureBox* Image2;
    QLabel* LabelMenu;
    ui::FlatButton* SpeedButton10;

    ui::CaptionPanel* Panel1; // side panel
    ui::FlatButton* SpeedButton17;
    ui::CaptionPanel* Panel40;
    ui::CaptionPanel* Panel42;
    ui::CaptionPanel* Panel44;
    ui::CaptionPanel* Panel46;
    // The sample prints, group by group: category button, its panel, its documents.
    QPushButton* BitBtn8;  // "Archivi di base"
    ui::CaptionPanel* Panel41;
    QPushButton* BitBtn5;
    QPushButton* BitBtn7;
    QPushButton* BitBtn9;
    QPushButton* BitBtn10;
    QPushButton* BitBtn23;
    QPushButton* BitBtn11; // "Progetto"
    ui::CaptionPanel* Panel43;
    QPushButton* BitBtn12;
    QPushButton* BitBtn13;
    QPushButton* BitBtn14;
    QPushButton* BitBtn15; // "Appalto"
    ui::CaptionPanel* Panel45;
    QPushButton* BitBtn16; // "Angrafica appalto", no action
    QPushButton* BitBtn17;
    QPushButton* BitBtn18; // no caption, no action
    QPushButton* BitBtn19; // "Contabilità"
    ui::CaptionPanel* Panel47;
    QPushButton* BitBtn20;
    QPushButton* BitBtn21;
    QPushButton* BitBtn22;

    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet2; // "Informazioni"
    QPlainTextEdit* Memo1;
    ui::PictureBox* Image12;
    ui::TabSheet* TabSheet3; // "Manuale d'uso"
    ui::HtmlPanel* IpHtmlPanel15;
    ui::CaptionPanel* Panel30;
    QPushButton* BitBtn4;

    // The manual tree.
    ui::FlatButton* SpeedButton3;  // "Uso generale"
    ui::FlatButton* SpeedButton4;  // "File"
    ui::FlatButton* SpeedButton11; // "Archivi di base"
    ui::FlatButton* SpeedButton15; // "Progetto"
    ui::FlatButton* SpeedButton18; // "Appalto-Contabilità Semplificata"
    ui::FlatButton* SpeedButton29; // "Stampe"
    ui::CaptionPanel* Panel33;
    ui::CaptionPanel* Panel37;
    ui::CaptionPanel* Panel38;
    ui::CaptionPanel* Panel48;
    ui::CaptionPanel* Panel39;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void creaBarraAlta();
    void creaMenuStampe();
    void creaInformazioni();
    void creaManuale();
    void segnaScheda(ui::TabSheet* sheet);
    void gruppoClick(const Group& g);
    void apriEsempio(const QString& file);

    std::vector<Group> gruppi_;
};

extern TSistemaF* SistemaF;
