/*
 * Checks the sources the designer edits: expressions, band scripts and object texts with bracketed
 * expressions. The check first tries to parse the source, catching ExpressionError. It then builds
 * a probe Report that shares the real report's data and functions, and gives it a template made of
 * the source's page plus one extra Title band holding the source. Only the checkTemplate problems
 * that carry that band's prefix are kept. acceptExpression turns a check into a warning or a
 * yes/no question. ExpressionDialog pairs an editor with pickers for fields, variables, page
 * specials and functions; a double-click inserts an entry, Verifica shows the check, and OK closes
 * only when acceptExpression agrees.
 */
#include "platform/report/designer_expression.h"

#include "platform/db/dataset.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {

// The band that holds the expression under check, among the bands of its page.
const QString kWhere = QStringLiteral("Espressione in verifica");
// Name of the object that holds the text in content mode; it is part of the prefix the problems
// are filtered by.
const QString kObject = QStringLiteral("Testo");

struct Special {
    const char* name;
    const char* hint;
};
// The name is inserted as it stands; the hint becomes the item's tooltip.
const Special kSpecials[] = {
    {"PAGE#", "Numero della pagina"},
    {"TOTALPAGES", "Numero delle pagine del documento"},
    {"LINE#", "Numero della riga nella sua banda"},
    {"DATE", "Data della stampa"},
    {"TIME", "Ora della stampa"},
};

struct Function {
    const char* name;
    const char* signature;
};
// Signatures shown in the function list; names are matched case-insensitively by signatureOf.
const Function kFunctions[] = {
    {"IIF", "IIF(condizione, se vera, se falsa)"},
    {"SUM", "SUM(espressione)"},
    {"COUNT", "COUNT()"},
    {"RUNSUM", "RUNSUM(espressione)"},
    {"RUNCOUNT", "RUNCOUNT()"},
    {"LINE", "LINE('gruppo')"},
    {"LOOKUP", "LOOKUP('dataset', 'campo chiave', chiave, 'campo')"},
    {"FORMATFLOAT", "FORMATFLOAT(formato, numero)"},
    {"FORMATDATETIME", "FORMATDATETIME(formato, data)"},
    {"TRIM", "TRIM(testo)"},
    {"UPPERCASE", "UPPERCASE(testo)"},
    {"LOWERCASE", "LOWERCASE(testo)"},
    {"NumLettere", "NumLettere(importo)"},
};

// "iif" gives "IIF(condizione, se vera, se falsa)"; a name not listed, such as a user function
// "Tot", gives "Tot()".
QString signatureOf(const QString& name)
{
    for (const Function& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f.signature);
    return name + QStringLiteral("()");
}

QGroupBox* group(QWidget* parent, const QString& caption, QWidget* content)
{
    auto* g = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(content);
    return g;
}

} // namespace

void shareData(const Report& from, Report& to)
{
    // The probe sees the same data sets, the variables of from (passed by address), the user
    // function names and the callbacks, so names resolve as they would in the real report.
    for (const ReportDataSet& d : from.dataSets())
        to.addDataSet(d.name, d.source, d.closeDataSource);
    to.setVariables(&from.vars());
    to.userFunctionNames = from.userFunctionNames;
    to.onUserFunction = from.onUserFunction;
    to.onEnterRect = from.onEnterRect;
}

ExpressionCheck checkExpression(const Report& report, const QString& source, ExpressionMode mode,
                                const ExpressionContext& context)
{
    ExpressionCheck out;
    try {
        if (mode == ExpressionMode::Expression) {
            // A blank expression is not parsed at all; scripts and texts are parsed even when
            // empty. The objects are built only so that a syntax error throws.
            if (!source.trimmed().isEmpty())
                Expression e(source);
        } else if (mode == ExpressionMode::Script) {
            Script s(source);
        } else {
            splitText(source);
        }
    } catch (const ExpressionError& e) {
        out.error = QString::fromUtf8(e.what());
        return out;
    }
    // The names are checked as the report checks its template: on the page the
    // expression belongs to, with one more band that holds just this expression.
    Report probe;
    shareData(report, probe);
    Template t;
    if (context.templ && context.page >= 0 && context.page < int(context.templ->pages.size())) {
        // The page under check comes first, because the extra band below is appended to the front
        // page.
        t.pages.push_back(context.templ->pages[size_t(context.page)]);
        // The other pages' scripts assign variables too.
        for (int p = 0; p < int(context.templ->pages.size()); ++p)
            if (p != context.page) {
                // The other pages keep their bands but lose their objects, so their scripts still
                // define variables while their objects add no problems of their own.
                TemplatePage scripts = context.templ->pages[size_t(p)];
                for (Band& b : scripts.bands)
                    b.objects.clear();
                t.pages.push_back(std::move(scripts));
            }
    } else {
        t.pages.emplace_back();
    }
    Band b;
    b.type = BandType::Title;
    b.name = kWhere;
    QString prefix = kWhere;
    if (mode == ExpressionMode::Expression) {
        // The source goes where the report would meet it: a print condition, a before-print
        // script, or the text of an object.
        b.printIf = source;
    } else if (mode == ExpressionMode::Script) {
        b.beforePrint = source;
        prefix += QStringLiteral(" (script)");
    } else {
        ReportObject o;
        o.name = kObject;
        o.text = source;
        b.objects.push_back(o);
        // In content mode the prefix becomes kWhere, then '.', then kObject, then ": ", so only
        // problems in this object's text are kept.
        prefix += QLatin1Char('.') + kObject;
    }
    prefix += QStringLiteral(": ");
    t.pages.front().bands.push_back(b);
    probe.setTemplate(std::move(t));
    // Each kept problem is reported without its prefix: a line reading prefix followed by X yields
    // X.
    for (const QString& p : probe.checkTemplate())
        if (p.startsWith(prefix))
            out.unknown << p.mid(prefix.size());
    return out;
}

bool acceptExpression(const Report& report, const QString& source, ExpressionMode mode, const ExpressionContext& context)
{
    // A syntax error gives a warning and refusal; unknown names need the user's Yes; otherwise the
    // source is accepted silently.
    const ExpressionCheck c = checkExpression(report, source, mode, context);
    if (!c.error.isEmpty()) {
        ui::showMessage(ui::MessageKind::Warning, QStringLiteral("L'espressione non è valida:\n") + c.error, ui::Ok);
        return false;
    }
    if (!c.unknown.isEmpty())
        return ui::showMessage(ui::MessageKind::Confirmation,
                               QStringLiteral("L'espressione usa nomi che il report non conosce:\n") +
                                   c.unknown.join(QLatin1Char('\n')) + QStringLiteral("\n\nUsarla comunque?"),
                               ui::Yes | ui::No) == ui::Yes;
    return true;
}

ExpressionDialog::ExpressionDialog(const Report& report, ExpressionMode mode, const QString& source,
                                   const ExpressionContext& context, QWidget* parent)
    : QDialog(parent), report_(report), mode_(mode), context_(context)
{
    setObjectName(QStringLiteral("EditorEspressioni"));
    setWindowTitle(mode == ExpressionMode::Expression ? QStringLiteral("Espressione")
                   : mode == ExpressionMode::Script   ? QStringLiteral("Script della banda")
                                                      : QStringLiteral("Testo dell'oggetto"));
    auto* column = new QVBoxLayout(this);

    auto* caption = new QLabel(mode == ExpressionMode::Expression ? QStringLiteral("Espressione:")
                               : mode == ExpressionMode::Script
                                   ? QStringLiteral("Script (assegnazioni nome := espressione, separate da ; o a capo):")
                                   : QStringLiteral("Testo (le espressioni tra [ e ]):"),
                               this);
    column->addWidget(caption);
    edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("edit"));
    edit->setPlainText(source);
    edit->setMinimumHeight(mode == ExpressionMode::Expression ? 70 : 120);
    // In script mode Tab is typed into the text; in the other modes it moves the focus.
    edit->setTabChangesFocus(mode != ExpressionMode::Script);
    column->addWidget(edit);
    esito = new QLabel(this);
    esito->setObjectName(QStringLiteral("esito"));
    esito->setWordWrap(true);
    column->addWidget(esito);

    auto* pickers = new QHBoxLayout;
    column->addLayout(pickers, 1);
    dati = new QTreeWidget(this);
    dati->setObjectName(QStringLiteral("dati"));
    dati->setHeaderHidden(true);
    for (const ReportDataSet& d : report.dataSets()) {
        auto* top = new QTreeWidgetItem(dati, {d.name});
        // Top items carry the data set name, but the double-click handler ignores items without a
        // parent, so only fields are inserted.
        top->setData(0, Qt::UserRole, d.name);
        const QStringList columns = d.dataset() ? d.dataset()->fieldNames() : QStringList();
        for (const QString& c : columns) {
            auto* item = new QTreeWidgetItem(top, {c});
            // A field is inserted as the data set name, a dot, then the column name in double
            // quotes.
            item->setData(0, Qt::UserRole, d.name + QStringLiteral(".\"") + c + QLatin1Char('"'));
        }
        // A data set with no columns, whether closed or without fields, gets a disabled
        // placeholder row so the tree shows why it is empty.
        if (columns.isEmpty()) {
            auto* item = new QTreeWidgetItem(top, {QStringLiteral("(tabella chiusa: colonne non disponibili)")});
            item->setDisabled(true);
        }
    }
    variabili = new QListWidget(this);
    variabili->setObjectName(QStringLiteral("variabili"));
    QStringList names = report.vars().names();
    // What the template's scripts assign is a variable too.
    if (context.templ)
        for (const TemplatePage& p : context.templ->pages)
            for (const Band& b : p.bands)
                for (const QString* src : {&b.beforePrint, &b.afterPrint}) {
                    try {
                        // Each parsable assignment in a before-print or after-print script adds
                        // its name, unless the list already has it in any letter case.
                        const Script script(*src);
                        for (const Script::Assignment& a : script.statements())
                            if (!names.contains(a.name, Qt::CaseInsensitive))
                                names << a.name;
                    } catch (const ExpressionError&) {
                        // a script that does not parse names nothing
                    }
                }
    for (const QString& v : names) {
        auto* item = new QListWidgetItem(v, variabili);
        item->setData(Qt::UserRole, v);
    }
    speciali = new QListWidget(this);
    speciali->setObjectName(QStringLiteral("speciali"));
    for (const Special& s : kSpecials) {
        auto* item = new QListWidgetItem(QString::fromLatin1(s.name), speciali);
        item->setToolTip(QString::fromUtf8(s.hint));
        item->setData(Qt::UserRole, QString::fromLatin1(s.name));
    }
    funzioni = new QListWidget(this);
    funzioni->setObjectName(QStringLiteral("funzioni"));
    QStringList functions = Report::builtinFunctions();
    functions += report.userFunctionNames;
    for (const QString& f : functions) {
        auto* item = new QListWidgetItem(signatureOf(f), funzioni);
        // The stored text ends in "()", so insert places the cursor between the parentheses.
        item->setData(Qt::UserRole, f + QStringLiteral("()"));
    }
    pickers->addWidget(group(this, QStringLiteral("Dati"), dati), 3);
    pickers->addWidget(group(this, QStringLiteral("Variabili"), variabili), 2);
    pickers->addWidget(group(this, QStringLiteral("Pagina e data"), speciali), 2);
    pickers->addWidget(group(this, QStringLiteral("Funzioni"), funzioni), 3);

    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    verificaButton = new QPushButton(QStringLiteral("Verifica"), this);
    verificaButton->setObjectName(QStringLiteral("verificaButton"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    annullaButton = new QPushButton(QStringLiteral("Annulla"), this);
    annullaButton->setObjectName(QStringLiteral("annullaButton"));
    // No button becomes the default when it takes focus.
    for (QPushButton* b : {verificaButton, okButton, annullaButton})
        b->setAutoDefault(false);
    buttons->addWidget(verificaButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(annullaButton);

    connect(dati, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only enabled child items, which are fields, are inserted.
        if (item && !item->isDisabled() && item->parent())
            insert(item->data(0, Qt::UserRole).toString());
    });
    for (QListWidget* list : {variabili, speciali, funzioni})
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { insert(item->data(Qt::UserRole).toString()); });
    ui::onClicked(verificaButton, [this] { verify(); });
    // OK runs this class's accept, which checks first; Annulla rejects directly.
    ui::onClicked(okButton, [this] { accept(); });
    connect(annullaButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(820, 480);
}

QString ExpressionDialog::source() const
{
    return edit->toPlainText();
}

void ExpressionDialog::insert(const QString& text)
{
    QString piece = text;
    if (mode_ == ExpressionMode::Content)
        piece = QLatin1Char('[') + piece + QLatin1Char(']');
    QTextCursor c = edit->textCursor();
    c.insertText(piece);
    // A function's arguments go between its parentheses.
    if (text.endsWith(QStringLiteral("()")))
        c.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, mode_ == ExpressionMode::Content ? 2 : 1);
    edit->setTextCursor(c);
    edit->setFocus();
}

bool ExpressionDialog::verify()
{
    const ExpressionCheck c = checkExpression(report_, source(), mode_, context_);
    if (!c.error.isEmpty())
        esito->setText(c.error);
    else if (!c.unknown.isEmpty())
        esito->setText(QStringLiteral("Nomi sconosciuti: ") + c.unknown.join(QStringLiteral("; ")));
    else
        esito->setText(QStringLiteral("L'espressione è corretta."));
    return c.sound();
}

void ExpressionDialog::accept()
{
    // The dialog stays open when the source is refused, so it can be corrected.
    if (acceptExpression(report_, source(), mode_, context_))
        QDialog::accept();
}

} // namespace report
