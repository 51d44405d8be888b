#pragma once
// The five searches over the groups and items of the active price list, shared by
// the items page of the main window and the price-list browser. They work on the
// groups table and on the items table linked to it, moving their cursors as the
// user would; what they have to say comes back as text, never as a dialog.

#include <QString>

#include <functional>

#include <optional>
#include <string>
#include <string_view>

namespace db {
class Dataset;
}

namespace ricerche {

// A search text compared with the searched text, both in capitals by the same
// Unicode rule ("ATTIVITÀ" finds "attività"). An empty text is never found.
class TestoCercato {
public:
    explicit TestoCercato(const QString& testo);
    TestoCercato(const TestoCercato&) = delete; // the searcher points into the text
    TestoCercato& operator=(const TestoCercato&) = delete;
    bool vuoto() const { return utf8_.empty(); }
    // Whether the text occurs anywhere in the given UTF-8 text.
    bool in(std::string_view testo) const;
    bool in(const QString& testo) const;

private:
    QString maiuscolo_;
    std::string utf8_;
    std::boyer_moore_horspool_searcher<std::string::const_iterator> cerca_;
    mutable std::string buffer_;
};

// The whole number of a text box, blanks trimmed; an error with the default
// message when it holds none.
int intero(const QString& testo);

// Locates the first group, in code order, whose code begins with the text; the
// current group stays when none does.
void cercaSezione(db::Dataset& gruppi, const QString& testo);

// From the current group on, the first group whose title holds the text: "Trovato "
// + title; past the last group, the text + " Non trovato ". Nothing when the groups
// were already exhausted.
std::optional<QString> cercaTitolo(db::Dataset& gruppi, const QString& testo);

// The code search. lunghezza is the length box's text; the result is what the box
// holds afterwards (the prefix length that found a group, "0" when none did).
// The box's text must be a whole number (an empty box counts as "10"); the code
// must not be empty.
QString cercaCodice(db::Dataset& gruppi, db::Dataset& articoli, const QString& codice, const QString& lunghezza);

// The description search: in the current group only ("Trovato " + code, or "Non
// trovato altro nella sezione " + group once its items are exhausted), or in the
// whole price list from its first group ("Trovato " + code, silent otherwise).
std::optional<QString> cercaDescrizione(db::Dataset& gruppi, db::Dataset& articoli, const QString& testo,
                                        bool soloGruppo);

// "Continua ricerca": the whole-list search again, from the group after the current one.
std::optional<QString> continuaRicerca(db::Dataset& gruppi, db::Dataset& articoli, const QString& testo);

} // namespace ricerche
