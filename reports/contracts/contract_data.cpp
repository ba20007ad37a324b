/*
 * Reads what a contract is printed from out of the database, through statements with bound values.
 * Each loader empties `*out` first and reports a database failure through the returned DbError, so
 * an ok result with an empty `*out` means nothing matched. Rows of `registro` and `empresas` are
 * carried as name and value pairs, which columnValue() looks up and the merge walks in order.
 */
#include "reports/contracts/contract_data.h"

#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"
#include "platform/report/layout/layout.h"

#include <QSqlRecord>

namespace {

ContractMerge::Columns columnsOf(const Statement &s)
{
    ContractMerge::Columns columns;
    const int n = s.columnCount();
    columns.reserve(n);
    for (int i = 0; i < n; ++i)
        columns.push_back({s.columnName(i), s.value(i)});
    return columns;
}

bool meansAll(const QString &text, const char *word)
{
    return text.left(5) == QLatin1String(word);
}

} // namespace

namespace Contracts {

DbError loadTemplate(int contrato, std::optional<Template> *out)
{
    out->reset();
    Statement head(QStringLiteral("SELECT Contrato, Descricao, Caput, Rodape FROM caputcontrato WHERE Contrato = :vContrato"));
    head.bind(QStringLiteral("vContrato"), contrato);
    if (DbError e = head.exec(); !e.ok())
        return e;
    if (!head.next())
        return {};
    Template t;
    t.contrato = head.value(0).toInt();
    t.descricao = head.value(1).toString();
    t.caput = head.value(2).toString();
    t.rodape = head.value(3).toString();
    Statement clauses(QStringLiteral("SELECT Ordem, Titulo, Clausula FROM clauscontrato WHERE Contrato = :vContrato "
                                     "ORDER BY Ordem"));
    clauses.bind(QStringLiteral("vContrato"), contrato);
    // `*out` is filled after both reads succeed: when the clauses fail, the caller gets the error
    // and no half-loaded template.
    if (DbError e = clauses.exec(); !e.ok())
        return e;
    while (clauses.next())
        t.clauses.push_back({clauses.value(0), clauses.value(1).toString(), clauses.value(2).toString()});
    *out = t;
    return {};
}

DbError selectEmployees(const Selection &selection, QList<ContractMerge::Columns> *out, const EmployeeFilter *hiddenBy)
{
    out->clear();
    QString sql = QStringLiteral("SELECT * FROM registro WHERE ");
    QVariantMap values;
    if (selection.single) {
        sql += QStringLiteral("(Numero = :vNumero) AND (Empresa = :vEmpresa)");
        values.insert(QStringLiteral("vNumero"), selection.numero);
        values.insert(QStringLiteral("vEmpresa"), selection.empresa);
    } else {
        // True for every numbered employee, it gives the WHERE a first condition, so that each
        // choice below can start with AND whether or not the others apply.
        sql += QStringLiteral("(Numero IS NOT NULL)");
        if (!meansAll(selection.company, "Todas")) {
            sql += QStringLiteral(" AND (Empresa = :vEmpresa)");
            values.insert(QStringLiteral("vEmpresa"), selection.company);
        }
        if (!meansAll(selection.sector, "Todos")) {
            sql += QStringLiteral(" AND (lotacao = :vlotacao)");
            values.insert(QStringLiteral("vlotacao"), selection.sector);
        }
        if (!meansAll(selection.function, "Todos")) {
            sql += QStringLiteral(" AND (cargo = :vcargo)");
            values.insert(QStringLiteral("vcargo"), selection.function);
        }
    }
    if (hiddenBy && !hiddenBy->condition.isEmpty()) {
        // The brackets keep an OR inside the condition from undoing the choices above. Its values
        // join the same map, where a placeholder name used twice would keep the filter's value.
        sql += QStringLiteral(" AND (") + hiddenBy->condition + QLatin1Char(')');
        values.insert(hiddenBy->values);
    }
    sql += QStringLiteral(" ORDER BY Numero, Empresa");
    Statement s(sql);
    s.bind(values);
    if (DbError e = s.exec(); !e.ok())
        return e;
    while (s.next())
        out->push_back(columnsOf(s));
    return {};
}

QVariant columnValue(const ContractMerge::Columns &columns, const QString &name)
{
    // The first match wins; an unknown name gives an invalid variant, which reads as an empty text
    // or empty bytes.
    for (const ContractMerge::Column &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c.value;
    return {};
}

DbError loadCompany(const QString &name, std::optional<Company> *out)
{
    out->reset();
    Statement s(QStringLiteral("SELECT * FROM empresas WHERE NomeEmpresa = :vEmpresa"));
    s.bind(QStringLiteral("vEmpresa"), name);
    if (DbError e = s.exec(); !e.ok())
        return e;
    if (!s.next())
        return {};
    Company c;
    c.columns = columnsOf(s);
    c.city = columnValue(c.columns, QStringLiteral("CidadeEmpresa")).toString();
    c.state = columnValue(c.columns, QStringLiteral("EstadoEmpresa")).toString();
    // No bytes or an unreadable picture give a null image, which prepare() checks before showing
    // the logo.
    c.logo = QImage::fromData(columnValue(c.columns, QStringLiteral("Logo")).toByteArray());
    *out = c;
    return {};
}

QStringList placeParts(const QString &city, const QString &state, const QDate &date)
{
    return {city, state, date.isValid() ? Format::date(date, PlaceDateFormat) : QString()};
}

QString placeAndDate(const QString &city, const QString &state, const QDate &date)
{
    return Report::composeText(PlacePattern, placeParts(city, state, date));
}

} // namespace Contracts
