#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class SpreadsheetWriter;

// The bank deposit sheet (`dpbancos`): one row per employee and deposit date with the amount to
// credit to his account.
namespace BankSheet {

// "Gera": a row for every active employee who passes the three lists, on the deposit date. An
// existing row keeps its value and remark and takes the employee's bank data again. `progress`
// hears (employees done, active employees) as the rows are written.
struct Generation {
    QString empresa;  // "Todas as empresas" or a company
    QString cargo;    // "Todos os cargos" or a job function
    QString lotacao;  // "Todos os setores" or a unit
    QDate data;
};
DbError generate(const Generation &g, int *rows = nullptr, const std::function<void(int, int)> &progress = {});

// "Limpa valor 0": every row without a value, of every company and date.
DbError clearEmpty(int *deleted = nullptr);

// The employee's name and bank data, found by number and company in the register; false when
// there is none.
struct Employee {
    QString numero, nome, banco, agencia, conta;
};
bool findEmployee(const QString &numero, const QString &empresa, Employee *out, DbError *error = nullptr);

// The second page's selection.
struct Filter {
    QDate de, ate;
    QString empresa;      // "Todas as empresas" or a name
    QString banco;        // "Todos os bancos" or a name
    bool onlyWithValue = true;
};
DbError select(const Filter &f, std::shared_ptr<Report::TableSource> *rows);
// The period's total over every company and bank (the company, bank and value conditions do not
// apply), and its label text.
DbError periodTotal(const QDate &de, const QDate &ate, double *total);
QString totalText(double total);

// The listing grouped by bank, titled `title`, with the period caption.
Report::Layout layout(const QString &title, const QString &period);

// Fills the workbook: rows 1-6 (head office, program, title, period, blank, captions), then one
// row per selected row with its cells typed.
void fill(SpreadsheetWriter &writer, const Report::TableSource &rows, const QString &headOffice, const QString &title,
          const QString &period);

} // namespace BankSheet
