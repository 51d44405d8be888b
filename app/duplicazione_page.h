#pragma once
// "Duplicazione Progetto": copies the active project into a new project of
// Progetti/, optionally without its measurements and totals. The active project
// stays the one it was.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TQuotrixF;

namespace ui {
class CheckGroup;
class FlatButton;
}

class DuplicazionePage : public QWidget {
    Q_OBJECT
public:
    DuplicazionePage(QWidget* parent, TQuotrixF& window);
    ~DuplicazionePage() override;

    // ---- handlers
    void Edit9Change();
    void SpeedButton76Click();   // "Verifica"
    void SpeedButton45Click();   // "Procedi con la duplicazione"
    void EseguiDuplicazione();

    // ---- controls
    QLabel* Label288;   // active project: code
    QLabel* Label284;   // active project: path
    QLineEdit* Edit9;   // new code
    QLineEdit* Edit10;  // new path, read-only
    ui::FlatButton* SpeedButton76;
    QLabel* Label289;   // result of "Verifica"
    QLabel* Label292;   // source: code
    QLabel* Label291;   // source: path
    QLabel* Label295;   // new project: code
    QLabel* Label294;   // new project: path
    ui::CheckGroup* CheckGroup2;
    ui::FlatButton* SpeedButton45;
    QPlainTextEdit* Memo1;

private:
    TQuotrixF& window_;
};
