/*
 * Shows the designer's property table and writes edits back to the document. rebuild binds the
 * rows of the current scope (report, page, one band, or the selected objects) to that scope's
 * property table, makes one editing widget per row, and fills it through refresh. A widget sends a
 * value through commit, which checks it, builds a changed copy of the template and hands that to
 * the document as one undo step. The document's changed signal then re-reads every row.
 * generation_ and the row index captured by each widget keep a widget from writing into rows made
 * after it.
 */
#include "platform/report/designer_property_editor.h"

#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/handler.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace report {

namespace {

// A row of the table, bound to the elements selected when it was built.
struct Binding {
    // The template file's attribute name; it also names the editing widget ("prop_" plus this),
    // and rowOf, valueOf and setValue look rows up by it.
    QString attribute;
    QString caption;
    PropertyKind kind = PropertyKind::Text;
    std::vector<PropertyChoice> choices;
    // True only when at least one element is picked and every picked element has the attribute;
    // refresh hides the row otherwise.
    std::function<bool()> applies;
    // The value shared by all picked elements, or nullopt when they differ or none is picked.
    std::function<std::optional<QString>()> value;
    // The template with the value set on every element; throws PropertyError.
    std::function<Template(const QString&)> changed;
};

// pick: the elements of a template that the rows edit. It reads the document's
// template too, through the same function (nothing is changed there).
template <class T>
std::vector<Binding> bindRows(const DesignerDocument& doc, const std::vector<Property<T>>& rows,
                          std::function<std::vector<T*>(Template&)> pick)
{
    // Each Binding reads the document afresh on every call instead of caching elements, so the
    // same rows stay valid across edits and undo until the selection changes and rebuild runs.
    std::vector<Binding> out;
    for (const Property<T>& row : rows) {
        // Points into the property table passed in; the lambdas below keep this pointer, so that
        // table must outlive the rows.
        const Property<T>* r = &row;
        Binding b;
        b.attribute = row.attribute;
        b.caption = row.caption;
        b.kind = row.kind;
        b.choices = row.choices;
        // Picks from the document's live template. The lambdas that use it only read through the
        // pointers.
        auto elements = [&doc, pick] { return pick(const_cast<Template&>(doc.templ())); };
        b.applies = [elements, r] {
            const std::vector<T*> els = elements();
            return !els.empty() && std::all_of(els.begin(), els.end(), [&](T* e) { return r->appliesTo(*e); });
        };
        // Example: two objects whose width reads "12.5" and "10" give nullopt, and the editor
        // shows "(valori diversi)"; both "12.5" gives "12.5".
        b.value = [elements, r]() -> std::optional<QString> {
            std::optional<QString> v;
            for (T* e : elements()) {
                const QString s = r->get(*e);
                if (v && *v != s)
                    return std::nullopt;
                v = s;
            }
            return v;
        };
        // Sets the value on a copy, so a PropertyError thrown by the second of three elements
        // leaves the document untouched. The copy goes to the document only in commit or
        // editExpression.
        b.changed = [&doc, pick, r](const QString& v) {
            Template t = doc.templ();
            for (T* e : pick(t))
                r->set(*e, v);
            return t;
        };
        out.push_back(std::move(b));
    }
    return out;
}

// The check an expression, a text or a script of a row gets before it is taken.
std::optional<ExpressionMode> modeOf(PropertyKind k)
{
    // Only these three kinds get an expression check before they are taken; every other kind gets
    // nullopt and is checked only by its row's setter.
    switch (k) {
    case PropertyKind::Expression: return ExpressionMode::Expression;
    case PropertyKind::Content: return ExpressionMode::Content;
    case PropertyKind::Script: return ExpressionMode::Script;
    default: return std::nullopt;
    }
}

QString shown(const Binding& b, const QString& value)
{
    // Numbers are shown with the decimal comma: "12.5" shows as "12,5". The line edit compares its
    // text against this form, so leaving an unchanged number box sends nothing.
    return b.kind == PropertyKind::Number ? QString(value).replace(QLatin1Char('.'), QLatin1Char(',')) : value;
}

QToolButton* dotsButton(QWidget* parent, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("dots"));
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    return b;
}

} // namespace

// Held through unique_ptr in rows_, so the &row captured by the show lambdas stays valid while
// rows_ grows.
struct PropertyEditor::Row {
    Binding b;
    QWidget* editor = nullptr;
    std::function<void(const std::optional<QString>&)> show;
    // The value last shown, in the file's notation; commit and the widgets compare against it to
    // skip unchanged input.
    std::optional<QString> current;
};

PropertyEditor::PropertyEditor(DesignerDocument& doc, const Report& report, QWidget* parent)
    : QTableWidget(parent), doc_(doc), report_(report)
{
    setObjectName(QStringLiteral("Proprieta"));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Proprietà"), QStringLiteral("Valore")});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // A new selection changes which rows exist. A document change only changes their values, so
    // refresh is enough then.
    connect(&doc_, &DesignerDocument::selectionChanged, this, [this] { rebuild(); });
    connect(&doc_, &DesignerDocument::changed, this, [this] { refresh(); });
    rebuild();
}

PropertyEditor::~PropertyEditor() = default;

void PropertyEditor::rebuild()
{
    // Old widgets may still fire signals, for example editingFinished while they are being
    // destroyed. Their captured generation no longer matches, so they send nothing.
    ++generation_;
    setRowCount(0);
    rows_.clear();
    std::vector<Binding> bindings;
    const int page = doc_.pageIndex();
    switch (doc_.scope()) {
    case DesignerDocument::Scope::Report:
        // The report scope has exactly one element, the template itself.
        bindings = bindRows<Template>(doc_, reportProperties(), [](Template& t) { return std::vector<Template*>{&t}; });
        break;
    case DesignerDocument::Scope::Page:
        bindings = bindRows<TemplatePage>(doc_, pageProperties(), [page](Template& t) {
            return std::vector<TemplatePage*>{&t.pages[size_t(page)]};
        });
        break;
    case DesignerDocument::Scope::Elements: {
        const std::vector<ElementRef> sel = doc_.selection();
        if (sel.empty())
            break;
        if (sel.front().isObject()) {
            // The first selected element decides the kind. Each object reference is range-checked
            // against the band, so a reference past the end is left out instead of being read.
            bindings = bindRows<ReportObject>(doc_, objectProperties(), [page, sel](Template& t) {
                std::vector<ReportObject*> out;
                for (const ElementRef& e : sel) {
                    auto& bands = t.pages[size_t(page)].bands;
                    if (e.band < int(bands.size()) && e.object < int(bands[size_t(e.band)].objects.size()))
                        out.push_back(&bands[size_t(e.band)].objects[size_t(e.object)]);
                }
                return out;
            });
        } else {
            // Only the first selected band is edited, even when more are selected.
            const int band = sel.front().band;
            bindings = bindRows<Band>(doc_, bandProperties(), [page, band](Template& t) {
                auto& bands = t.pages[size_t(page)].bands;
                return band < int(bands.size()) ? std::vector<Band*>{&bands[size_t(band)]} : std::vector<Band*>{};
            });
        }
        break;
    }
    }
    setRowCount(int(bindings.size()));
    for (size_t i = 0; i < bindings.size(); ++i) {
        auto row = std::make_unique<Row>();
        row->b = std::move(bindings[i]);
        auto* caption = new QTableWidgetItem(row->b.caption);
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setToolTip(row->b.attribute);
        setItem(int(i), 0, caption);
        // The row is pushed before makeEditor, which takes its index as rows_.size() - 1.
        rows_.push_back(std::move(row));
        QWidget* editor = makeEditor(*rows_.back());
        editor->setObjectName(QStringLiteral("prop_") + rows_.back()->b.attribute);
        rows_.back()->editor = editor;
        setCellWidget(int(i), 1, editor);
    }
    // Fills every widget and hides rows that do not apply to what is picked.
    refresh();
}

void PropertyEditor::refresh()
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& r = *rows_[i];
        const bool applies = r.b.applies();
        setRowHidden(int(i), !applies);
        if (!applies)
            continue;
        r.current = r.b.value();
        r.show(r.current);
    }
}

void PropertyEditor::commit(Row& row, const QString& value)
{
    // An unchanged value makes no undo step and shows no message.
    if (row.current && *row.current == value)
        return;
    const std::optional<ExpressionMode> mode = modeOf(row.b.kind);
    // A refused expression sends nothing to the document; refresh puts the stored value back into
    // the widget.
    if (mode && !acceptExpression(report_, value, *mode, {&doc_.templ(), doc_.pageIndex()})) {
        refresh();
        return;
    }
    Template changed;
    try {
        changed = row.b.changed(value);
    } catch (const PropertyError& e) {
        ui::showMessage(ui::MessageKind::Warning, QString::fromUtf8(e.what()), ui::Ok);
        refresh();
        return;
    }
    // The undo step is named after the row: caption "Altezza" gives "Modifica altezza".
    doc_.apply(QStringLiteral("Modifica %1").arg(row.b.caption.toLower()), [&](Template& t) { t = std::move(changed); });
    // Also shows the value as the file writes it (for example a number normalised by the setter).
    refresh();
}

QWidget* PropertyEditor::makeEditor(Row& row)
{
    const int gen = generation_;
    // The row being made is the last one pushed.
    const size_t index = rows_.size() - 1;
    // What a widget commits goes to its row only while the rows are the ones it was made for.
    auto send = [this, gen, index](const QString& value) {
        // Drops values from widgets of an earlier rebuild, or whose row index is no longer in
        // rows_.
        if (gen != generation_ || index >= rows_.size())
            return;
        ui::runHandler([&] { commit(*rows_[index], value); });
    };
    auto lineEdit = [&](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        connect(e, &QLineEdit::editingFinished, this, [this, e, send, gen, index] {
            // A read-only box holds a multi-line text joined for display; its text is never sent.
            if (gen != generation_ || e->isReadOnly())
                return;
            const Row& r = *rows_[index];
            // Only what the user changed is taken.
            if (r.current && shown(r.b, *r.current) == e->text())
                return;
            // Leaving an empty box that showed "(valori diversi)" keeps the differing values
            // instead of clearing them all.
            if (!r.current && e->text().isEmpty())
                return;
            send(e->text());
        });
        return e;
    };
    switch (row.b.kind) {
    case PropertyKind::Text:
    case PropertyKind::Number: {
        QLineEdit* e = lineEdit(this);
        row.show = [e, &row](const std::optional<QString>& v) {
            // Blocking signals keeps setText from counting as a user edit.
            const QSignalBlocker block(e);
            e->setText(v ? shown(row.b, *v) : QString());
            e->setPlaceholderText(v ? QString() : QStringLiteral("(valori diversi)"));
        };
        return e;
    }
    case PropertyKind::Flag: {
        // The box at the left of its cell, as large as it looks.
        auto* cell = new QWidget(this);
        auto* l = new QHBoxLayout(cell);
        l->setContentsMargins(4, 0, 0, 0);
        auto* c = new QCheckBox(cell);
        c->setObjectName(QStringLiteral("casella"));
        l->addWidget(c);
        l->addStretch(1);
        connect(c, &QCheckBox::clicked, this, [send](bool on) { send(on ? QStringLiteral("1") : QStringLiteral("0")); });
        row.show = [c](const std::optional<QString>& v) {
            const QSignalBlocker block(c);
            // Differing values show the partial state; the first click then sends "1" or "0" for
            // all elements.
            c->setTristate(!v);
            c->setCheckState(!v ? Qt::PartiallyChecked : *v == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        };
        return cell;
    }
    case PropertyKind::Choice: {
        auto* c = new QComboBox(this);
        for (const PropertyChoice& ch : row.b.choices)
            c->addItem(ch.caption, ch.value);
        // activated fires only on a user's choice, so the programmatic index change in show sends
        // nothing.
        connect(c, &QComboBox::activated, this, [c, send](int i) { send(c->itemData(i).toString()); });
        row.show = [c](const std::optional<QString>& v) {
            const QSignalBlocker block(c);
            // A value that is not among the choices leaves the box empty (findData gives -1).
            c->setCurrentIndex(v ? c->findData(*v) : -1);
        };
        return c;
    }
    case PropertyKind::DataSet:
    case PropertyKind::FontFamily: {
        auto* c = new QComboBox(this);
        c->setEditable(true);
        // Typed names are not added to the list; the text is sent as typed and checked by the
        // row's setter.
        c->setInsertPolicy(QComboBox::NoInsert);
        if (row.b.kind == PropertyKind::DataSet) {
            for (const ReportDataSet& d : report_.dataSets())
                c->addItem(d.name);
        } else {
            c->addItems(QFontDatabase::families());
        }
        connect(c, &QComboBox::activated, this, [c, send](int i) { send(c->itemText(i)); });
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c, send, gen, index] {
            // Sends the typed text only when it differs from the stored value.
            if (gen == generation_ && rows_[index]->current != c->currentText())
                send(c->currentText());
        });
        row.show = [c](const std::optional<QString>& v) {
            const QSignalBlocker block(c);
            // Differing values show as empty text.
            c->setEditText(v.value_or(QString()));
        };
        return c;
    }
    case PropertyKind::Frame: {
        auto* box = new QWidget(this);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(2, 0, 2, 0);
        struct Side {
            char letter;
            const char* caption;
            const char* hint;
        };
        static const Side sides[] = {
            {'l', "Sx", "Sinistra"}, {'t', "Su", "Sopra"}, {'r', "Dx", "Destra"}, {'b', "Giù", "Sotto"}};
        std::vector<QCheckBox*> boxes;
        for (const Side& s : sides) {
            auto* c = new QCheckBox(QString::fromUtf8(s.caption), box);
            c->setObjectName(QStringLiteral("lato_") + QLatin1Char(s.letter));
            c->setToolTip(QString::fromUtf8(s.hint));
            l->addWidget(c);
            boxes.push_back(c);
        }
        l->addStretch(1);
        for (QCheckBox* c : boxes)
            connect(c, &QCheckBox::clicked, this, [boxes, send] {
                QString v;
                for (size_t i = 0; i < boxes.size(); ++i)
                    if (boxes[i]->isChecked())
                        v += QLatin1Char(sides[i].letter);
                send(v);
            });
        row.show = [boxes](const std::optional<QString>& v) {
            for (size_t i = 0; i < boxes.size(); ++i) {
                const QSignalBlocker block(boxes[i]);
                // Differing values show all four sides unticked.
                boxes[i]->setChecked(v && v->contains(QLatin1Char(sides[i].letter)));
            }
        };
        return box;
    }
    case PropertyKind::Color:
    case PropertyKind::Expression:
    case PropertyKind::Content:
    case PropertyKind::Script: {
        auto* box = new QWidget(this);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        QLineEdit* e = lineEdit(box);
        e->setObjectName(QStringLiteral("valore"));
        l->addWidget(e, 1);
        const PropertyKind kind = row.b.kind;
        QToolButton* dots = dotsButton(box, kind == PropertyKind::Color ? QStringLiteral("Scegli il colore")
                                                                         : kind == PropertyKind::Script
                                                                             ? QStringLiteral("Apri l'editor dello script")
                                                                             : QStringLiteral("Apri l'editor delle espressioni"));
        l->addWidget(dots);
        connect(dots, &QToolButton::clicked, this, [this, gen, index, kind] {
            if (gen != generation_)
                return;
            ui::runHandler([&] {
                if (kind == PropertyKind::Color)
                    editColor(*rows_[index]);
                else
                    editExpression(*rows_[index], *modeOf(kind));
            });
        });
        row.show = [e](const std::optional<QString>& v) {
            const QSignalBlocker block(e);
            // Text on several lines is edited in its own window.
            const bool lines = v && v->contains(QLatin1Char('\n'));
            e->setReadOnly(lines);
            // Example: "a\nb" shows as "a | b" in a read-only box and is changed only through the
            // button.
            e->setText(v ? (lines ? QString(*v).replace(QLatin1Char('\n'), QStringLiteral(" | ")) : *v) : QString());
            e->setPlaceholderText(v ? QString() : QStringLiteral("(valori diversi)"));
            e->setToolTip(lines ? QStringLiteral("Testo su più righe: si modifica con il pulsante ...") : QString());
        };
        return box;
    }
    }
    // An empty cell for a kind that none of the cases above handles.
    return new QWidget(this);
}

bool PropertyEditor::editExpression(Row& row, ExpressionMode mode)
{
    // The dialog starts from the stored value, or empty text when the elements differ.
    ExpressionDialog dlg(report_, mode, row.current.value_or(QString()), {&doc_.templ(), doc_.pageIndex()}, this);
    if (ui::execModal(dlg) != QDialog::Accepted)
        return false;
    // The window checked it already.
    const QString value = dlg.source();
    // Unchanged text counts as success without an undo step.
    if (row.current && *row.current == value)
        return true;
    Template changed;
    try {
        changed = row.b.changed(value);
    } catch (const PropertyError& e) {
        ui::showMessage(ui::MessageKind::Warning, QString::fromUtf8(e.what()), ui::Ok);
        // No refresh is needed here: nothing was written, and the line edit still shows the stored
        // value.
        return false;
    }
    doc_.apply(QStringLiteral("Modifica %1").arg(row.b.caption.toLower()), [&](Template& t) { t = std::move(changed); });
    return true;
}

bool PropertyEditor::editColor(Row& row)
{
    QColorDialog dlg(QColor::fromString(row.current.value_or(QString())), this);
    dlg.setObjectName(QStringLiteral("Colore"));
    dlg.setWindowTitle(QStringLiteral("Scegli il colore"));
    if (ui::execModal(dlg) != QDialog::Accepted)
        return false;
    // name() gives "#rrggbb", the form the file writes. commit skips it when the colour did not
    // change.
    commit(row, dlg.currentColor().name());
    return true;
}

int PropertyEditor::rowOf(const QString& attribute) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->b.attribute == attribute)
            return isRowHidden(int(i)) ? -1 : int(i);
    return -1;
}

QWidget* PropertyEditor::editorOf(const QString& attribute) const
{
    const int r = rowOf(attribute);
    return r < 0 ? nullptr : rows_[size_t(r)]->editor;
}

std::optional<QString> PropertyEditor::valueOf(const QString& attribute) const
{
    const int r = rowOf(attribute);
    // Read from the document now, not from the cached value of the last refresh.
    return r < 0 ? std::nullopt : rows_[size_t(r)]->b.value();
}

bool PropertyEditor::setValue(const QString& attribute, const QString& value)
{
    const int r = rowOf(attribute);
    if (r < 0)
        return false;
    // commit reports nothing itself, so a change is detected by comparing the serialized document
    // before and after.
    const QByteArray before = doc_.bytes();
    commit(*rows_[size_t(r)], value);
    // True when the document changed, or when it already held that value (commit skipped it).
    // False when a check or the setter refused it.
    return doc_.bytes() != before || rows_[size_t(r)]->b.value() == value;
}

} // namespace report
