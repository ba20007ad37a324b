/*
 * Builds the SELECT texts for the search windows and the value maps that go with them. Each
 * statement is put together from fixed pieces chosen by a mode, flag or index, and the matching
 * values function supplies the typed text under the placeholder's name. A placeholder renamed in
 * one must be renamed in the other.
 */
#include "employees/pickers/search_sql.h"

#include "employees/pickers/search_text.h"
#include "platform/base/cp1252.h"

namespace SearchSql {

QString picker()
{
    // The column goes through upperSql and the typed text through Cp1252::upper, so the two sides
    // are compared in the same case.
    return QStringLiteral("SELECT Numero, Empresa, funcionario FROM registro WHERE (Empresa = :vempresa) AND (")
        + Cp1252::upperSql(QStringLiteral("funcionario")) + QStringLiteral(" LIKE :vnome) ORDER BY funcionario");
}

QVariantMap pickerValues(const QString &empresa, const QString &texto)
{
    return {{QStringLiteral("vempresa"), empresa},
            {QStringLiteral("vnome"), SearchText::containsPattern(Cp1252::upper(texto))}};
}

// The order is that of the modes in search: entry 3, "CIC", belongs to the condition on CIC.
QStringList searchModes()
{
    return {QStringLiteral("Registro"), QStringLiteral("Nome"), QStringLiteral("Identidade"), QStringLiteral("CIC"),
            QStringLiteral("Cód. FM"), QStringLiteral("Chapa"), QStringLiteral("RI"), QStringLiteral("Código referência")};
}

QString search(int mode)
{
    // The name condition needs upperSql and so is built at run time. The empty string in the table
    // holds place 1, which keeps the other conditions at their own mode numbers.
    const QString byName = QStringLiteral("(") + Cp1252::upperSql(QStringLiteral("Funcionario")) + QStringLiteral(" LIKE :qNum)");
    static const char *const conditions[] = {
        "(Numero LIKE :qNum)", "", "(Identidade LIKE :qNum)", "(CIC LIKE :qNum)",
        "(Codigofunci LIKE :qNum)", "(Chapa LIKE :qNum)", "(ri LIKE :qNum)", "(CodigoRef LIKE :qNum)"};
    QString sql = QStringLiteral("SELECT numero, empresa, funcionario, identidade, cic, codigofunci, chapa, ri, CodigoRef "
                                 "FROM registro ");
    // A mode outside 0 to 7 adds no condition, which is how -1 lists everyone. The range is
    // checked before the table is read.
    if (mode >= 0 && mode < 8)
        sql += QStringLiteral("WHERE ") + (mode == 1 ? byName : QLatin1String(conditions[mode])) + QLatin1Char(' ');
    return sql + QStringLiteral("ORDER BY funcionario");
}

QVariantMap searchValues(const QString &texto)
{
    return {{QStringLiteral("qNum"), SearchText::containsPattern(Cp1252::upper(texto))}};
}

QString courses(bool filtered)
{
    // Number and company are matched together, so a number used by two companies does not bring in
    // the wrong employee. As an inner join, it leaves out courses without a matching record in
    // registro.
    QString sql = QStringLiteral("SELECT c.Numero, r.funcionario AS Funcionario, c.Curso, c.RealizadoPor, c.DataConclusao, "
                                 "c.CargaHoraria FROM cursosrealizados c JOIN registro r "
                                 "ON r.numero = c.Numero AND r.Empresa = c.Empresa ");
    if (filtered)
        sql += QStringLiteral("WHERE ") + Cp1252::upperSql(QStringLiteral("c.Curso")) + QStringLiteral(" LIKE :vCurso ");
    // The course id fixes the order among several courses of one employee.
    return sql + QStringLiteral("ORDER BY r.funcionario, c.id");
}

QVariantMap courseValues(const QString &texto)
{
    return {{QStringLiteral("vCurso"), SearchText::containsPattern(Cp1252::upper(texto))}};
}

QStringList finderOrders()
{
    return {QStringLiteral("Nome"), QStringLiteral("Matrícula"), QStringLiteral("CPF"), QStringLiteral("PIS"),
            QStringLiteral("RG"), QStringLiteral("Empresa"), QStringLiteral("Cargo")};
}

// The fixed condition on Numero gives the statement a WHERE in each case, so the optional parts
// can all begin with AND, whichever of them are present.
QString finder(int status, bool byCompany, bool byUnit, int order)
{
    // The photograph is read for the highlighted row only.
    QString sql = QStringLiteral("SELECT id, numero, funcionario, admissao, cargo, lotacao, Telefone, RI, Identidade, "
                                 "CartTrabalho, SerieTrabalho, cic, PIS, Empresa, DtDesligamento, ConsideraExp, DataDe, "
                                 "DataAte, AvisoDe, AvisoAte FROM registro WHERE (Numero IS NOT NULL)");
    // Status 0 and values outside 1 to 3, such as -1 for no button checked, add no condition.
    switch (status) {
    case 1: sql += QStringLiteral(" AND (DtDesligamento IS NULL)"); break;
    case 2: sql += QStringLiteral(" AND (DtDesligamento IS NULL) AND (AvisoDe IS NOT NULL) AND (AvisoAte IS NOT NULL)"); break;
    case 3: sql += QStringLiteral(" AND (DtDesligamento IS NOT NULL)"); break;
    default: break;
    }
    if (byCompany)
        sql += QStringLiteral(" AND (Empresa = :vEmpresa)");
    if (byUnit)
        sql += QStringLiteral(" AND (Lotacao = :vLotacao)");
    // Same order as finderOrders: index 3 is "PIS" there and sorts by PIS here.
    static const char *const orders[] = {" ORDER BY funcionario, empresa", " ORDER BY numero, empresa", " ORDER BY CIC",
                                         " ORDER BY PIS", " ORDER BY Identidade", " ORDER BY Empresa", " ORDER BY Cargo"};
    // An index outside 0 to 6 falls back to the order by name.
    sql += QLatin1String(orders[(order >= 0 && order < 7) ? order : 0]);
    // The id settles ties, so employees with the same Cargo, for example, come out in the same
    // order each time.
    return sql + QStringLiteral(", id");
}

} // namespace SearchSql
