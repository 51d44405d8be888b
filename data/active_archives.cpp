/*
 * Keeps the active and chosen price list and project in one function-local static, which is
 * reached only through stato(). Each setter stores its value first and then writes the matching
 * caption by name. azzera resets the values but leaves the captions alone.
 */
#include "data/active_archives.h"

#include "data/captions.h"

namespace {

struct Stato {
    Archivio listino, progetto;
    QString listinoScelto, progettoScelto;
};

Stato& stato()
{
    // Built on the first call, so it exists before any getter reads it; the getters return
    // references into it, which stay valid but change whenever a setter runs.
    static Stato s;
    return s;
}

} // namespace

namespace archivi {

const Archivio& listinoAttivo()
{
    return stato().listino;
}

const Archivio& progettoAttivo()
{
    return stato().progetto;
}

void setListinoAttivo(const QString& codice, const QString& percorso)
{
    stato().listino = {codice, percorso};
    captions::setText(QStringLiteral("Label146"), codice);
    captions::setText(QStringLiteral("Label147"), percorso);
}

void setProgettoAttivo(const QString& codice, const QString& percorso)
{
    stato().progetto = {codice, percorso};
    captions::setText(QStringLiteral("Label148"), codice);
    captions::setText(QStringLiteral("Label149"), percorso);
}

const QString& listinoScelto()
{
    return stato().listinoScelto;
}

const QString& progettoScelto()
{
    return stato().progettoScelto;
}

void setListinoScelto(const QString& percorso)
{
    stato().listinoScelto = percorso;
    captions::setText(QStringLiteral("Label35"), percorso);
}

void setProgettoScelto(const QString& percorso)
{
    stato().progettoScelto = percorso;
    captions::setText(QStringLiteral("Label51"), percorso);
}

void azzera()
{
    stato() = {};
}

} // namespace archivi
