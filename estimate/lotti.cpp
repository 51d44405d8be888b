/*
 * Small computations and file reads for the lots page: the lot code, the check of a share divisor
 * and the amounts it gives. It also counts and reads rows through bound SQL queries on a
 * db::Connection. Each read returns nothing, zero or an empty list when the connection is closed.
 */
#include "estimate/lotti.h"

#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/db/sql_query.h"
#include "platform/db/value.h"

#include <cmath>

QString codiceLotto(const QString& codiceProgetto, const QString& riparto)
{
    // Example: "PRJ" and "A" give "PRJ-Lotto-A".
    return codiceProgetto + QStringLiteral("-Lotto-") + riparto;
}

std::optional<double> quotaValida(const db::Value& percentuale)
{
    if (percentuale.isNull())
        return std::nullopt;
    // A text that is not a number reads as 0 and is refused with it. Below 1 a
    // lot would take more than the whole class.
    const double n = percentuale.toDouble();
    // Infinity and NaN are refused along with values below 1, so 0.5 is refused and 2 is accepted.
    if (!std::isfinite(n) || n < 1.0)
        return std::nullopt;
    return n;
}

QuotaComponente quotaComponente(double importoClasse, double ivaClasse, double percentuale)
{
    QuotaComponente q;
    // Example: 1000 with VAT 22 and divisor 4 gives importo 250, and impoIVA is 0.22 × 250 = 55
    // passed through ArrotondaCentesimo.
    q.importo = importoClasse / percentuale;
    q.impoIVA = ArrotondaCentesimo(ivaClasse / 100.0 * q.importo);
    return q;
}

std::optional<ClasseLetta> leggiClasse(db::Connection& connessione, const QString& num)
{
    if (!connessione.connected())
        return std::nullopt;
    std::optional<ClasseLetta> out;
    // When several rows share that class, the one with the lowest idx is taken; with none, out
    // stays empty.
    db::queryRows(connessione, QStringLiteral("SELECT importo, iva, impoiva FROM lotti WHERE num = ? ORDER BY idx LIMIT 1"),
                  {db::Value(num)}, [&](const db::ResultRow& r) { out = ClasseLetta{r.real(0), r.real(1), r.real(2)}; });
    return out;
}

int contaRighe(db::Connection& connessione, const QString& tabella, const QString& colonna, const QString& valore,
               const QString& colonna2, const QString& valore2)
{
    if (!connessione.connected())
        return 0;
    // Table and column names are the program's own constants, never typed text.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabella, colonna);
    // Names go into the text and values are bound, so (riparti, riparto, "A") reads SELECT
    // COUNT(*) FROM riparti WHERE riparto = ?. A second column adds an AND with its own bound
    // value.
    std::vector<db::Value> valori{db::Value(valore)};
    if (!colonna2.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(colonna2);
        valori.emplace_back(valore2);
    }
    return int(db::queryValue(connessione, sql, valori).toInt());
}

std::vector<ComponenteLetto> componentiDelLotto(db::Connection& connessione, const QString& riparto)
{
    std::vector<ComponenteLetto> out;
    if (!connessione.connected())
        return out;
    db::queryRows(connessione, QStringLiteral("SELECT classe, percentuale FROM ripclassi WHERE riparto = ? ORDER BY classe, idx"),
                  {db::Value(riparto)}, [&](const db::ResultRow& r) { out.push_back({r.text(0), r.real(1)}); });
    return out;
}
