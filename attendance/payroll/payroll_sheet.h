#pragma once

#include "attendance/payroll/payroll_row.h"
#include "platform/dataset/connections/db_error.h"

#include <QHash>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

// The monthly payroll sheet held in memory while its window is open: the rows, their totals and
// what the arithmetic reads besides each row, read for all rows at once (a statement per kind of
// input, never one per row) and kept until the sheet asks again.
namespace Payroll {

// The head-office settings the sheet, the editor and the receipt use.
struct Settings {
    bool considera30 = false;
    double valorsf = 0;
    std::array<bool, RubricCount> paymentCountsForBase{};
    std::array<QString, RubricCount> paymentNames;
    std::array<QString, RubricCount> discountNames;
};

// Reads the first head-office row; defaults when there is none.
DbError readSettings(Settings *out);

class Sheet {
public:
    QVector<Row> rows;
    QVector<Totals> totals;
    Settings settings;

    int size() const { return int(rows.size()); }
    // Reads the settings, the companies' overtime percentages, the month's discounts, leaves and
    // vacations of every row, and recomputes every row. Each action of the clerk that computes
    // rows reads what it computes from once, as it stands then (this for the whole sheet,
    // refresh() for one row): a change another clerk made is seen at the next computation, and
    // nothing read is kept beyond the action.
    DbError loadInputs();
    // Reads again what row `i` is computed from besides itself (the settings, its company's
    // overtime percentage, its employee's leaves, vacations and month's discounts), as another
    // window or another clerk may have changed them since, and recomputes it.
    DbError refresh(int i);
    // Asks ahead (Statement::readAhead) for what refresh(i) reads, so that inside a transaction
    // that holds them those readings travel together, in one round trip.
    void askAhead(int i) const;
    void recompute(int i);
    void recomputeAll();
    Inputs inputsFor(const Row &row) const;
    void removeAt(int i);

    // Why the sheet cannot be saved over the month's stored rows: a reading the rows or their
    // totals depend on failed (the stored month, advances, absences, the month's discounts...).
    // Empty when every reading succeeded. Saved over, such rows would replace the clerk's hand
    // entries with the gaps of the reading.
    QString unreadReason() const;
    void setGenerationUnread(const QString &reason) { m_generationUnread = reason; }
    void markUnread(const Row &row, const QString &reason);
    void clearUnread(const Row &row);

    // What the stored row of `row`'s employee, company and month looked like when this sheet read
    // it (empty when there was none): a save compares it with what is stored then, so a row saved
    // by another clerk meanwhile is never overwritten without a word.
    QString readStamp(const Row &row) const;
    void setReadStamp(const QString &numero, const QString &empresa, const QString &mes, const QString &stamp);
    void clearReadStamps() { m_stamps.clear(); }

private:
    // What every row (`only` < 0) or row `only` alone reads besides itself.
    DbError readInputs(int only);
    DbError readDiscounts(int only);

    QHash<QString, double> m_percByCompany;
    QHash<QString, double> m_discounts;                // matricula|empresa|mes
    QHash<QString, QList<Span>> m_leaves, m_vacations; // matricula|empresa
    QString m_generationUnread;                        // the employees' month as a generation read it
    QString m_inputsUnread;                            // settings, companies, leaves, vacations
    QString m_discountsUnread;                         // the month's discounts
    QHash<QString, QString> m_rowsUnread;              // matricula|empresa|mes: the row's own readings
    QHash<QString, QString> m_stamps;                  // matricula|empresa|mes
};

// The fingerprint of the stored `folha` rows of `empresa` and `mes` by registration number, as
// the server computes it from every column a save writes.
DbError readStamps(const QString &empresa, const QString &mes, QHash<QString, QString> *out, bool lock = false);

// What "Gerar Tabela" was asked for.
struct Request {
    QString mes;           // "MM/YYYY"
    QString empresa;
    QDate de, ate;         // the base period
    int defaultHours = 0;  // monthly hours for employees without their own
    QString unidade;       // "Todas as Unidades" or a unit
    QString tipo;          // "Todos os tipos", "Horista", "Diarista", "Mensalista", "Comissionado"
    bool recriar = false;  // rebuild rows already saved
};

// The first message that stops a generation ("Mês/Ano requerido", ...), empty when it may run.
QString validate(const Request &request);

struct Outcome {
    DbError error;          // a reading that failed; the rows built so far stay, and cannot be saved
    DbError voucherError;   // the write of the employees' DescontoVT that failed
    int voucherRefused = 0; // employees whose DescontoVT could not be written
};

// Builds the sheet: every employee of the company found in `registro` by the request (never
// through a filtered list), loaded from `folha` or rebuilt, and writes each employee's
// DescontoVT in one batch. `progress(done, total)` is called once per employee.
Outcome generate(const Request &request, Sheet &sheet, const std::function<void(int, int)> &progress = {});

// "Refazer": rebuilds row `i` from the employee record, for the month the row belongs to (the
// window's period only when the window shows that month; otherwise the row's own). NotFound leaves
// it as it was; OutOfPeriod means the employee does not belong to the period and the row was removed.
enum class Rebuild { Done, NotFound, OutOfPeriod };
Rebuild rebuild(Sheet &sheet, int i, const Request &request, DbError *error = nullptr);

// Writes every row into `folha` (insert or update by employee, company and month; a stored
// dismissal date is never cleared), in one transaction. A row is refused when its employee key no
// longer exists in the register (deleted, renumbered or moved meanwhile) or when its stored row
// changed since the sheet read it; the others are written. The names of the rows refused, with the
// reasons, come back in `refused`. A sheet with unread data is not saved at all (NotEditable).
// Two clerks' saves of one company's month take turns, so the second finds the rows the first
// stored even where the month had none; one that waits past the bound is refused (Locked).
DbError save(Sheet &sheet, QStringList *refused);

// Why a row, or what the row editor writes for it, was not stored: its employee key is gone.
QString employeeGoneReason();
// True when `numero` exists in `empresa` now.
DbError employeeExists(const QString &numero, const QString &empresa, bool *exists);

// Deletes the stored row of `row`'s own employee, company and month.
DbError deleteStored(const Row &row);

// Writes DescontoVT of the employees given as (numero, empresa, value), all or none, in one
// statement whatever their number.
struct VoucherWrite {
    QString numero;
    QString empresa;
    double value = 0;
};
DbError writeVoucherDiscounts(const QVector<VoucherWrite> &writes);

} // namespace Payroll
