/*
 * Turns a template's XML text into a Template and back again. Reader walks the document with a
 * single QXmlStreamReader, from the report root through pages and bands down to their scripts and
 * objects. At the first thing it cannot accept it throws TemplateError, so no partial template is
 * ever returned. writeTemplate writes the same structure and leaves out attributes that hold the
 * reader's defaults, so the reader rebuilds them. loadTemplate and saveTemplate wrap the two with
 * file access.
 */
#include "platform/report/template_xml.h"

#include "platform/sys/files.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>

namespace report {

namespace {

// The root element's name, checked by the reader and written by the writer.
const QString kRoot = QStringLiteral("report");

class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName) : xml_(xml), file_(fileName) {}

    // Each read function takes its element's attributes while the reader stands on the start tag,
    // and only then moves on to the children.
    Template read()
    {
        Template t;
        // The prolog: a template declares no entities. Refused here, they cannot
        // swell the file as it is read (Qt's own refusal of that is in English).
        while (!xml_.atEnd() && xml_.readNext() != QXmlStreamReader::StartElement)
            if (xml_.tokenType() == QXmlStreamReader::DTD && !xml_.entityDeclarations().isEmpty())
                fail(QStringLiteral("dichiara entità XML, che un modello di stampa non usa"));
        // A document with no element, or with a root other than <report>, is reported as a foreign
        // format rather than as a damaged template.
        if (!xml_.isStartElement())
            failFormat();
        if (xml_.name() != kRoot)
            failFormat();
        t.title = xml_.attributes().value(QStringLiteral("title")).toString();
        // Kept as written, even when foreign. It is not refused here; unknownsOf reports it later.
        t.version = text("version");
        // readNextStartElement returns false at the closing </report>, so each pass of the loop
        // sees one direct child; only <page> is accepted.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QStringLiteral("page"))
                t.pages.push_back(readPage());
            else
                fail(QStringLiteral("elemento sconosciuto <%1>").arg(xml_.name().toString()));
        }
        // The loop also stops on malformed XML, and only hasError tells that apart from a normal
        // end.
        if (xml_.hasError())
            fail(xml_.errorString());
        if (t.pages.empty())
            fail(QStringLiteral("nessuna pagina"));
        return t;
    }

private:
    // Used for files that are not templates at all. fail is for templates that break a rule, and
    // its message adds the line the reader has reached.
    [[noreturn]] void failFormat()
    {
        throw TemplateError(QStringLiteral("Il file %1 non è un modello di stampa nel formato del programma").arg(file_));
    }
    [[noreturn]] void fail(const QString& why)
    {
        throw TemplateError(QStringLiteral("Il modello di stampa %1 è danneggiato (riga %2): %3")
                                .arg(file_)
                                .arg(xml_.lineNumber())
                                .arg(why));
    }

    // An absent attribute gives def, while one present but empty gives an empty string. number,
    // flag and color treat that empty string as absent too.
    QString text(const char* name, const QString& def = {}) const
    {
        const QXmlStreamAttributes a = xml_.attributes();
        const QString n = QString::fromLatin1(name);
        return a.hasAttribute(n) ? a.value(n).toString() : def;
    }

    // Example: width="" or no width keeps def, while width="abc" throws with the attribute's name
    // in the message.
    double number(const char* name, double def)
    {
        const QString s = text(name);
        if (s.isEmpty())
            return def;
        const std::optional<double> v = numberOf(s);
        if (!v)
            fail(QStringLiteral("valore non numerico \"%1\" in %2").arg(s, QString::fromLatin1(name)));
        return *v;
    }

    // What the designer would refuse is refused here too.
    void check(const QString& problem, const char* name = nullptr)
    {
        // An empty problem means the designer's check passed. Otherwise the attribute name, when
        // given, prefixes the text, as in "height: ...".
        if (!problem.isEmpty())
            fail(name ? QString::fromLatin1(name) + QStringLiteral(": ") + problem : problem);
    }

    // Case and surrounding spaces are ignored, so " Yes " reads as true. Any value outside
    // 1/true/yes and 0/false/no throws instead of giving the default.
    bool flag(const char* name, bool def)
    {
        const QString s = text(name).trimmed().toLower();
        if (s.isEmpty())
            return def;
        if (s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        if (s == QLatin1String("0") || s == QLatin1String("false") || s == QLatin1String("no"))
            return false;
        fail(QStringLiteral("valore \"%1\" in %2 (atteso 1 o 0)").arg(s, QString::fromLatin1(name)));
    }

    QColor color(const char* name, const QColor& def)
    {
        const QString s = text(name).trimmed();
        if (s.isEmpty())
            return def;
        // QColor::fromString takes forms such as "#rrggbb" and SVG colour names. A value it cannot
        // parse throws instead of falling back to def.
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            fail(QStringLiteral("colore \"%1\" non valido").arg(s));
        return c;
    }

    TemplatePage readPage()
    {
        TemplatePage p;
        // The paper gives the starting width and height, and explicit width and height then
        // override them. These are portrait measures: landscape swaps them afterwards, so the file
        // always holds the unrotated size.
        const QString paper = text("paper", QStringLiteral("A4"));
        if (!paperSize(paper, p.width, p.height))
            fail(QStringLiteral("formato carta \"%1\" sconosciuto").arg(paper));
        p.width = number("width", p.width);
        p.height = number("height", p.height);
        const QString orient = text("orientation", QStringLiteral("portrait"));
        if (orient == QLatin1String("landscape")) {
            p.landscape = true;
            std::swap(p.width, p.height);
        } else if (orient != QLatin1String("portrait")) {
            fail(QStringLiteral("orientamento \"%1\" sconosciuto").arg(orient));
        }
        // Margins are read after the swap, so they belong to the page as rotated.
        p.marginLeft = number("margin-left", p.marginLeft);
        p.marginTop = number("margin-top", p.marginTop);
        p.marginRight = number("margin-right", p.marginRight);
        p.marginBottom = number("margin-bottom", p.marginBottom);
        // Checked only after every page attribute is read, because pageProblem judges the size and
        // the margins together.
        check(pageProblem(p));
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QStringLiteral("band")) {
                Band b = readBand();
                // A level band whose type and depth the page already holds is refused.
                if (b.isLevelBand() && p.findBand(b.type, b.depth))
                    fail(QStringLiteral("due bande %1 alla profondità %2").arg(QString::fromLatin1(bandTypeName(b.type))).arg(b.depth));
                p.bands.push_back(std::move(b));
            }
            else
                fail(QStringLiteral("elemento sconosciuto <%1>").arg(xml_.name().toString()));
        }
        return p;
    }

    Band readBand()
    {
        Band b;
        // An absent type reads as empty and fails the same way as an unknown name.
        const QString type = text("type");
        if (!bandTypeFromName(type, b.type))
            fail(QStringLiteral("tipo di banda \"%1\" sconosciuto").arg(type));
        b.name = text("name");
        b.height = number("height", b.height);
        b.dataSet = text("dataset");
        b.condition = text("condition");
        // Group bands give their depth as level. "master" (also the default) is 0 and "detail" is
        // 1. Any other text must be an integer, so "2" gives 2 and "x" throws.
        if (b.isGroup()) {
            const QString level = text("level", QStringLiteral("master"));
            bool ok = true;
            if (level == QLatin1String("master"))
                b.depth = 0;
            else if (level == QLatin1String("detail"))
                b.depth = 1;
            else
                b.depth = level.toInt(&ok);
            if (!ok)
                fail(QStringLiteral("livello \"%1\" sconosciuto").arg(level));
            check(depthProblem(b.depth, 0), "level");
        } else if (b.isLevelBand()) {
            // Detail bands default to depth 1 and other level bands to 0. Only detail bands may
            // take another depth, so depth="1" on any other level band throws.
            const bool detail = b.type == BandType::DetailHeader || b.type == BandType::DetailData ||
                                b.type == BandType::DetailFooter;
            const double depth = number("depth", detail ? 1 : 0);
            if (detail)
                check(depthProblem(depth, 1), "depth");
            else if (depth != 0)
                fail(QStringLiteral("profondità %1 non valida per una banda %2").arg(depth).arg(type));
            b.depth = int(depth);
        }
        b.newPage = flag("new-page", false);
        b.repeat = flag("repeat", false);
        b.keepTogether = flag("keep-together", false);
        // first-page is the only flag that defaults to true, which is why the writer writes it
        // only as 0.
        b.onFirstPage = flag("first-page", true);
        b.printEmpty = flag("print-empty", false);
        b.printIf = text("print-if");
        // These rules run only after every attribute is read: a data band must name a data set,
        // and a group header must have a condition.
        if (b.isData() && b.dataSet.isEmpty())
            fail(QStringLiteral("banda dati senza dataset"));
        if (b.type == BandType::GroupHeader && b.condition.isEmpty())
            fail(QStringLiteral("banda di gruppo senza condizione"));
        check(bandHeightProblem(b.height), "height");
        // Children are either scripts or objects. Every other tag goes to readObject, which throws
        // on tags it does not know.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QStringLiteral("script"))
                readScript(b);
            else
                b.objects.push_back(readObject());
        }
        return b;
    }

    void readScript(Band& b)
    {
        const QString event = text("event");
        // Picks the band field the script fills. An event other than before-print or after-print
        // leaves no target and throws.
        QString* target = event == QLatin1String("before-print") ? &b.beforePrint
                          : event == QLatin1String("after-print") ? &b.afterPrint
                                                                    : nullptr;
        if (!target)
            fail(QStringLiteral("evento \"%1\" sconosciuto").arg(event));
        // A target that already holds text means a second script for the same event.
        if (!target->isEmpty())
            fail(QStringLiteral("due script per l'evento %1").arg(event));
        *target = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        // With ErrorOnUnexpectedElement, a child element inside the script sets a reader error,
        // which is caught here.
        if (xml_.hasError())
            fail(xml_.errorString());
    }

    ReportObject readObject()
    {
        ReportObject o;
        // The object kind comes from the element's tag, not from an attribute.
        const QString tag = xml_.name().toString();
        if (tag == QLatin1String("text"))
            o.kind = ObjectKind::Text;
        else if (tag == QLatin1String("line"))
            o.kind = ObjectKind::Line;
        else if (tag == QLatin1String("rect"))
            o.kind = ObjectKind::Rectangle;
        else if (tag == QLatin1String("roundrect"))
            o.kind = ObjectKind::RoundRect;
        else if (tag == QLatin1String("ellipse"))
            o.kind = ObjectKind::Ellipse;
        else
            fail(QStringLiteral("oggetto sconosciuto <%1>").arg(tag));
        o.name = text("name");
        o.x = number("x", 0);
        o.y = number("y", 0);
        o.width = number("width", 0);
        o.height = number("height", 0);
        // Font family, font size, frame width and colours keep a fresh ReportObject's values when
        // absent. The writer compares against those same defaults.
        o.font.family = text("font", o.font.family);
        o.font.size = number("size", o.font.size);
        check(fontSizeProblem(o.font.size), "size");
        o.font.bold = flag("bold", false);
        o.font.italic = flag("italic", false);
        o.font.underline = flag("underline", false);
        const QString al = text("align", QStringLiteral("left"));
        if (al == QLatin1String("left"))
            o.align = HAlign::Left;
        else if (al == QLatin1String("center"))
            o.align = HAlign::Center;
        else if (al == QLatin1String("right"))
            o.align = HAlign::Right;
        else
            fail(QStringLiteral("allineamento \"%1\" sconosciuto").arg(al));
        const QString va = text("valign", QStringLiteral("top"));
        if (va == QLatin1String("top"))
            o.valign = VAlign::Top;
        else if (va == QLatin1String("center"))
            o.valign = VAlign::Center;
        else if (va == QLatin1String("bottom"))
            o.valign = VAlign::Bottom;
        else
            fail(QStringLiteral("allineamento verticale \"%1\" sconosciuto").arg(va));
        o.wordWrap = flag("wrap", true);
        o.stretch = flag("stretch", false);
        // The frame is "all" or any mix of the letters l, t, r and b. For example, "lb" sets left
        // and bottom, an empty value sets no frame, and any other letter throws.
        const QString fr = text("frame").trimmed().toLower();
        if (fr == QLatin1String("all")) {
            o.frames = FrameAll;
        } else {
            for (QChar c : fr) {
                switch (c.unicode()) {
                case 'l': o.frames |= FrameLeft; break;
                case 't': o.frames |= FrameTop; break;
                case 'r': o.frames |= FrameRight; break;
                case 'b': o.frames |= FrameBottom; break;
                default: fail(QStringLiteral("cornice \"%1\" non valida").arg(fr));
                }
            }
        }
        o.frameWidth = number("frame-width", o.frameWidth);
        check(frameWidthProblem(o.frameWidth), "frame-width");
        o.frameColor = color("frame-color", o.frameColor);
        // No fill reads as an invalid QColor, and the writer takes that to mean no fill.
        o.fill = color("fill", QColor());
        o.color = color("color", o.color);
        o.format = text("format");
        o.hideZero = flag("hide-zero", false);
        o.printIf = text("print-if");
        // Read last, because readElementText moves the reader to the end tag, where the object's
        // attributes can no longer be read.
        o.text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError())
            fail(xml_.errorString());
        // The size checks wait until kind, width and height are all known.
        check(objectSizeProblem(o.kind, o.width), "width");
        check(objectSizeProblem(o.kind, o.height), "height");
        return o;
    }

    QXmlStreamReader xml_;
    QString file_;
};

// The shortest text that reads back as the same number, so a template saved
// again prints exactly as before.
QString num(double v)
{
    // The C locale keeps '.' as the decimal point whatever the user's locale. For example, 0.1 is
    // written as "0.1" and 210 as "210".
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

// A colour with its transparency when it has one.
QString colorName(const QColor& c)
{
    // Example: opaque red gives "#ff0000", and red with alpha 128 gives "#80ff0000".
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace

Template parseTemplate(const QByteArray& xml, const QString& fileName)
{
    // The Reader lives for a single parse, and any TemplateError it throws passes straight to the
    // caller.
    return Reader(xml, fileName).read();
}

Template loadTemplate(const QString& path)
{
    QFile f(path);
    // errno is cleared first, so the error text reflects only this open.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Il modello di stampa %1 non si può leggere: %2").arg(path, sys::fileErrorText(f, errno)));
    // The path also serves as the file name in the reader's messages.
    return parseTemplate(f.readAll(), path);
}

QByteArray writeTemplate(const Template& t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(kRoot);
    // Always the program's own version, whatever version the loaded file gave.
    w.writeAttribute(QStringLiteral("version"), QString::fromLatin1(kFormatVersion));
    if (!t.title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), t.title);
    // A default-constructed object holds the values the reader falls back on, so attributes equal
    // to them are left out.
    const ReportObject defObj;
    for (const TemplatePage& p : t.pages) {
        w.writeStartElement(QStringLiteral("page"));
        // Pages store their size as rotated, but the file holds the unrotated size, so landscape
        // width and height are swapped back here.
        const double pw = p.landscape ? p.height : p.width;
        const double ph = p.landscape ? p.width : p.height;
        // The paper is always written as A4, and width and height follow only for another size.
        // Example: a landscape page of 297 by 210 gives pw 210 and ph 297, so no size attributes
        // are written.
        w.writeAttribute(QStringLiteral("paper"), QStringLiteral("A4"));
        if (pw != 210 || ph != 297) {
            w.writeAttribute(QStringLiteral("width"), num(pw));
            w.writeAttribute(QStringLiteral("height"), num(ph));
        }
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("margin-left"), num(p.marginLeft));
        w.writeAttribute(QStringLiteral("margin-top"), num(p.marginTop));
        w.writeAttribute(QStringLiteral("margin-right"), num(p.marginRight));
        w.writeAttribute(QStringLiteral("margin-bottom"), num(p.marginBottom));
        for (const Band& b : p.bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("type"), QString::fromLatin1(bandTypeName(b.type)));
            if (!b.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), b.name);
            w.writeAttribute(QStringLiteral("height"), num(b.height));
            if (!b.dataSet.isEmpty())
                w.writeAttribute(QStringLiteral("dataset"), b.dataSet);
            if (!b.condition.isEmpty())
                w.writeAttribute(QStringLiteral("condition"), b.condition);
            // Group depth 0 is left out to match the reader's master default. Depth 1 is written
            // as detail, and larger depths as numbers.
            if (b.isGroup() && b.depth > 0)
                w.writeAttribute(QStringLiteral("level"), b.depth == 1 ? QStringLiteral("detail") : QString::number(b.depth));
            // Only depths above 1 are written; 0 and 1 are left to the reader's per-type defaults.
            if (b.isLevelBand() && b.depth > 1)
                w.writeAttribute(QStringLiteral("depth"), QString::number(b.depth));
            if (b.newPage)
                w.writeAttribute(QStringLiteral("new-page"), QStringLiteral("1"));
            if (b.repeat)
                w.writeAttribute(QStringLiteral("repeat"), QStringLiteral("1"));
            if (b.keepTogether)
                w.writeAttribute(QStringLiteral("keep-together"), QStringLiteral("1"));
            if (!b.onFirstPage)
                w.writeAttribute(QStringLiteral("first-page"), QStringLiteral("0"));
            if (b.printEmpty)
                w.writeAttribute(QStringLiteral("print-empty"), QStringLiteral("1"));
            if (!b.printIf.isEmpty())
                w.writeAttribute(QStringLiteral("print-if"), b.printIf);
            // Each event is written only when it has a script, before-print first and then
            // after-print.
            for (const auto& [event, script] : {std::pair{"before-print", &b.beforePrint}, std::pair{"after-print", &b.afterPrint}}) {
                if (script->isEmpty())
                    continue;
                w.writeStartElement(QStringLiteral("script"));
                w.writeAttribute(QStringLiteral("event"), QString::fromLatin1(event));
                w.writeCharacters(*script);
                w.writeEndElement();
            }
            for (const ReportObject& o : b.objects) {
                // Indexed by the ObjectKind value, so its order must follow that enum and match
                // the tags readObject accepts.
                static const char* const tags[] = {"text", "line", "rect", "roundrect", "ellipse"};
                w.writeStartElement(QString::fromLatin1(tags[int(o.kind)]));
                if (!o.name.isEmpty())
                    w.writeAttribute(QStringLiteral("name"), o.name);
                w.writeAttribute(QStringLiteral("x"), num(o.x));
                w.writeAttribute(QStringLiteral("y"), num(o.y));
                w.writeAttribute(QStringLiteral("width"), num(o.width));
                w.writeAttribute(QStringLiteral("height"), num(o.height));
                // Font, alignment, wrapping, format and text colour are written only for text
                // objects; other kinds read back with the defaults.
                if (o.kind == ObjectKind::Text) {
                    if (o.font.family != defObj.font.family)
                        w.writeAttribute(QStringLiteral("font"), o.font.family);
                    if (o.font.size != defObj.font.size)
                        w.writeAttribute(QStringLiteral("size"), num(o.font.size));
                    if (o.font.bold)
                        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                    if (o.font.italic)
                        w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                    if (o.font.underline)
                        w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                    static const char* const al[] = {"left", "center", "right"};
                    static const char* const va[] = {"top", "center", "bottom"};
                    if (o.align != HAlign::Left)
                        w.writeAttribute(QStringLiteral("align"), QString::fromLatin1(al[int(o.align)]));
                    if (o.valign != VAlign::Top)
                        w.writeAttribute(QStringLiteral("valign"), QString::fromLatin1(va[int(o.valign)]));
                    if (!o.wordWrap)
                        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("0"));
                    if (o.stretch)
                        w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
                    if (!o.format.isEmpty())
                        w.writeAttribute(QStringLiteral("format"), o.format);
                    if (o.hideZero)
                        w.writeAttribute(QStringLiteral("hide-zero"), QStringLiteral("1"));
                    if (o.color != defObj.color)
                        w.writeAttribute(QStringLiteral("color"), colorName(o.color));
                }
                // Letters are always written in the order l, t, r, b, so all four sides give
                // "ltrb".
                if (o.frames) {
                    QString fr;
                    if (o.frames & FrameLeft)
                        fr += QLatin1Char('l');
                    if (o.frames & FrameTop)
                        fr += QLatin1Char('t');
                    if (o.frames & FrameRight)
                        fr += QLatin1Char('r');
                    if (o.frames & FrameBottom)
                        fr += QLatin1Char('b');
                    w.writeAttribute(QStringLiteral("frame"), fr);
                }
                if (o.frameWidth != defObj.frameWidth)
                    w.writeAttribute(QStringLiteral("frame-width"), num(o.frameWidth));
                if (o.frameColor != defObj.frameColor)
                    w.writeAttribute(QStringLiteral("frame-color"), colorName(o.frameColor));
                // An invalid fill means no fill, and nothing is written for it.
                if (o.fill.isValid())
                    w.writeAttribute(QStringLiteral("fill"), colorName(o.fill));
                if (!o.printIf.isEmpty())
                    w.writeAttribute(QStringLiteral("print-if"), o.printIf);
                if (!o.text.isEmpty())
                    w.writeCharacters(o.text);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    // Closes every element still open and ends the document.
    w.writeEndDocument();
    return out;
}

void saveTemplate(const Template& t, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old template as it was.
    QSaveFile f(path);
    errno = 0;
    // A failure to open, to write or to commit all end in the same error.
    if (!f.open(QIODevice::WriteOnly) || f.write(writeTemplate(t)) < 0 || !f.commit())
        throw TemplateError(QStringLiteral("Il modello di stampa %1 non si può scrivere: %2").arg(path, sys::fileErrorText(f, errno)));
}

} // namespace report
