#include "pricelists/ricerche.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <unordered_map>
#include <vector>

namespace ricerche {

namespace {

const QString kGruppo = QStringLiteral("codgruppo");
const QString kCodice = QStringLiteral("CODICE");

// The text of a cell as a link or a locate compares it (NULL reads as "").
std::string_view testoCella(const db::Value& v, std::string& appoggio)
{
    if (v.kind() == db::Value::Kind::Text || v.kind() == db::Value::Kind::Blob)
        return v.utf8();
    appoggio = v.toText().toStdString();
    return appoggio;
}

// Capitals of UTF-8 text into out, for ASCII and Latin-1 letters exactly as
// QString::toUpper gives them; false (out unusable) for any other character.
bool maiuscoloLatino(std::string_view s, std::string& out)
{
    out.resize(s.size());
    size_t o = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out[o++] = (c >= 'a' && c <= 'z') ? char(c - 0x20) : char(c);
            continue;
        }
        if ((c != 0xC2 && c != 0xC3) || i + 1 >= s.size())
            return false;
        const unsigned char d = static_cast<unsigned char>(s[++i]);
        if (c == 0xC3 && d >= 0xA0 && d <= 0xBE && d != 0xB7) {
            out[o++] = char(c);
            out[o++] = char(d - 0x20); // à -> À ... þ -> Þ
        } else if (c == 0xC3 && d == 0x9F) {
            out.resize(out.size() + 1);
            out[o++] = 'S'; // ß -> SS
            out[o++] = 'S';
        } else if ((c == 0xC3 && d == 0xBF) || (c == 0xC2 && d == 0xB5)) {
            return false; // ÿ and µ leave Latin-1
        } else {
            out[o++] = char(c);
            out[o++] = char(d);
        }
    }
    out.resize(o);
    return true;
}

// Scans the items of the current group from the current one: true on the first
// that holds the text, leaving it current; false with the items exhausted.
bool scorriArticoli(db::Dataset& articoli, const db::Field& annotazion, const TestoCercato& cercato)
{
    while (!articoli.eof()) {
        if (cercato.in(annotazion.value().utf8()))
            return true;
        articoli.next();
    }
    return false;
}

// A whole-list scan from the current group, from its first item. The items are
// read once, unsorted and unlinked for the time of the reading, instead of being
// linked and sorted again for every group; the cursors are then left where the
// group-by-group scan leaves them: on the match, or past the last group and its items.
std::optional<QString> cercaDaQui(db::Dataset& gruppi, db::Dataset& articoli, const TestoCercato& cercato)
{
    if (gruppi.eof())
        return std::nullopt;
    const int colGruppo = gruppi.fieldByName(kGruppo).index();
    const int colArticoloGruppo = articoli.fieldByName(articoli.linkedFields()).index();
    const int colTesto = articoli.fieldByName(QStringLiteral("ANNOTAZION")).index();
    int gruppoTrovato = -1;
    std::vector<std::int64_t> trovati; // the matching items of that group
    {
        db::DataSource* master = articoli.masterSource();
        const QString campiMaster = articoli.masterFields(), campiDettaglio = articoli.linkedFields();
        const QString ordine = articoli.sort();
        struct Ripristina {
            db::Dataset& a;
            db::DataSource* m;
            const QString &fm, &fd, &o;
            ~Ripristina()
            {
                a.setMasterLink(m, fm, fd);
                a.setSort(o);
            }
        } ripristina{articoli, master, campiMaster, campiDettaglio, ordine};
        articoli.setSort(QString());
        articoli.setMasterSource(nullptr);

        // Each group's items as the link would show them, in table order.
        std::unordered_map<std::string_view, std::vector<const db::Row*>> perGruppo;
        std::deque<std::string> chiavi; // keys of cells that are no text
        std::string appoggio;
        for (int i = 0; i < articoli.recordCount(); ++i) {
            const db::Row* r = articoli.viewRow(i);
            std::string_view k = testoCella(r->values[size_t(colArticoloGruppo)], appoggio);
            if (k.data() == appoggio.data()) {
                chiavi.push_back(appoggio);
                k = chiavi.back();
            }
            perGruppo[k].push_back(r);
        }
        for (int g = gruppi.currentIndex(); g < gruppi.recordCount() && gruppoTrovato < 0; ++g) {
            const auto it = perGruppo.find(testoCella(gruppi.viewRow(g)->values[size_t(colGruppo)], appoggio));
            if (it == perGruppo.end())
                continue;
            for (const db::Row* r : it->second)
                if (cercato.in(r->values[size_t(colTesto)].utf8()))
                    trovati.push_back(r->key);
            if (!trovati.empty())
                gruppoTrovato = g;
        }
    }
    if (gruppoTrovato < 0) {
        gruppi.last();
        gruppi.next();
        if (!articoli.isEmpty()) {
            articoli.last();
            articoli.next();
        }
        return std::nullopt;
    }
    if (gruppoTrovato != gruppi.currentIndex())
        gruppi.setRecNo(gruppoTrovato + 1);
    // The first match in the items' own order.
    for (int i = 0; i < articoli.recordCount(); ++i) {
        if (std::find(trovati.begin(), trovati.end(), articoli.viewRow(i)->key) != trovati.end()) {
            articoli.setRecNo(i + 1);
            break;
        }
    }
    return QStringLiteral("Trovato ") + articoli.fieldByName(kCodice).asString();
}

} // namespace

TestoCercato::TestoCercato(const QString& testo)
    : maiuscolo_(testo.toUpper()), utf8_(maiuscolo_.toStdString()), cerca_(utf8_.cbegin(), utf8_.cend())
{
}

bool TestoCercato::in(std::string_view testo) const
{
    if (utf8_.empty() || testo.empty())
        return false;
    if (maiuscoloLatino(testo, buffer_))
        return std::search(buffer_.cbegin(), buffer_.cend(), cerca_) != buffer_.cend();
    return in(QString::fromUtf8(testo.data(), qsizetype(testo.size())));
}

bool TestoCercato::in(const QString& testo) const
{
    return !maiuscolo_.isEmpty() && testo.toUpper().contains(maiuscolo_);
}

int intero(const QString& testo)
{
    const std::string s = testo.trimmed().toStdString();
    int n = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, n);
    if (s.empty() || r.ec != std::errc() || r.ptr != e)
        throw qx::Error(QStringLiteral("'%1' non è un valore intero valido").arg(testo.trimmed()));
    return n;
}

void cercaSezione(db::Dataset& gruppi, const QString& testo)
{
    gruppi.locate(kGruppo, db::Value(testo), {.caseInsensitive = false, .partialKey = true});
}

std::optional<QString> cercaTitolo(db::Dataset& gruppi, const QString& testo)
{
    if (gruppi.eof())
        return std::nullopt;
    const TestoCercato cercato(testo);
    const size_t colTitolo = size_t(gruppi.fieldByName(QStringLiteral("titolo")).index());
    // The rows are read in place; the items follow only the group the search stops on.
    for (int g = gruppi.currentIndex(); g >= 0 && g < gruppi.recordCount(); ++g) {
        if (cercato.in(gruppi.viewRow(g)->values[colTitolo].utf8())) {
            if (g != gruppi.currentIndex())
                gruppi.setRecNo(g + 1);
            return QStringLiteral("Trovato ") + gruppi.fieldByName(QStringLiteral("titolo")).asString();
        }
    }
    gruppi.last();
    gruppi.next();
    return testo + QStringLiteral(" Non trovato ");
}

QString cercaCodice(db::Dataset& gruppi, db::Dataset& articoli, const QString& codice, const QString& lunghezza)
{
    QString box = lunghezza.isEmpty() ? QStringLiteral("10") : lunghezza;
    int n = intero(box);
    QString mancato; // lengths beyond the code try the whole code again: once is enough
    bool provato = false;
    while (n > 0) {
        const int len = intero(box);
        const QString prefisso = codice.left(std::max(len, 0));
        const bool giaMancato = provato && prefisso == mancato;
        if (!giaMancato &&
            gruppi.locate(kGruppo, db::Value(prefisso), {.caseInsensitive = false, .partialKey = true})) {
            articoli.locate(kCodice, db::Value(codice), {.caseInsensitive = false, .partialKey = true});
            break;
        }
        mancato = prefisso;
        provato = true;
        box = QString::number(len - 1);
        --n;
    }
    return box;
}

std::optional<QString> cercaDescrizione(db::Dataset& gruppi, db::Dataset& articoli, const QString& testo,
                                        bool soloGruppo)
{
    const TestoCercato cercato(testo);
    if (!soloGruppo) {
        gruppi.first();
        return cercaDaQui(gruppi, articoli, cercato);
    }
    if (articoli.isEmpty())
        gruppi.next();
    const db::Field& annotazion = articoli.fieldByName(QStringLiteral("ANNOTAZION"));
    // Items already past their end (a search that just ended here) say nothing.
    if (articoli.eof())
        return std::nullopt;
    if (scorriArticoli(articoli, annotazion, cercato))
        return QStringLiteral("Trovato ") + articoli.fieldByName(kCodice).asString();
    return QStringLiteral("Non trovato altro nella sezione ") + articoli.fieldByName(QStringLiteral("GRUPPO")).asString();
}

std::optional<QString> continuaRicerca(db::Dataset& gruppi, db::Dataset& articoli, const QString& testo)
{
    const TestoCercato cercato(testo);
    gruppi.next();
    return cercaDaQui(gruppi, articoli, cercato);
}

} // namespace ricerche
