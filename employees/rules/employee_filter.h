#pragma once

#include <QString>
#include <QVariantMap>

// The main window's employee filter: a mode (1 all, 2 active, 3 on notice, 4 dismissed), a company
// and a unit ("Todas" for no restriction). The condition is written by the program and the
// company and unit travel as bound values.
struct EmployeeFilter {
    QString condition;       // empty: no filter
    QVariantMap values;      // values of :vFiltroEmpresa and :vFiltroUnidade
    QString modeText;        // "Total", "Somente ativos", ... or a single blank
    QString statusText;      // "Filtro: Todas as empresas/Todas as Unidades-Somente ativos"
};

EmployeeFilter buildEmployeeFilter(int modoFiltro, const QString &filtroEmpresa, const QString &filtroUnidade);

// The condition of a status mode alone (empty for mode 1 and unknown modes).
QString statusCondition(int modoFiltro);
