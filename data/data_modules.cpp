#include "data/data_modules.h"

#include "data/dbf_modules.h"

TDatagen* Datagen = nullptr;
TDataProgetto* DataProgetto = nullptr;
TDataProgePlus* DataProgePlus = nullptr;
TDataSistema* DataSistema = nullptr;
TDataLotti* DataLotti = nullptr;
TDMPcopia* DMPcopia = nullptr;
TQuotrixFDati* QuotrixFDati = nullptr;

namespace {

// What a page that needs an active archive says while none is: which one to activate, and where.
const QString kNessunListinoAttivo =
    QStringLiteral("Nessun Listino attivo: scegline uno in File - Scelta Listino e premi \"Attiva listino scelto\".");
const QString kNessunProgettoAttivo = QStringLiteral(
    "Nessun Progetto attivo: scegline uno in File - Scelta Progetto e premi \"Attiva progetto scelto\".");

} // namespace

TDatagen::TDatagen() : db::DataModule("TDatagen", "Datagen")
{
    ZConDati.noDatabaseText = kNessunListinoAttivo;
    ZConDati.properties = {"AutoEncodeStrings=", "controls_cp=CP_UTF8", "codepage=UTF-8"};
    ZDatiDati.properties = {"AutoEncodeStrings=ON", "codepage=UTF-8"};
    Articoli.setSort("CODICE");
    Articoli.setMasterLink(&DGruppi, "codgruppo", "GRUPPO");
    Articoli.setFilter("SI_ANALISI=S"); // stored, never switched on as it stands
    Gruppi.setSort("codgruppo");
    ZTable1.setFilter("tipo=S");
}

TDataProgetto::TDataProgetto() : db::DataModule("TDataProgetto", "DataProgetto")
{
    ZConproge.properties = {"AutoEncodeStrings=ON", "", "codepage=", "controls_cp=CP_UTF8"};
    ZConproge.noDatabaseText = kNessunProgettoAttivo;
    // Every table here writes only the columns a post changed (the default): its
    // rows stay loaded across pages while other datasets write the same rows (the
    // contract's item rows and phases in DataProgePlus, the recomputations through
    // DataLotti, the move of a measurement through DMPcopia), and an older copy of
    // a column this module did not touch must never go back over theirs.
    Totarti.setSort("ripcod");
    Totarti.setMasterLink(&DLotti, "num", "riparto");
    Totarti.setFilter("codice<>''");
    Totarti.setFiltered(true);
    Lotti.setSort("num");
    Misure.setSort("n_mis");
    Misure.setMasterLink(&DTotarti, "ripcod", "ripcod");
    // Master and detail column named, but no master source: not linked.
    Articoli.setSort("codice");
    Articoli.setMasterFields("riparto");
    Articoli.setLinkedFields("riparto");
    Sal.setSort("numsal");
    Cronoprg.setSort("numcrono");
    Pagamenti.setSort("ncertifpag");
    Certipag.setSort("ncertifpag");
    Riparti.setSort("riparto");
    RipClassi.setSort("classe");
    RipClassi.setMasterLink(&DRiparti, "riparto", "riparto");
    MemTotarti.addColumn("annotazion", db::FieldType::Memo);

    DRipClassi.onDataChange = [this](db::DataSource& ds, db::Field* f) {
        if (DRipClassiDataChange)
            DRipClassiDataChange(ds, f);
    };
    RipClassi.setFieldChangeHandler("percentuale", [this](db::Field& f) {
        if (RipClassipercentualeChange)
            RipClassipercentualeChange(f);
    });
}

TDataProgePlus::TDataProgePlus() : db::DataModule("TDataProgePlus", "DataProgePlus")
{
    ZConnProgePlus.properties = {"AutoEncodeStrings=ON"};
    ZConnProgePlus.noDatabaseText = kNessunProgettoAttivo;
    TotACr.setMasterLink(&DCronoAA, "numcrono", "numcrono");
    TotACr.setFieldDisplayFormat("numcrono", "00");
    TotACr.setFieldDisplayFormat("dataultim", "DD/MM/YYYY");
    CronoAA.setFilter("importo<>0");
    CronoAA.setFiltered(true);
    CronoBB.setSort("attoagnum");
    CronoBB.setFilter("attoagnum<> nil ");
    CronoBB.setFiltered(true);
    CronoBB.whereMode = db::WhereMode::All;
    for (const char* d : {"dataatto", "dataultim", "datainizio"})
        CronoBB.setFieldDisplayFormat(d, "dd/mm/yyy");
    misure.setSort("n_mis");
    // The master source is set to DataProgetto.DArticoli by the main window when it is shown.
    misure.setMasterFields("codice");
    misure.setLinkedFields("codice");

    TotACr.setFieldChangeHandler("quan_per_f", [this](db::Field& f) {
        if (TotACrquan_per_fChange)
            TotACrquan_per_fChange(f);
    });
}

TDataSistema::TDataSistema() : db::DataModule("TDataSistema", "DataSistema")
{
    ZSistema.properties = {"AutoEncodeStrings=ON", "controls_cp=CP_UTF8", "codepage="};
    ZSuperdati.properties = {"AutoEncodeStrings=ON"};
    Listini.setSort("cod");
    Progetti.setSort("cod");
    CapGen.setSort("NumArti");
    PrezziEle.setSort("clacod");
    PrezziEle.setMasterLink(&Driparti, "rip", "rip");
    gesana.setSort("codana");
    analisi.setSort("codice");
    analisi.setMasterLink(&Dgesana, "codana", "codana");
    riparti.setSort("rip");
    capitoli.setSort("Capitolo");
    capitoli.setLinkedFields("Capitolo");
    capitoli.cachedUpdates = true;
    Dcapitoli.autoEdit = false;
}

TDataLotti::TDataLotti() : db::DataModule("TDataLotti", "DataLotti")
{
    ZProge.properties = {"AutoEncodeStrings=ON"};
    // Pointed at the active project (Label149) by the recomputations.
    ZProge.noDatabaseText = kNessunProgettoAttivo;
    Misure.updateMode = db::UpdateMode::All;
    Misure.whereMode = db::WhereMode::All;
    Articoli.updateMode = db::UpdateMode::All;
    Totarti.updateMode = db::UpdateMode::All;
    Lotti.updateMode = db::UpdateMode::All;
    Riparti.setSort("riparto");
    RipClassi.setSort("classe");
    RipClassi.setMasterLink(&DRiparti, "riparto", "riparto");
    RipClassi.updateMode = db::UpdateMode::All;
    DLotti.onDataChange = [this](db::DataSource& ds, db::Field* f) {
        if (DLottiDataChange)
            DLottiDataChange(ds, f);
    };
}

TDMPcopia::TDMPcopia() : db::DataModule("TDMPcopia", "DMPcopia")
{
    ZDati.properties = {"AutoEncodeStrings=ON"};
    ZProge.properties = {"AutoEncodeStrings=ON"};
}

TQuotrixFDati::TQuotrixFDati() : db::DataModule("TQuotrixF", "QuotrixF")
{
    RArticoli.setConnection(&Datagen->ZConDati);
    RArticoli.setSort("CODICE");
    Totarti.setConnection(&DataProgetto->ZConproge);
    Totarti.setSort("ripcod");
    Totarti.setFilter("codice<>''");
    Totarti.setFiltered(true);
    Totarti.setMasterFields("num");
    Totarti.setLinkedFields("riparto");
}

void createDataModules()
{
    destroyDataModules();
    Datagen = new TDatagen;
    DataprogeDBF = new TDataprogeDBF;
    DataProgetto = new TDataProgetto;
    DataProgePlus = new TDataProgePlus;
    DataSistema = new TDataSistema;
    DataLotti = new TDataLotti;
    DMPcopia = new TDMPcopia;
    DataGenDBF = new TDataGenDBF;
    QuotrixFDati = new TQuotrixFDati;
}

void destroyDataModules()
{
    delete QuotrixFDati;
    QuotrixFDati = nullptr;
    delete DataGenDBF;
    DataGenDBF = nullptr;
    delete DMPcopia;
    DMPcopia = nullptr;
    delete DataLotti;
    DataLotti = nullptr;
    delete DataSistema;
    DataSistema = nullptr;
    delete DataProgePlus;
    DataProgePlus = nullptr;
    delete DataProgetto;
    DataProgetto = nullptr;
    delete DataprogeDBF;
    DataprogeDBF = nullptr;
    delete Datagen;
    Datagen = nullptr;
}
