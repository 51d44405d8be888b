#pragma once
// The expression editor of the designer: the expression (a text with
// expressions between [ and ], or a band's script), with pickers for the report's data sets and
// their columns, the report variables, the page and date variables and the
// functions. An expression is checked before it is taken: one that does not
// parse is refused; one that names what the report does not have is taken only
// when the user says so.

#include "platform/report/report_template.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace report {

class Report;

enum class ExpressionMode {
    Expression, // a whole expression ("[PAGE#] > 1")
    Content,    // literal text with expressions between [ and ]
    Script      // assignments "name := expression", separated by ; or line ends
};

// Where an expression is used: the bands of its page name the groups and bands
// that sums, counts and line numbers refer to, and the scripts of the template
// the variables they assign.
struct ExpressionContext {
    const Template* templ = nullptr;
    int page = 0;
};

// Gives a second report what the first one reads: its data sets, variables
// and user functions (for the check and the preview of a template being designed).
void shareData(const Report& from, Report& to);

struct ExpressionCheck {
    QString error;        // why it does not parse; empty when it does
    QStringList unknown;  // the names and functions the report does not have
    bool sound() const { return error.isEmpty() && unknown.isEmpty(); }
};
ExpressionCheck checkExpression(const Report& report, const QString& source, ExpressionMode mode,
                                const ExpressionContext& context = {});

// Asks what the window asks before taking an expression: refuses one that does
// not parse, asks about unknown names. True when it may be taken.
bool acceptExpression(const Report& report, const QString& source, ExpressionMode mode,
                      const ExpressionContext& context = {});

class ExpressionDialog : public QDialog {
    Q_OBJECT
public:
    ExpressionDialog(const Report& report, ExpressionMode mode, const QString& source,
                     const ExpressionContext& context = {}, QWidget* parent = nullptr);

    QString source() const;
    // Inserts at the cursor what the item of a picker stands for.
    void insert(const QString& text);
    // Checks and shows the outcome below the expression; true when sound.
    bool verify();

    void accept() override;

    QPlainTextEdit* edit = nullptr;
    QTreeWidget* dati = nullptr;       // data sets and their columns
    QListWidget* variabili = nullptr;  // report variables
    QListWidget* speciali = nullptr;   // page and date variables
    QListWidget* funzioni = nullptr;
    QLabel* esito = nullptr;
    QPushButton* verificaButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* annullaButton = nullptr;

private:
    const Report& report_;
    ExpressionMode mode_;
    ExpressionContext context_;
};

} // namespace report
