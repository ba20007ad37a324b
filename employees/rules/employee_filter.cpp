/*
 * Turns a mode, a company and a unit into an SQL condition, the values to bind to it and a status
 * text. The parts that restrict something are joined with "and", so mode 1 with "Todas" twice
 * leaves the condition empty.
 */
#include "employees/rules/employee_filter.h"

#include <QStringList>

QString statusCondition(int modoFiltro)
{
    switch (modoFiltro) {
    case 2:
        return QStringLiteral("DtDesligamento is null");
    case 3:
        // Needs both notice dates as well as no dismissal, so these rows are a subset of mode 2.
        return QStringLiteral("DtDesligamento is null and AvisoDE is not null and AvisoAte is Not null");
    case 4:
        return QStringLiteral("DtDesligamento is not null");
    default:
        return {};
    }
}

EmployeeFilter buildEmployeeFilter(int modoFiltro, const QString &filtroEmpresa, const QString &filtroUnidade)
{
    EmployeeFilter f;
    QStringList parts;
    switch (modoFiltro) {
    case 1: f.modeText = QStringLiteral("Total"); break;
    case 2: f.modeText = QStringLiteral("Somente ativos"); break;
    case 3: f.modeText = QStringLiteral("Em aviso prévio"); break;
    case 4: f.modeText = QStringLiteral("Desligados"); break;
    default: f.modeText = QStringLiteral(" "); break;
    }
    if (const QString c = statusCondition(modoFiltro); !c.isEmpty())
        parts << c;
    const bool allCompanies = filtroEmpresa == QLatin1String("Todas");
    const bool allUnits = filtroUnidade == QLatin1String("Todas");
    // Just the exact text "Todas" lifts the restriction; other text, even empty, becomes a bound
    // value.
    if (!allCompanies) {
        parts << QStringLiteral("Empresa = :vFiltroEmpresa");
        f.values.insert(QStringLiteral("vFiltroEmpresa"), filtroEmpresa);
    }
    if (!allUnits) {
        parts << QStringLiteral("Lotacao = :vFiltroUnidade");
        f.values.insert(QStringLiteral("vFiltroUnidade"), filtroUnidade);
    }
    // Mode 2 with one company and all units gives "DtDesligamento is null and Empresa =
    // :vFiltroEmpresa".
    f.condition = parts.join(QStringLiteral(" and "));
    f.statusText = QStringLiteral("Filtro: ") + (allCompanies ? QStringLiteral("Todas as empresas") : filtroEmpresa)
        + QLatin1Char('/') + (allUnits ? QStringLiteral("Todas as Unidades") : filtroUnidade) + QLatin1Char('-')
        + f.modeText;
    return f;
}
