/*
 * Declares two data modules, one for the project archive with twenty-two dBase tables and one for
 * the price-list archive with five, plus one global pointer to each. Every table is built with the
 * module as owner, a component name and the file name it reads. Each table is paired with a
 * DataSource that holds the table's address. Members are initialised in declaration order, so all
 * tables of a module exist before any of its data sources is built. The required field lists are
 * filled afterwards, in the constructor bodies.
 */
#pragma once
// The old dBase archives of a project and of a price list, read only by the
// conversions and by the import of an old schedule file.

#include "platform/db/data_source.h"
#include "platform/dbf/dbf_table.h"

class TDataprogeDBF : public db::DataModule {
public:
    TDataprogeDBF();
    // File names are stored exactly as written, mixed case included, such as PROGETTO.DBF beside
    // CAPITOLATO.dbf and pagamenti.DBF.
    dbf::DbfTable Progetto{this, "Progetto", "PROGETTO.DBF"};
    dbf::DbfTable Lotti{this, "Lotti", "LOTTI.DBF"};
    dbf::DbfTable Misure{this, "Misure", "MISURE.DBF"};
    dbf::DbfTable Articoli{this, "Articoli", "ARTICOLI.DBF"};
    dbf::DbfTable Capitolato{this, "Capitolato", "CAPITOLATO.dbf"};
    dbf::DbfTable Contabilita{this, "Contabilita", "CONTABILITA.dbf"};
    dbf::DbfTable MisureC{this, "MisureC", "MISUREC.dbf"};
    dbf::DbfTable ComputoC{this, "ComputoC", "COMPUTOC.DBF"};
    dbf::DbfTable Sal{this, "Sal", "SAL.DBF"};
    dbf::DbfTable Certipag{this, "Certipag", "CERTIPAG.DBF"};
    dbf::DbfTable Perizia{this, "Perizia", "PERIZIA.dbf"};
    dbf::DbfTable ArticoliP{this, "ArticoliP", "ARTICOLIP.DBF"};
    dbf::DbfTable MisureP{this, "MisureP", "MISUREP.dbf"};
    dbf::DbfTable Economie{this, "Economie", "ECONOMIE.dbf"};
    dbf::DbfTable ArtiEco{this, "ArtiEco", "ARTECONOMIE.dbf"};
    dbf::DbfTable AnaEco{this, "AnaEco", "ANAGRECO.dbf"};
    dbf::DbfTable Totarti{this, "Totarti", "TOTARTICOLI.DBF"};
    dbf::DbfTable Cronoprg{this, "Cronoprg", "CRONOPRG.DBF"};
    dbf::DbfTable Pagamenti{this, "Pagamenti", "pagamenti.DBF"};
    dbf::DbfTable Aggiorna{this, "Aggiorna", "AGGIORNA.dbf"};
    dbf::DbfTable ArticoliC{this, "ArticoliC", "ARTICOLIC.DBF"};
    dbf::DbfTable Numeri{this, "Numeri", "NUMERI.dbf"};
    // Each data source takes the address of the table with the matching name, so DProgetto points
    // at Progetto. The pairs are written out one by one, so a new table needs its own line here as
    // well.
    db::DataSource DProgetto{this, "DProgetto", &Progetto};
    db::DataSource DLotti{this, "DLotti", &Lotti};
    db::DataSource DMisure{this, "DMisure", &Misure};
    db::DataSource DArticoli{this, "DArticoli", &Articoli};
    db::DataSource DCapitolato{this, "DCapitolato", &Capitolato};
    db::DataSource DContabilita{this, "DContabilita", &Contabilita};
    db::DataSource DMisureC{this, "DMisureC", &MisureC};
    db::DataSource DComputoC{this, "DComputoC", &ComputoC};
    db::DataSource DSal{this, "DSal", &Sal};
    db::DataSource DCertipag{this, "DCertipag", &Certipag};
    db::DataSource DPerizia{this, "DPerizia", &Perizia};
    db::DataSource DArticoliP{this, "DArticoliP", &ArticoliP};
    db::DataSource DMisureP{this, "DMisureP", &MisureP};
    db::DataSource DEconomie{this, "DEconomie", &Economie};
    // The component names DArtieco and DAnaeco differ in case from their tables, ArtiEco and
    // AnaEco.
    db::DataSource DArtieco{this, "DArtieco", &ArtiEco};
    db::DataSource DAnaeco{this, "DAnaeco", &AnaEco};
    db::DataSource DTotarti{this, "DTotarti", &Totarti};
    db::DataSource DCronoprg{this, "DCronoprg", &Cronoprg};
    db::DataSource DPagamenti{this, "DPagamenti", &Pagamenti};
    db::DataSource DAggiorna{this, "DAggiorna", &Aggiorna};
    db::DataSource DArticoliC{this, "DArticoliC", &ArticoliC};
    db::DataSource DNumeri{this, "DNumeri", &Numeri};
};

class TDataGenDBF : public db::DataModule {
public:
    TDataGenDBF();
    // This has the same member name as TDataprogeDBF::Articoli but reads another file, elenco.dbf,
    // and gets another required field list.
    dbf::DbfTable Articoli{this, "Articoli", "elenco.dbf"};
    dbf::DbfTable Gruppi{this, "Gruppi", "gruppi.dbf"};
    dbf::DbfTable CapGen{this, "CapGen", "capitcga.dbf"};
    dbf::DbfTable Analisi{this, "Analisi", "analisi.dbf"};
    dbf::DbfTable Gesana{this, "Gesana", "gesana.dbf"};
    db::DataSource DArticoli{this, "DArticoli", &Articoli};
    db::DataSource DGruppi{this, "DGruppi", &Gruppi};
    db::DataSource DCapGen{this, "DCapGen", &CapGen};
    db::DataSource DAnalisi{this, "DAnalisi", &Analisi};
    db::DataSource DGesana{this, "DGesana", &Gesana};
};

// Both pointers are defined in dbf_modules.cpp and start null.
extern TDataprogeDBF* DataprogeDBF;
extern TDataGenDBF* DataGenDBF;
