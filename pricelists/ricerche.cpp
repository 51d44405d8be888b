#include "pricelists/ricerche.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <charconv>

namespace ricerche {

namespace {

const QString kGruppo = QStringLiteral("codgruppo");
const QString kCodice = QStringLiteral("CODICE");

bool soloAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// The text of a column of the current row, as stored.
std::string_view testoDi(const db::Field& f)
{
    return f.value().utf8();
}

// Scans the items of the current group from the current one: true on the first
// that holds the text, leaving it current; false with the items exhausted.
bool scorriArticoli(db::Dataset& articoli, const db::Field& annotazion, const TestoCercato& cercato)
{
    while (!articoli.eof()) {
        if (cercato.in(testoDi(annotazion)))
            return true;
        articoli.next();
    }
    return false;
}

// From the current group to the last, every group's items from its first.
std::optional<QString> cercaDaQui(db::Dataset& gruppi, db::Dataset& articoli, const TestoCercato& cercato)
{
    const db::Field& annotazion = articoli.fieldByName(QStringLiteral("ANNOTAZION"));
    while (!gruppi.eof()) {
        if (articoli.isEmpty()) {
            gruppi.next();
            continue;
        }
        if (scorriArticoli(articoli, annotazion, cercato))
            return QStringLiteral("Trovato ") + articoli.fieldByName(kCodice).asString();
        gruppi.next();
    }
    return std::nullopt;
}

} // namespace

TestoCercato::TestoCercato(const QString& testo) : maiuscolo_(testo.toUpper()), utf8_(maiuscolo_.toStdString()) {}

bool TestoCercato::in(std::string_view testo) const
{
    if (utf8_.empty() || testo.size() < 1)
        return false;
    if (soloAscii(testo)) {
        // Most descriptions: capitals byte by byte, as the Unicode rule gives for ASCII.
        buffer_.assign(testo);
        for (char& c : buffer_)
            if (c >= 'a' && c <= 'z')
                c = char(c - ('a' - 'A'));
        return buffer_.find(utf8_) != std::string::npos;
    }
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
    const TestoCercato cercato(testo);
    const db::Field& titolo = gruppi.fieldByName(QStringLiteral("titolo"));
    while (!gruppi.eof()) {
        if (cercato.in(testoDi(titolo)))
            return QStringLiteral("Trovato ") + titolo.asString();
        gruppi.next();
        if (gruppi.eof())
            return testo + QStringLiteral(" Non trovato ");
    }
    return std::nullopt;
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
