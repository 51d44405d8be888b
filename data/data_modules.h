/*
 * Declares the data modules as classes whose connections, tables, queries and data sources are
 * members built in declaration order. Each member is given its owner and name, and each dataset
 * its connection and table. One global points at each instance; createDataModules and
 * destroyDataModules create and delete them together. Several modules hold separate connections on
 * the same project file, so the same rows can be written from more than one module.
 */
#pragma once
// The data modules: global singletons that every window and routine reaches by
// name. They hold connections, datasets and data sources; no module opens a
// database when it is created.

#include "platform/db/connection.h"
#include "platform/db/mem_table.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// The active price list.
class TDatagen : public db::DataModule {
public:
    TDatagen();
    // Opened on the active price list; while it has no database, its noDatabaseText tells a page
    // which archive to activate and where.
    db::Connection ZConDati{this, "ZConDati"};
    // The constructor links it to DGruppi through codgruppo and GRUPPO and sorts it by CODICE.
    db::Table Articoli{this, "Articoli", &ZConDati, "elenco"};
    db::Table Gruppi{this, "Gruppi", &ZConDati, "gruppi"};
    db::Query ZQuery1{this, "ZQuery1", &ZConDati};
    db::Connection ZDatiDati{this, "ZDatiDati"}; // a second price list (price variation)
    // A second view of elenco on the same connection, filtered to tipo=S, with a cursor apart from
    // Articoli's.
    db::Table ZTable1{this, "ZTable1", &ZConDati, "elenco"};
    // Reads elenco from the second price list on ZDatiDati, not from the active one.
    db::Table ZTable2{this, "ZTable2", &ZDatiDati, "elenco"};
    db::DataSource DArticoli{this, "DArticoli", &Articoli};
    db::DataSource DGruppi{this, "DGruppi", &Gruppi};
    db::DataSource DS1{this, "DS1", &ZQuery1};
    db::DataSource Datasource1{this, "Datasource1", &ZTable1};
    db::DataSource DataSource2{this, "DataSource2", &ZTable2};
};

// The active project.
class TDataProgetto : public db::DataModule {
public:
    TDataProgetto();
    // The main project connection; DataProgePlus holds a second one on the same file.
    db::Connection ZConproge{this, "ZConproge"};
    // Follows DLotti through num and riparto, filtered to a non-empty codice; Misure in turn
    // follows DTotarti by ripcod.
    db::Table Totarti{this, "Totarti", &ZConproge, "TOTARTICOLI"};
    db::Table Progetto{this, "Progetto", &ZConproge, "progetto"};
    db::Table Lotti{this, "Lotti", &ZConproge, "lotti"};
    db::Table Misure{this, "Misure", &ZConproge, "misure"};
    db::Table Articoli{this, "Articoli", &ZConproge, "articoli"};
    db::Table Capitolato{this, "Capitolato", &ZConproge, "capitolato"};
    db::Table Contabilita{this, "Contabilita", &ZConproge, "contabilita"};
    db::Table ArticoliC{this, "ArticoliC", &ZConproge, "articolic"};
    db::Table MisureC{this, "MisureC", &ZConproge, "misurec"};
    db::Table ComputoC{this, "ComputoC", &ZConproge, "computoc"};
    db::Table Sal{this, "Sal", &ZConproge, "sal"};
    db::Table Perizia{this, "Perizia", &ZConproge, "perizia"};
    db::Table ArticoliP{this, "ArticoliP", &ZConproge, "articolip"};
    db::Table MisureP{this, "MisureP", &ZConproge, "misurep"};
    db::Table Aggiorna{this, "Aggiorna", &ZConproge, "AGGIORNA"};
    db::Table Numeri{this, "Numeri", &ZConproge, "numeri"};
    db::Table Cronoprg{this, "Cronoprg", &ZConproge, "cronoprg"};
    db::Table Pagamenti{this, "Pagamenti", &ZConproge, "pagamenti"};
    db::Table Certipag{this, "Certipag", &ZConproge, "certipag"};
    db::Table Riparti{this, "Riparti", &ZConproge, "riparti"};
    db::Table RipClassi{this, "RipClassi", &ZConproge, "ripclassi"};
    db::Query ZQuery1{this, "ZQuery1", &ZConproge};
    db::Query ZQuery2{this, "ZQuery2", &ZConproge};
    // An in-memory table, given a memo column annotazion in the constructor and shown through
    // DMem.
    db::MemTable MemTotarti{this, "MemTotarti"};
    db::DataSource DTotarti{this, "DTotarti", &Totarti};
    db::DataSource DProgetto{this, "DProgetto", &Progetto};
    db::DataSource DLotti{this, "DLotti", &Lotti};
    db::DataSource DMisure{this, "DMisure", &Misure};
    db::DataSource DArticoli{this, "DArticoli", &Articoli};
    db::DataSource DCapitolato{this, "DCapitolato", &Capitolato};
    db::DataSource DContabilita{this, "DContabilita", &Contabilita};
    db::DataSource DArticoliC{this, "DArticoliC", &ArticoliC};
    db::DataSource DMisureC{this, "DMisureC", &MisureC};
    db::DataSource DComputoC{this, "DComputoC", &ComputoC};
    db::DataSource DSal{this, "DSal", &Sal};
    db::DataSource DPerizia{this, "DPerizia", &Perizia};
    db::DataSource DArticoliP{this, "DArticoliP", &ArticoliP};
    db::DataSource DMisureP{this, "DMisureP", &MisureP};
    db::DataSource DAggiorna{this, "DAggiorna", &Aggiorna};
    db::DataSource DNumeri{this, "DNumeri", &Numeri};
    db::DataSource DCronoprg{this, "DCronoprg", &Cronoprg};
    db::DataSource DPagamenti{this, "DPagamenti", &Pagamenti};
    db::DataSource DCertipag{this, "DCertipag", &Certipag};
    db::DataSource DRiparti{this, "DRiparti", &Riparti};
    db::DataSource DRipClassi{this, "DRipClassi", &RipClassi};
    db::DataSource DS1{this, "DS1", &ZQuery1};
    db::DataSource DS2{this, "DS2", &ZQuery2};
    db::DataSource DMem{this, "DMem", &MemTotarti};

    // Handlers of the lots page, wired here and filled in by the estimate pages.
    std::function<void(db::DataSource&, db::Field*)> DRipClassiDataChange;
    // Called from the change handler of RipClassi.percentuale; while it is empty, a change runs no
    // code.
    std::function<void(db::Field&)> RipClassipercentualeChange;
};

// A second connection on the same project file.
class TDataProgePlus : public db::DataModule {
public:
    TDataProgePlus();
    // In the constructor, TotACr follows DCronoAA by numcrono, and CronoAA keeps only rows with
    // importo<>0.
    db::Connection ZConnProgePlus{this, "ZConnProgePlus"};
    db::Table TotACr{this, "TotACr", &ZConnProgePlus, "TOTARTICOLI"};
    db::Table CronoAA{this, "CronoAA", &ZConnProgePlus, "cronoprg"};
    db::Table CronoBB{this, "CronoBB", &ZConnProgePlus, "cronoprg"};
    db::Table misure{this, "misure", &ZConnProgePlus, "misure"};
    db::DataSource DTotACr{this, "DTotACr", &TotACr};
    db::DataSource DCronoAA{this, "DCronoAA", &CronoAA};
    db::DataSource DCronoBB{this, "DCronoBB", &CronoBB};
    db::DataSource Dmisure{this, "Dmisure", &misure};

    // Invoked when TotACr.quan_per_f changes; while it is empty, the change runs no code.
    std::function<void(db::Field&)> TotACrquan_per_fChange;
};

// The system database.
class TDataSistema : public db::DataModule {
public:
    TDataSistema();
    // A register sorted by cod, with one row per price list; Progetti does the same for projects.
    db::Table Listini{this, "Listini", &ZSistema, "listini"};
    db::Table Progetti{this, "Progetti", &ZSistema, "progetti"};
    db::Table Utente{this, "Utente", &ZSistema, "utente"};
    // The connection on Bin/sistema.sdb in the program folder; RilascioFile restores it through
    // DirSistema.
    db::Connection ZSistema{this, "ZSistema"};
    db::Table CapGen{this, "CapGen", &ZSistema, "capitcga"};
    db::Table PrezziEle{this, "PrezziEle", &ZSistema, "prezzielementari"};
    db::Table gesana{this, "gesana", &ZSistema, "gesana"};
    // Follows Dgesana by codana and is sorted by codice.
    db::Table analisi{this, "analisi", &ZSistema, "analisi"};
    db::Connection ZSuperdati{this, "ZSuperdati"}; // declared, never given a file nor opened
    db::Table riparti{this, "riparti", &ZSistema, "riparti"};
    // Its edits are cached, and Dcapitoli does not enter edit on its own because autoEdit is
    // false.
    db::Table capitoli{this, "capitoli", &ZSistema, "capitoli"};
    db::Table capitolati{this, "capitolati", &ZSistema, "Capitolati"};
    db::DataSource DListini{this, "DListini", &Listini};
    db::DataSource DProgetti{this, "DProgetti", &Progetti};
    db::DataSource DCapGen{this, "DCapGen", &CapGen};
    db::DataSource DPrezziEle{this, "DPrezziEle", &PrezziEle};
    db::DataSource Dgesana{this, "Dgesana", &gesana};
    db::DataSource Danalisi{this, "Danalisi", &analisi};
    db::DataSource Driparti{this, "Driparti", &riparti};
    db::DataSource Dcapitoli{this, "Dcapitoli", &capitoli};
    db::DataSource Dcapitolati{this, "Dcapitolati", &capitolati};
};

// A connection of its own on a project file (the active one, or a reference project).
class TDataLotti : public db::DataModule {
public:
    TDataLotti();
    // Misure, Articoli, Totarti, Lotti and RipClassi post every column, and Misure also locates
    // its row by every column.
    db::Table Misure{this, "Misure", &ZProge, "misure"};
    db::Table Articoli{this, "Articoli", &ZProge, "articoli"};
    db::Table Totarti{this, "Totarti", &ZProge, "TOTARTICOLI"};
    db::Query ZQuery1{this, "ZQuery1", &ZProge};
    db::Table Lotti{this, "Lotti", &ZProge, "lotti"};
    // Its cursors are apart from DataProgetto's, so a post here can change rows that DataProgetto
    // holds loaded.
    db::Connection ZProge{this, "ZProge"};
    db::Table Progetto{this, "Progetto", &ZProge, "progetto"};
    db::Table Riparti{this, "Riparti", &ZProge, "riparti"};
    db::Table RipClassi{this, "RipClassi", &ZProge, "ripclassi"};
    db::DataSource DMisure{this, "DMisure", &Misure};
    db::DataSource DArticoli{this, "DArticoli", &Articoli};
    db::DataSource DTotarti{this, "DTotarti", &Totarti};
    db::DataSource DS1{this, "DS1", &ZQuery1};
    db::DataSource DLotti{this, "DLotti", &Lotti};
    db::DataSource DProgetto{this, "DProgetto", &Progetto};
    db::DataSource DRiparti{this, "DRiparti", &Riparti};
    db::DataSource DRipClassi{this, "DRipClassi", &RipClassi};

    // Called on data changes of DLotti; while it is empty, nothing runs.
    std::function<void(db::DataSource&, db::Field*)> DLottiDataChange;
};

// Source and target of copies and conversions.
class TDMPcopia : public db::DataModule {
public:
    TDMPcopia();
    // ZTable1 and ZQuery1 work on ZDati; ZTable2 to ZTable5 and ZQuery2 work on ZProge.
    db::Table ZTable1{this, "ZTable1", &ZDati, "misurep"};
    db::Table ZTable2{this, "ZTable2", &ZProge, "lotti"};
    db::Connection ZDati{this, "ZDati"};
    db::Query ZQuery1{this, "ZQuery1", &ZDati};
    db::Query ZQuery2{this, "ZQuery2", &ZProge};
    db::Connection ZProge{this, "ZProge"};
    db::Table ZTable3{this, "ZTable3", &ZProge, "TOTARTICOLI"};
    db::Table ZTable4{this, "ZTable4", &ZProge, "articoli"};
    db::Table ZTable5{this, "ZTable5", &ZProge, ""};
    db::DataSource DataSource1{this, "DataSource1", &ZQuery1};
    db::DataSource DataSource2{this, "DataSource2", &ZQuery2};
    db::DataSource DataSource3{this, "DataSource3", &ZTable1};
    db::DataSource DataSource4{this, "DataSource4", &ZTable2};
    db::DataSource DataSource5{this, "DataSource5", &ZTable3};
    db::DataSource DataSource6{this, "DataSource6", &ZTable4};
    db::DataSource DataSource7{this, "DataSource7", &ZTable5};
};

// The tables the main window owns, in a module of their own so that the shared
// routines and the report templates reach them by name ("QuotrixF.Totarti").
class TQuotrixFDati : public db::DataModule {
public:
    TQuotrixFDati();
    // Created without a connection; the constructor points it at Datagen->ZConDati and Totarti at
    // DataProgetto->ZConproge, so createDataModules builds those two modules first.
    db::Table RArticoli{this, "RArticoli", nullptr, "elenco"};
    // Repeats DataProgetto.Totarti's sort and filter, with master field num and linked field
    // riparto but no master source.
    db::Table Totarti{this, "Totarti", nullptr, "TOTARTICOLI"};
};

// Null before createDataModules and after destroyDataModules; code that may run at those times
// checks them before use.
extern TDatagen* Datagen;
extern TDataProgetto* DataProgetto;
extern TDataProgePlus* DataProgePlus;
extern TDataSistema* DataSistema;
extern TDataLotti* DataLotti;
extern TDMPcopia* DMPcopia;
extern TQuotrixFDati* QuotrixFDati;

// Creates the modules in the program's order (the two dBase modules included),
// then the main window's tables; destroys them in the reverse order.
void createDataModules();
// Deletes in the reverse order of creation and nulls each pointer, so a second call does nothing;
// createDataModules calls it first, which replaces any earlier set.
void destroyDataModules();
