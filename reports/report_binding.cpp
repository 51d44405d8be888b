#include "reports/report_binding.h"

#include "data/data_modules.h"
#include "platform/db/dataset.h"
#include "reports/num_lettere.h"

#include <QPlainTextEdit>
#include <QWidget>

namespace {
StampeReport* gInstance = nullptr;
}

// Memo2 follows the item totals as a control does: at once, except while a
// report walks them row by row (it is brought up to date for each Memo22
// printed, and once the report is done).
class StampeReport::SegueTotarti : public db::DataLink {
public:
    explicit SegueTotarti(StampeReport& s) : s_(s) {}
    ~SegueTotarti() override { setDataSource(nullptr); }
    void activeChanged() override
    {
        if (active())
            s_.DTotartiDataChange();
    }
    void dataSetChanged() override { s_.DTotartiDataChange(); }
    void recordChanged(db::Field*) override { s_.DTotartiDataChange(); }

private:
    StampeReport& s_;
};

StampeReport::StampeReport(QWidget* owner)
{
    frReport1 = new report::Report(owner);
    frReport1->setObjectName(QStringLiteral("frReport1"));
    frReport1->setTitle(QString::fromUtf8(kTitoloReportIniziale));
    Memo2 = new QPlainTextEdit(owner);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->hide();

    frReport1->userFunctionNames = {QStringLiteral("NumLettere")};
    frReport1->onUserFunction = [this](const QString& name, const QStringList& args,
                                       const std::function<report::Value(int)>& argument, report::Value& val) {
        return frReport1UserFunction(name, args, argument, val);
    };
    frReport1->onEnterRect = [this](report::ObjectEvent& e) { frReport1EnterRect(e); };
    gInstance = this;
    if (!DataProgetto || !Datagen || !DataSistema)
        return; // no data modules: a report without data sets
    struct Voce {
        const char* name;
        db::DataSource* source;
        bool close;
    };
    const Voce voci[] = {
        {"frDBDTotarti", &DataProgetto->DTotarti, true},
        {"frDBDMisure", &DataProgetto->DMisure, false},
        {"frDBDLotti", &DataProgetto->DLotti, false},
        {"frDBDElencoPrezzi", &DataProgetto->DArticoli, false},
        {"frDBDsal", &DataProgetto->DSal, false},
        {"frDBDconoprg", &DataProgetto->DCronoprg, false},
        {"frDBDpaga", &DataProgetto->DCertipag, false},
        {"frDBDpagamenti", &DataProgetto->DPagamenti, false},
        {"frDBDContabilita", &DataProgetto->DContabilita, false},
        {"frDBMem", &DataProgetto->DMem, false},
        {"frDBDGruppi", &Datagen->DGruppi, false},
        {"frDBDArticoli", &Datagen->DArticoli, false},
        {"frDBDCapgen", &DataSistema->DCapGen, false},
        {"frDBDriparti", &DataSistema->Driparti, false},
        {"frDBDprezziele", &DataSistema->DPrezziEle, false},
        {"frDBDanalisi", &DataSistema->Danalisi, false},
        {"frDBDgesana", &DataSistema->Dgesana, false},
    };
    for (const Voce& v : voci)
        frReport1->addDataSet(QString::fromLatin1(v.name), v.source, v.close);



    DTotarti = std::make_unique<db::DataSource>(nullptr, QStringLiteral("DTotarti"), &DataProgetto->Totarti);
    segue_ = std::make_unique<SegueTotarti>(*this);
    segue_->setDataSource(DTotarti.get());
    DTotartiDataChange();
}

StampeReport::~StampeReport()
{
    segue_.reset();
    if (gInstance == this)
        gInstance = nullptr;
}

StampeReport* StampeReport::instance()
{
    return gInstance;
}

bool StampeReport::frReport1UserFunction(const QString& name, const QStringList& args,
                                         const std::function<report::Value(int)>& argument, report::Value& val)
{
    (void)args;
    if (name.compare(QLatin1String("NumLettere"), Qt::CaseInsensitive) != 0)
        return false;
    // Any error while evaluating leaves the value as it was. The argument is
    // evaluated where the call stands, so a total in it has its value.
    try {
        QString words;
        if (!NumLettere(argument(0), words))
            return false;
        val = report::Value::fromText(words);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void StampeReport::frReport1EnterRect(report::ObjectEvent& view)
{
    if (view.isText && view.name == QLatin1String("Memo22")) {
        // The row the report stands on, which Memo2 has not followed while the report walks the table.
        if (DataProgetto && DataProgetto->Totarti.active())
            DTotartiDataChange();
        view.replaced = true;
        view.literal = testoMemo2_;
    }
}

void StampeReport::DTotartiDataChange()
{
    QString testo;
    if (DataProgetto) {
        db::Dataset& t = DataProgetto->Totarti;
        if (t.active() && !t.isEmpty())
            if (db::Field* f = t.findField(QStringLiteral("annotazion")))
                testo = f->asString();
    }
    // The table moves row by row in long loops: the memo is rewritten only when its text changes.
    if (testo != testoMemo2_) {
        testoMemo2_ = testo;
        Memo2->setPlainText(testo);
    }
}
