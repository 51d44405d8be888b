/*
 * Builds the tables of editable properties that the designer shows for the report, a page, a band
 * and an object. Each row is a Property with a file attribute, a caption, a kind and get/set
 * functions that turn the element's member into text and back. A setter that refuses a value
 * throws PropertyError, usually with the caption in front, and leaves the element unchanged. An
 * optional applies predicate limits a row to the elements it fits, so font rows are limited to
 * text objects. Each table is static and built on its first call. Numbers are written in the C
 * locale, shown with a decimal comma, and read with either separator.
 */
#include "platform/report/designer_properties.h"

#include <QColor>
#include <QLocale>


namespace report {

namespace {

// Throws the problem, when there is one, as the designer tells it.
void refuse(const QString& problem, const QString& what = {})
{
    // An empty problem means the value is taken; otherwise, when what is given, the message reads
    // "what: problem".
    if (!problem.isEmpty())
        throw PropertyError(what.isEmpty() ? problem : what + QStringLiteral(": ") + problem);
}

// ---- makers of rows: an accessor gives the element's member to read and write

template <class T, class Access>
Property<T> textRow(const char* attribute, const char* caption, Access access,
                    PropertyKind kind = PropertyKind::Text)
{
    Property<T> p;
    p.attribute = QString::fromLatin1(attribute);
    p.caption = QString::fromUtf8(caption);
    p.kind = kind;
    // get receives a const element while the accessor needs a mutable reference, so the const is
    // cast away; get only reads through it.
    p.get = [access](const T& e) { return access(const_cast<T&>(e)); };
    // Text is stored as given, with no trimming and no check.
    p.set = [access](T& e, const QString& v) { access(e) = v; };
    return p;
}

// check: throws PropertyError when the element cannot take the value.
template <class T, class Access>
Property<T> numberRow(const char* attribute, const char* caption, Access access,
                      std::function<void(const T&, double)> check = {})
{
    Property<T> p;
    p.attribute = QString::fromLatin1(attribute);
    p.caption = QString::fromUtf8(caption);
    p.kind = PropertyKind::Number;
    // fileNumber writes the shortest C-locale form, so 12.5 is written as "12.5" and reads back as
    // the same value.
    p.get = [access](const T& e) { return fileNumber(access(const_cast<T&>(e))); };
    // The caption is captured for the error messages; the check sees the element before the change
    // together with the new value.
    p.set = [access, check, what = p.caption](T& e, const QString& v) {
        // readNumber throws on text that is not a number, before the check or the store can run.
        const double d = readNumber(v, what);
        if (check)
            check(e, d);
        access(e) = d;
    };
    return p;
}

// A whole number of at least min.
template <class T, class Access>
Property<T> countRow(const char* attribute, const char* caption, Access access, int min)
{
    Property<T> p;
    p.attribute = QString::fromLatin1(attribute);
    p.caption = QString::fromUtf8(caption);
    p.kind = PropertyKind::Number;
    p.get = [access](const T& e) { return QString::number(access(const_cast<T&>(e))); };
    p.set = [access, min, what = p.caption](T& e, const QString& v) {
        const double d = readNumber(v, what);
        // A non-empty problem from depthProblem refuses the value before it is stored.
        refuse(depthProblem(d, min), what);
        // int(d) truncates toward zero, so 2.7 would be stored as 2 if depthProblem lets it
        // through.
        access(e) = int(d);
    };
    return p;
}

// Writes "1" or "0"; on reading only the exact text "1" is true, so "true" or " 1" gives false.
template <class T, class Access>
Property<T> flagRow(const char* attribute, const char* caption, Access access)
{
    Property<T> p;
    p.attribute = QString::fromLatin1(attribute);
    p.caption = QString::fromUtf8(caption);
    p.kind = PropertyKind::Flag;
    p.get = [access](const T& e) { return access(const_cast<T&>(e)) ? QStringLiteral("1") : QStringLiteral("0"); };
    p.set = [access](T& e, const QString& v) { access(e) = v == QLatin1String("1"); };
    return p;
}

// An enumeration written as one word of the file.
template <class T, class E, class Access>
Property<T> choiceRow(const char* attribute, const char* caption, Access access,
                      std::vector<std::tuple<E, const char*, QString>> values)
{
    Property<T> p;
    p.attribute = QString::fromLatin1(attribute);
    p.caption = QString::fromUtf8(caption);
    p.kind = PropertyKind::Choice;
    // The file word becomes the choice value and the shown text its caption, in the order given.
    for (const auto& [e, value, shown] : values)
        p.choices.push_back({QString::fromLatin1(value), shown});
    // A member value missing from the list is written as an empty text.
    p.get = [access, values](const T& el) {
        for (const auto& [e, value, shown] : values)
            if (access(const_cast<T&>(el)) == e)
                return QString::fromLatin1(value);
        return QString();
    };
    // Words are compared exactly, case included; an unknown word throws with the caption and
    // leaves the member as it was.
    p.set = [access, values, what = p.caption](T& el, const QString& v) {
        for (const auto& [e, value, shown] : values)
            if (v == QLatin1String(value)) {
                access(el) = e;
                return;
            }
        throw PropertyError(QStringLiteral("%1: valore \"%2\" non previsto").arg(what, v));
    };
    return p;
}

// noneAllowed: an empty value means no colour (an invalid QColor).
template <class T, class Access>
Property<T> colorRow(const char* attribute, const char* caption, Access access, bool noneAllowed)
{
    Property<T> p;
    p.attribute = QString::fromLatin1(attribute);
    p.caption = QString::fromUtf8(caption);
    p.kind = PropertyKind::Color;
    p.get = [access](const T& e) {
        const QColor& c = access(const_cast<T&>(e));
        // An opaque colour is written as #rrggbb, a translucent one as #aarrggbb, and no colour as
        // an empty text.
        return c.isValid() ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString();
    };
    p.set = [access, noneAllowed, what = p.caption](T& e, const QString& v) {
        const QString s = v.trimmed();
        // Empty text clears the colour only when that is allowed; otherwise it goes on to
        // fromString and is refused as invalid.
        if (s.isEmpty() && noneAllowed) {
            access(e) = QColor();
            return;
        }
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            throw PropertyError(QStringLiteral("%1: colore \"%2\" non valido").arg(what, v));
        access(e) = c;
    };
    return p;
}

template <class T>
Property<T> when(Property<T> p, std::function<bool(const T&)> applies)
{
    // The predicate says for which elements the row is offered.
    p.applies = std::move(applies);
    return p;
}

bool isText(const ReportObject& o)
{
    return o.kind == ObjectKind::Text;
}

// ---- paper: the model keeps the sizes as printed, orientation applied

const char* const kPapers[] = {"A3", "A4", "A5", "Letter", "Legal"};

QString paperOf(const TemplatePage& p)
{
    // The model keeps printed sizes, so a landscape page's sides are turned back upright before
    // they are compared with each named paper. A size that matches none, or that matches only when
    // turned the other way, gives the empty custom choice. The comparison is exact on doubles.
    const double w = p.landscape ? p.height : p.width, h = p.landscape ? p.width : p.height;
    for (const char* name : kPapers) {
        double pw = 0, ph = 0;
        // The result of paperSize is not checked; for a name it does not know, pw and ph stay 0.
        paperSize(QString::fromLatin1(name), pw, ph);
        if (pw == w && ph == h)
            return QString::fromLatin1(name);
    }
    return QString();
}

} // namespace

void checkPage(const TemplatePage& p)
{
    // Throws the pageProblem message as it is, with no caption in front.
    refuse(pageProblem(p));
}

namespace {

// A page member changed only when the page still has room inside its margins.
template <class Access>
Property<TemplatePage> pageNumberRow(const char* attribute, const char* caption, Access access)
{
    // The new value is applied to a copy and the whole page checked, so a margin that leaves the
    // page no room is refused before the real page changes.
    return numberRow<TemplatePage>(attribute, caption, access, [access](const TemplatePage& p, double v) {
        TemplatePage after = p;
        access(after) = v;
        checkPage(after);
    });
}

} // namespace

QString fileNumber(double v)
{
    // 10 is written as "10" and 0.1 as "0.1", whatever the user's locale.
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

QString shownNumber(double v)
{
    // Only the decimal point is swapped, so 12.5 is shown as "12,5".
    return fileNumber(v).replace(QLatin1Char('.'), QLatin1Char(','));
}

double readNumber(const QString& text, const QString& what)
{
    QString s = text.trimmed();
    // Either separator is accepted: "12,5" and "12.5" both give 12.5. The error quotes the trimmed
    // text as the user typed it.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> v = numberOf(s);
    if (!v)
        throw PropertyError(QStringLiteral("%1: \"%2\" non è un numero").arg(what, text.trimmed()));
    return *v;
}

const std::vector<BandKind>& bandKinds()
{
    // The order of this list is the order of the choices in the band type row.
    static const std::vector<BandKind> kinds = {
        {BandType::Title, QStringLiteral("Titolo del report")},
        {BandType::PageHeader, QStringLiteral("Intestazione di pagina")},
        {BandType::PageFooter, QStringLiteral("Piè di pagina")},
        {BandType::MasterHeader, QStringLiteral("Intestazione master")},
        {BandType::MasterData, QStringLiteral("Dati master")},
        {BandType::MasterFooter, QStringLiteral("Piè master")},
        {BandType::DetailHeader, QStringLiteral("Intestazione dettaglio")},
        {BandType::DetailData, QStringLiteral("Dati dettaglio")},
        {BandType::DetailFooter, QStringLiteral("Piè dettaglio")},
        {BandType::GroupHeader, QStringLiteral("Intestazione di gruppo")},
        {BandType::GroupFooter, QStringLiteral("Piè di gruppo")},
        {BandType::Summary, QStringLiteral("Riepilogo")},
    };
    return kinds;
}

QString bandCaption(BandType t)
{
    for (const BandKind& k : bandKinds())
        if (k.type == t)
            return k.caption;
    // A type missing from the list falls back to its file word.
    return QString::fromLatin1(bandTypeName(t));
}

bool isDataBand(BandType t)
{
    return t == BandType::MasterData || t == BandType::DetailData;
}

const std::vector<ObjectKindName>& objectKinds()
{
    static const std::vector<ObjectKindName> kinds = {
        {ObjectKind::Text, QStringLiteral("Testo"), QStringLiteral("Testo")},
        {ObjectKind::Line, QStringLiteral("Linea"), QStringLiteral("Linea")},
        {ObjectKind::Rectangle, QStringLiteral("Rettangolo"), QStringLiteral("Rettangolo")},
        {ObjectKind::RoundRect, QStringLiteral("Rettangolo arrotondato"), QStringLiteral("Arrotondato")},
        {ObjectKind::Ellipse, QStringLiteral("Ellisse"), QStringLiteral("Ellisse")},
    };
    return kinds;
}

QString objectCaption(ObjectKind k)
{
    for (const ObjectKindName& n : objectKinds())
        if (n.kind == k)
            return n.caption;
    // A kind missing from the list gives an empty caption.
    return QString();
}

const std::vector<Property<Template>>& reportProperties()
{
    // The report offers a single row, its title.
    static const std::vector<Property<Template>> rows = {
        textRow<Template>("title", "Titolo", [](Template& t) -> QString& { return t.title; }),
    };
    return rows;
}

const std::vector<Property<TemplatePage>>& pageProperties()
{
    using P = TemplatePage;
    // Built once by a lambda that is called at once; the paper row is written out by hand because
    // its get and set go through paper sizes.
    static const std::vector<Property<P>> rows = [] {
        std::vector<Property<P>> r;
        Property<P> paper;
        paper.attribute = QStringLiteral("paper");
        paper.caption = QStringLiteral("Formato carta");
        paper.kind = PropertyKind::Choice;
        for (const char* name : kPapers)
            paper.choices.push_back({QString::fromLatin1(name), QString::fromLatin1(name)});
        // The last choice, with an empty value, stands for a custom size, matching the empty text
        // that paperOf gives for a size it does not recognise.
        paper.choices.push_back({QString(), QStringLiteral("Personalizzato")});
        paper.get = paperOf;
        paper.set = [](P& p, const QString& v) {
            double w = 0, h = 0;
            // Choosing custom changes nothing: the current width and height stay.
            if (v.isEmpty())
                return; // a size of its own: width and height say it
            if (!paperSize(v, w, h))
                throw PropertyError(QStringLiteral("Formato carta \"%1\" sconosciuto").arg(v));
            P after = p;
            // The named paper's upright sides are turned to the page's current orientation, and
            // the whole page is checked on a copy before it is replaced.
            after.width = after.landscape ? h : w;
            after.height = after.landscape ? w : h;
            checkPage(after);
            p = std::move(after);
        };
        r.push_back(paper);
        r.push_back(pageNumberRow("width", "Larghezza (mm)", [](P& p) -> double& { return p.width; }));
        r.push_back(pageNumberRow("height", "Altezza (mm)", [](P& p) -> double& { return p.height; }));
        Property<P> orientation = choiceRow<P, bool>("orientation", "Orientamento", [](P& p) -> bool& { return p.landscape; },
                                                     {{false, "portrait", "Verticale"}, {true, "landscape", "Orizzontale"}});
        // Turning the sheet swaps its sides.
        orientation.set = [set = orientation.set](P& p, const QString& v) {
            // The choice setter runs on a copy; the sides are swapped only when the flag actually
            // changes, so setting landscape on a landscape page leaves them alone.
            P after = p;
            set(after, v);
            if (after.landscape != p.landscape)
                std::swap(after.width, after.height);
            // The turned page must still have room inside its margins, or it is refused.
            checkPage(after);
            p = std::move(after);
        };
        r.push_back(orientation);
        r.push_back(pageNumberRow("margin-left", "Margine sinistro (mm)", [](P& p) -> double& { return p.marginLeft; }));
        r.push_back(pageNumberRow("margin-top", "Margine superiore (mm)", [](P& p) -> double& { return p.marginTop; }));
        r.push_back(pageNumberRow("margin-right", "Margine destro (mm)", [](P& p) -> double& { return p.marginRight; }));
        r.push_back(pageNumberRow("margin-bottom", "Margine inferiore (mm)", [](P& p) -> double& { return p.marginBottom; }));
        return r;
    }();
    return rows;
}

const std::vector<Property<Band>>& bandProperties()
{
    using B = Band;
    static const std::vector<Property<B>> rows = [] {
        std::vector<Property<B>> r;
        // The type choices follow bandKinds, each with bandTypeName as its file word.
        std::vector<std::tuple<BandType, const char*, QString>> types;
        for (const BandKind& k : bandKinds())
            types.emplace_back(k.type, bandTypeName(k.type), k.caption);
        auto isGroupHeader = [](const B& b) { return b.type == BandType::GroupHeader; };
        auto isDetail = [](const B& b) {
            return b.type == BandType::DetailHeader || b.type == BandType::DetailData || b.type == BandType::DetailFooter;
        };
        Property<B> type = choiceRow<B, BandType>("type", "Tipo", [](B& b) -> BandType& { return b.type; }, types);
        // A master band lies at depth 0, a detail band at 1 or below.
        type.set = [set = type.set, isDetail](B& b, const QString& v) {
            set(b, v);
            // After a type change a detail band keeps a depth of 1 or more and is raised to 1 from
            // 0; another band for which isLevelBand holds is reset to 0; any other band keeps its
            // depth.
            if (isDetail(b))
                b.depth = std::max(b.depth, 1);
            else if (b.isLevelBand())
                b.depth = 0;
        };
        r.push_back(type);
        r.push_back(textRow<B>("name", "Nome", [](B& b) -> QString& { return b.name; }));
        // The new height is refused when bandHeightProblem reports a problem.
        r.push_back(numberRow<B>("height", "Altezza (mm)", [](B& b) -> double& { return b.height; },
                                 [](const B&, double v) { refuse(bandHeightProblem(v)); }));
        // The data set row is offered only to bands for which isData holds.
        r.push_back(when<B>(textRow<B>("dataset", "Dataset", [](B& b) -> QString& { return b.dataSet; }, PropertyKind::DataSet),
                            [](const B& b) { return b.isData(); }));
        // The depth row and the level row below both write depth: detail bands take it with a
        // minimum of 1, group bands with a minimum of 0.
        r.push_back(when<B>(countRow<B>("depth", "Profondità del dettaglio", [](B& b) -> int& { return b.depth; }, 1),
                            isDetail));
        Property<B> condition =
            textRow<B>("condition", "Condizione", [](B& b) -> QString& { return b.condition; }, PropertyKind::Expression);
        condition.set = [](B& b, const QString& v) {
            // Blank text is refused for a group band; the condition itself is stored as typed,
            // untrimmed.
            if (v.trimmed().isEmpty())
                throw PropertyError(QStringLiteral("Una banda di gruppo ha bisogno della sua condizione"));
            b.condition = v;
        };
        r.push_back(when<B>(condition, isGroupHeader));
        r.push_back(when<B>(countRow<B>("level", "Profondità delle righe (0: master)", [](B& b) -> int& { return b.depth; }, 0),
                            [](const B& b) { return b.isGroup(); }));
        r.push_back(when<B>(flagRow<B>("new-page", "Ogni gruppo su una pagina nuova", [](B& b) -> bool& { return b.newPage; }),
                            isGroupHeader));
        r.push_back(when<B>(flagRow<B>("repeat", "Ripetuta sulle pagine seguenti", [](B& b) -> bool& { return b.repeat; }),
                            [](const B& b) {
                                return b.type == BandType::GroupHeader || b.type == BandType::MasterHeader ||
                                       b.type == BandType::DetailHeader || b.isData();
                            }));
        r.push_back(when<B>(flagRow<B>("keep-together", "Riga tenuta insieme ai suoi dettagli",
                                       [](B& b) -> bool& { return b.keepTogether; }),
                            [](const B& b) { return b.isData(); }));
        r.push_back(when<B>(flagRow<B>("print-empty", "Stampata anche senza righe di dettaglio",
                                       [](B& b) -> bool& { return b.printEmpty; }),
                            [](const B& b) { return b.type == BandType::DetailHeader || b.type == BandType::DetailFooter; }));
        r.push_back(when<B>(flagRow<B>("first-page", "Anche sulla prima pagina", [](B& b) -> bool& { return b.onFirstPage; }),
                            [](const B& b) { return b.type == BandType::PageHeader || b.type == BandType::PageFooter; }));
        // Print-if and the two scripts are offered on every band, whatever its type.
        r.push_back(textRow<B>("print-if", "Stampa se", [](B& b) -> QString& { return b.printIf; }, PropertyKind::Expression));
        r.push_back(textRow<B>("before-print", "Script prima della stampa", [](B& b) -> QString& { return b.beforePrint; },
                               PropertyKind::Script));
        r.push_back(textRow<B>("after-print", "Script dopo la stampa", [](B& b) -> QString& { return b.afterPrint; },
                               PropertyKind::Script));
        return r;
    }();
    return rows;
}

const std::vector<Property<ReportObject>>& objectProperties()
{
    using O = ReportObject;
    static const std::vector<Property<O>> rows = [] {
        std::vector<Property<O>> r;
        // Lines take neither a fill nor any of the text rows.
        auto notLine = [](const O& o) { return o.kind != ObjectKind::Line; };
        // One size check serves both width and height and judges the value by the object's kind.
        auto size = [](const O& o, double v) { refuse(objectSizeProblem(o.kind, v)); };
        r.push_back(textRow<O>("name", "Nome", [](O& o) -> QString& { return o.name; }));
        r.push_back(when<O>(textRow<O>("text", "Testo", [](O& o) -> QString& { return o.text; }, PropertyKind::Content), isText));
        // Positions take any number, with no check.
        r.push_back(numberRow<O>("x", "X (mm)", [](O& o) -> double& { return o.x; }));
        r.push_back(numberRow<O>("y", "Y (mm)", [](O& o) -> double& { return o.y; }));
        r.push_back(numberRow<O>("width", "Larghezza (mm)", [](O& o) -> double& { return o.width; }, size));
        r.push_back(numberRow<O>("height", "Altezza (mm)", [](O& o) -> double& { return o.height; }, size));
        r.push_back(when<O>(textRow<O>("font", "Carattere", [](O& o) -> QString& { return o.font.family; }, PropertyKind::FontFamily),
                            isText));
        r.push_back(when<O>(numberRow<O>("size", "Dimensione (punti)", [](O& o) -> double& { return o.font.size; },
                                         [](const O&, double v) { refuse(fontSizeProblem(v)); }),
                            isText));
        r.push_back(when<O>(flagRow<O>("bold", "Grassetto", [](O& o) -> bool& { return o.font.bold; }), isText));
        r.push_back(when<O>(flagRow<O>("italic", "Corsivo", [](O& o) -> bool& { return o.font.italic; }), isText));
        r.push_back(when<O>(flagRow<O>("underline", "Sottolineato", [](O& o) -> bool& { return o.font.underline; }), isText));
        r.push_back(when<O>(choiceRow<O, HAlign>("align", "Allineamento", [](O& o) -> HAlign& { return o.align; },
                                                 {{HAlign::Left, "left", "A sinistra"},
                                                  {HAlign::Center, "center", "Al centro"},
                                                  {HAlign::Right, "right", "A destra"}}),
                            isText));
        r.push_back(when<O>(choiceRow<O, VAlign>("valign", "Allineamento verticale", [](O& o) -> VAlign& { return o.valign; },
                                                 {{VAlign::Top, "top", "In alto"},
                                                  {VAlign::Center, "center", "Al centro"},
                                                  {VAlign::Bottom, "bottom", "In basso"}}),
                            isText));
        r.push_back(when<O>(flagRow<O>("wrap", "A capo automatico", [](O& o) -> bool& { return o.wordWrap; }), isText));
        r.push_back(when<O>(flagRow<O>("stretch", "Si allunga con il testo", [](O& o) -> bool& { return o.stretch; }), isText));
        Property<O> frame;
        frame.attribute = QStringLiteral("frame");
        frame.caption = QStringLiteral("Cornice");
        frame.kind = PropertyKind::Frame;
        frame.get = [](const O& o) {
            QString s;
            // The sides are written in the order l, t, r, b, so left with bottom gives "lb" and no
            // sides give an empty text.
            for (const auto& [side, c] : {std::pair{FrameLeft, 'l'}, {FrameTop, 't'}, {FrameRight, 'r'}, {FrameBottom, 'b'}})
                if (o.frames & side)
                    s += QLatin1Char(c);
            return s;
        };
        frame.set = [](O& o, const QString& v) {
            int sides = FrameNone;
            // "all" in any case gives FrameAll; otherwise each letter adds its side, a repeated
            // letter changes nothing and an empty text clears the frame.
            if (v.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
                sides = FrameAll;
            else
                for (QChar c : v.trimmed().toLower()) {
                    const int side = c == QLatin1Char('l')   ? FrameLeft
                                     : c == QLatin1Char('t') ? FrameTop
                                     : c == QLatin1Char('r') ? FrameRight
                                     : c == QLatin1Char('b') ? FrameBottom
                                                             : -1;
                    // Any other character, a space between letters included, refuses the whole
                    // value and leaves the frame as it was.
                    if (side < 0)
                        throw PropertyError(QStringLiteral("Cornice \"%1\" non valida").arg(v));
                    sides |= side;
                }
            o.frames = sides;
        };
        // Frames are offered only on text objects.
        frame.applies = isText;
        r.push_back(frame);
        r.push_back(numberRow<O>("frame-width", "Spessore della linea (mm)", [](O& o) -> double& { return o.frameWidth; },
                                 [](const O&, double v) { refuse(frameWidthProblem(v)); }));
        // The line colour is passed false, so an empty text cannot clear it and is refused.
        r.push_back(colorRow<O>("frame-color", "Colore della linea", [](O& o) -> QColor& { return o.frameColor; }, false));
        // The fill may be cleared by an empty text, leaving the shape unfilled.
        r.push_back(when<O>(colorRow<O>("fill", "Riempimento", [](O& o) -> QColor& { return o.fill; }, true), notLine));
        r.push_back(when<O>(colorRow<O>("color", "Colore del testo", [](O& o) -> QColor& { return o.color; }, false), isText));
        r.push_back(when<O>(textRow<O>("format", "Formato", [](O& o) -> QString& { return o.format; }), isText));
        r.push_back(when<O>(flagRow<O>("hide-zero", "Nasconde lo zero", [](O& o) -> bool& { return o.hideZero; }), isText));
        r.push_back(textRow<O>("print-if", "Stampa se", [](O& o) -> QString& { return o.printIf; }, PropertyKind::Expression));
        return r;
    }();
    return rows;
}

} // namespace report
