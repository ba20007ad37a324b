#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QDate>
#include <QMap>
#include <QString>

#include <memory>

namespace Report {
class Run;
}

// "Relação de frequência de empregados": the summary of a company's attendance for a period
// (`Relato`, one line per employee with the hour-bank movement) and the headcount (`Sintese`,
// absences per employee and per job function). Every figure is computed for this run alone and
// kept in memory, so two clerks printing at once each print their own rows.
namespace AttendanceSummary {

struct Filter {
    QDate start, end;
    QString empresa;
    QString setor;       // empty: every sector
    QString encarregado; // empty: every supervisor
    bool byName = false; // "Empresa/Nome empregado"
    bool onlyWithEntries = false; // "Somente com apontamento no período"
    // The lists' texts as shown, for the header ("Todos os locais de trabalho" included).
    QString setorText, encarregadoText;
};

// Reads a combo's text as a filter: "Todos..." (first five characters) means none.
QString chosen(const QString &comboText);

// `TForm52.Filtro`: one row per listed employee (the columns of the summary table). A failed
// reading gives no rows, writes no stored difference and is set in *error; so is a refused write
// of the stored differences (the batches written before it stay).
std::shared_ptr<Report::TableSource> resumo(const Filter &filter, const QString &connection = mainConnection(),
                                            DbError *error = nullptr);

struct Headcount {
    std::shared_ptr<Report::TableSource> efetivo;  // employees with TTFaltas
    std::shared_ptr<Report::TableSource> cargos;   // cargo, Total, Faltosos, Saldo
    int empregados = 0;
    int faltas = 0;
    DbError error; // a failed statement: no rows and no counts
};
// `TForm52.FiltroEfetivo` and `TForm52.FiltroCargo`, absences counted by grouped statements.
Headcount efetivo(const Filter &filter, const QString &connection = mainConnection());

Report::Layout relato();
Report::Layout sintese();
// Runs ready to build: rows, header texts and the header's logo and name.
void applyRelato(Report::Run &run, const Filter &filter, std::shared_ptr<Report::TableSource> rows);
void applySintese(Report::Run &run, const Filter &filter, const Headcount &h);

} // namespace AttendanceSummary
