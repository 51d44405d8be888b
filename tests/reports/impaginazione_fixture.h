#pragma once
// What tries the layout of the project prints, added to the project of the
// print tests as a class of its own: regional codes of 22 and 24 characters
// and one of 39, units of several words, descriptions with "fi" and "ffl" in
// them, and one item of 120 measurements that runs over several pages. Every
// stored total follows from the measurements, as the recomputation gives it.

#include "progetto_fixture.h"

#include <QString>

#include <vector>

namespace stampetest {

struct VoceImpaginata {
    QString codice;
    QString unita;
    double prezzo;
    QString breve;
    QString completa;
    int misure; // measurements "Tratto n" of 1,25 x n
};

inline const QString kClasseImpaginazione = QStringLiteral("04");

inline const std::vector<VoceImpaginata>& vociImpaginazione()
{
    static const std::vector<VoceImpaginata> voci = {
        {"NP.TOS24_01.A00.B005.a", "a corpo", 1500, "Rasatura di superfici a corpo",
         "Rasatura a corpo di superfici intonacate,\ncompresa la fornitura e l'affissione dei cartelli.", 1},
        {"TOS21_01.A04.001.001.xyz", "cadauno", 245.5, "Chiusino in ghisa sferoidale",
         "Chiusino in ghisa sferoidale classe D400\nper pozzetti di ispezione, compreso il telaio.", 2},
        {"NP.TOS24_01.A00.B005.abc", "a misura", 18.2, "Efflorescenze su superfici",
         "Rimozione di efflorescenze saline da superfici\nin laterizio faccia a vista.", 3},
        {"PR.LAZ19_A03.E02.B07.003.VAR-2024/BIS.c", "m", 12.75, "Profilo fluido in PVC",
         "Profilo in PVC per giunti di dilatazione,\nposato su superfici orizzontali.", 2},
        {"TOS21_01.B12.034.002.abc", "mq", 9.9, "Tinteggiatura di superfici interne",
         "Tinteggiatura di superfici interne con idropittura traspirante,\na due mani su fondo fissativo,"
         "\ncompresi i ponteggi di servizio e la protezione dei pavimenti.", 120},
    };
    return voci;
}

inline double misuraImpaginazione(int n)
{
    return 1.25 * n;
}

// Writes the class and its items into the project, with their measurements and totals.
inline void scriviVociImpaginazione(const QString& progetto)
{
    double totaleClasse = 0;
    QString sql;
    for (const VoceImpaginata& v : vociImpaginazione()) {
        const QString ripcod = kClasseImpaginazione + v.codice;
        double quantita = 0;
        for (int n = 1; n <= v.misure; ++n) {
            quantita += misuraImpaginazione(n);
            sql += QStringLiteral("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto, descrizio) "
                                  "VALUES (%1, %2, %3, %4, %5, %6, %7, %8);")
                       .arg(q(ripcod), q(v.codice), q(kClasseImpaginazione))
                       .arg(n)
                       .arg(q(QStringLiteral("1,25 x %1").arg(n)), q(QStringLiteral("1.25*%1").arg(n)),
                            num(misuraImpaginazione(n)), q(QStringLiteral("Tratto %1").arg(n)));
        }
        const double importo = quantita * v.prezzo;
        totaleClasse += importo;
        sql += QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, "
                              "desabb1, annotazion, prezzo_app, numcrono) VALUES (%1, %2, %3, %4, %5, 'Opere di finitura', %6, %7, "
                              "%8, %9, 0);")
                   .arg(q(ripcod), q(v.codice), q(kClasseImpaginazione), num(importo), num(quantita), q(v.unita), q(v.breve),
                        q(v.completa))
                   .arg(num(v.prezzo));
        sql += QStringLiteral("INSERT INTO articoli (codice, gruppo, unita_mis, desabb1, annotazion, prezzo_app, quan_tot_i, "
                              "tot_arti_i) VALUES (%1, %2, %3, %4, %5, %6, %7, %8);")
                   .arg(q(v.codice), q(v.codice.left(6)), q(v.unita), q(v.breve), q(v.completa), num(v.prezzo), num(quantita),
                        num(importo));
    }
    sql += QStringLiteral("INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES (%1, 'Opere di finitura', 22, %2, 0);")
               .arg(q(kClasseImpaginazione), num(totaleClasse));
    sql += QStringLiteral("UPDATE progetto SET TOT_COMP = TOT_COMP + %1;").arg(num(totaleClasse));
    DataFixture::exec(progetto, sql);
}

} // namespace stampetest
