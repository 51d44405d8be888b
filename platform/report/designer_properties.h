#pragma once
// What the designer's property editor edits: for each kind of element of a
// template (the report, a page, a band, an object) one row per attribute of the
// template file. A row reads and writes its value as the file writes it
// ("12.5", "1", "center", "#e6e6e6", "lb"); the editor shows numbers with the
// decimal comma and reads them with either mark. A new attribute of the format
// is one more row in the table of its element.

#include "platform/report/report_template.h"
#include "platform/sys/error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace report {

// A value the template cannot hold; the message says why, in the user's words.
class PropertyError : public qx::Error {
public:
    using qx::Error::Error;
};

enum class PropertyKind {
    Text,        // free text
    Number,      // a number of the file's notation
    Flag,        // "1" or "0"
    Choice,      // one of the choices
    DataSet,     // a report data set's name
    FontFamily,  // a font family
    Color,       // "#rrggbb", empty for none where the row allows it
    Expression,  // an expression, checked before it is taken
    Content,     // text with expressions between [ and ], checked before it is taken
    Frame,       // sides of a frame: any of "ltrb"
    Script       // several lines of script
};

struct PropertyChoice {
    QString value;   // as the file writes it
    QString caption; // as the editor shows it
};

template <class T>
struct Property {
    QString attribute; // the attribute of the file
    QString caption;   // Italian, as the editor shows it
    PropertyKind kind = PropertyKind::Text;
    std::function<QString(const T&)> get;
    // Throws PropertyError on a value the element cannot take.
    std::function<void(T&, const QString&)> set;
    // Whether the element has this attribute; empty: always.
    std::function<bool(const T&)> applies;
    std::vector<PropertyChoice> choices;

    bool appliesTo(const T& element) const { return !applies || applies(element); }
};

const std::vector<Property<Template>>& reportProperties();
const std::vector<Property<TemplatePage>>& pageProperties();
const std::vector<Property<Band>>& bandProperties();
const std::vector<Property<ReportObject>>& objectProperties();

// Italian names of the element kinds, for menus, the outline and the canvas.
struct BandKind {
    BandType type;
    QString caption;
};
const std::vector<BandKind>& bandKinds();
QString bandCaption(BandType t);
struct ObjectKindName {
    ObjectKind kind;
    QString caption;
    QString namePrefix; // of the names given to new objects
};
const std::vector<ObjectKindName>& objectKinds();
QString objectCaption(ObjectKind k);
bool isDataBand(BandType t);

// Throws PropertyError when the page has no room inside its margins.
void checkPage(const TemplatePage& page);

// Numbers of the file's notation, and as the editor shows them.
QString fileNumber(double v);
QString shownNumber(double v);
// Reads "12,5" or "12.5"; throws PropertyError naming what.
double readNumber(const QString& text, const QString& what);

} // namespace report
