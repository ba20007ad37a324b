/*
 * Builds the SELECT that reads `registro` by status and sector, and checks the order list that
 * goes with it. orderList() turns the texts of the boxes into a column list in the spelling of
 * orderColumns(). employeeQuery() pastes that list into the SQL as it stands, unbound, so it must
 * be given orderList()'s result, and not after a text was refused.
 */
#include "reports/user_report/employee_query.h"

namespace UserReport {

const QStringList &orderColumns()
{
    static const QStringList columns = {
        QStringLiteral("Numero"),   QStringLiteral("Funcionario"), QStringLiteral("Empresa"),
        QStringLiteral("Cargo"),    QStringLiteral("CIC"),         QStringLiteral("Admissao"),
        QStringLiteral("DtDesligamento"), QStringLiteral("Lotacao"),
    };
    return columns;
}

QString orderList(const QStringList &boxes, QString *refused)
{
    QStringList order;
    for (const QString &box : boxes) {
        const QString text = box.trimmed();
        if (text.isEmpty())
            break;
        const auto known = std::find_if(orderColumns().cbegin(), orderColumns().cend(),
                                        [&](const QString &c) { return c.compare(text, Qt::CaseInsensitive) == 0; });
        if (known == orderColumns().cend()) {
            if (refused)
                *refused = box;
            return QString();
        }
        // The list's own spelling goes in, not the typed one: "cargo", " Numero ", "", "CIC" give
        // "Cargo,Numero".
        order << *known;
    }
    return order.isEmpty() ? QStringLiteral("Empresa") : order.join(QLatin1Char(','));
}

// "Ativos" and "Inativos" leave out the rows the report passed over when printing (`TForm40.ppDetailBand1BeforePrint`).
Query employeeQuery(Status status, const QString &sector, const QString &order)
{
    Query q;
    switch (status) {
    case Status::Both: q.sql = QStringLiteral("select * from registro where (Numero is not null) "); break;
    case Status::Active: q.sql = QStringLiteral("select * from registro where (DtDesligamento is null) "); break;
    case Status::Inactive: q.sql = QStringLiteral("select * from registro where (DtDesligamento is not null) "); break;
    }
    // Each base statement already has a `where`, so the sector joins on with `and`; its text
    // travels as a bind.
    if (sector.left(5) != QLatin1String("Todos")) {
        q.sql += QStringLiteral(" and (lotacao = :vLocal)");
        q.binds.insert(QStringLiteral("vLocal"), sector);
    }
    q.sql += QStringLiteral(" Order by ") + order;
    return q;
}

} // namespace UserReport
