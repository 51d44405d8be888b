#pragma once
// Page set-up of the designer: paper, orientation and margins of a page.

#include "platform/report/report_template.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const TemplatePage& page, QWidget* parent = nullptr);

    // The page with the sizes chosen (its bands as they were).
    const TemplatePage& chosenPage() const { return page_; }
    // Reads the boxes into the page; a value the page cannot take is shown and
    // keeps the window open.
    void accept() override;

    QComboBox* carta = nullptr;
    QLineEdit* larghezza = nullptr;
    QLineEdit* altezza = nullptr;
    QRadioButton* verticale = nullptr;
    QRadioButton* orizzontale = nullptr;
    QLineEdit* margineSinistro = nullptr;
    QLineEdit* margineSuperiore = nullptr;
    QLineEdit* margineDestro = nullptr;
    QLineEdit* margineInferiore = nullptr;

private:
    void paperChosen();
    void orientationChosen();

    TemplatePage page_;
};

} // namespace report
