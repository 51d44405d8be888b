#include "estimate/lotti.h"

#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/db/value.h"

#include <sqlite3.h>

#include <cmath>

QString codiceLotto(const QString& codiceProgetto, const QString& riparto)
{
    return codiceProgetto + QStringLiteral("-Lotto-") + riparto;
}

std::optional<double> quotaValida(const db::Value& percentuale)
{
    if (percentuale.isNull())
        return std::nullopt;
    // A text that is not a number reads as 0 and is refused with it. Below 1 a
    // lot would take more than the whole class.
    const double n = percentuale.toDouble();
    if (!std::isfinite(n) || n < 1.0)
        return std::nullopt;
    return n;
}

QuotaComponente quotaComponente(double importoClasse, double ivaClasse, double percentuale)
{
    QuotaComponente q;
    q.importo = importoClasse / percentuale;
    q.impoIVA = ArrotondaCentesimo(ivaClasse / 100.0 * q.importo);
    return q;
}

namespace {

class Istruzione {
public:
    Istruzione(db::Connection& c, const QString& sql) : h_(c.handle())
    {
        if (sqlite3_prepare_v2(h_, sql.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK)
            st_ = nullptr;
    }
    ~Istruzione() { sqlite3_finalize(st_); }
    Istruzione(const Istruzione&) = delete;
    Istruzione& operator=(const Istruzione&) = delete;
    bool valida() const { return st_ != nullptr; }
    void lega(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    bool passo() { return st_ && sqlite3_step(st_) == SQLITE_ROW; }
    sqlite3_stmt* st() const { return st_; }

private:
    sqlite3* h_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace

std::optional<ClasseLetta> leggiClasse(db::Connection& connessione, const QString& num)
{
    if (!connessione.connected())
        return std::nullopt;
    Istruzione s(connessione, QStringLiteral("SELECT importo, iva, impoiva FROM lotti WHERE num = ? ORDER BY idx LIMIT 1"));
    if (!s.valida())
        return std::nullopt;
    s.lega(1, num);
    if (!s.passo())
        return std::nullopt;
    return ClasseLetta{sqlite3_column_double(s.st(), 0), sqlite3_column_double(s.st(), 1),
                       sqlite3_column_double(s.st(), 2)};
}

int contaRighe(db::Connection& connessione, const QString& tabella, const QString& colonna, const QString& valore,
               const QString& colonna2, const QString& valore2)
{
    if (!connessione.connected())
        return 0;
    // Table and column names are the program's own constants, never typed text.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabella, colonna);
    if (!colonna2.isEmpty())
        sql += QStringLiteral(" AND %1 = ?").arg(colonna2);
    Istruzione s(connessione, sql);
    if (!s.valida())
        return 0;
    s.lega(1, valore);
    if (!colonna2.isEmpty())
        s.lega(2, valore2);
    return s.passo() ? sqlite3_column_int(s.st(), 0) : 0;
}

std::vector<ComponenteLetto> componentiDelLotto(db::Connection& connessione, const QString& riparto)
{
    std::vector<ComponenteLetto> out;
    if (!connessione.connected())
        return out;
    Istruzione s(connessione, QStringLiteral("SELECT classe, percentuale FROM ripclassi WHERE riparto = ? ORDER BY classe, idx"));
    if (!s.valida())
        return out;
    s.lega(1, riparto);
    while (s.passo()) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.st(), 0));
        out.push_back({QString::fromUtf8(t ? t : ""), sqlite3_column_double(s.st(), 1)});
    }
    return out;
}
