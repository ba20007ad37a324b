#pragma once

#include "reports/vouchers/voucher_loader.h"

#include "core/output/report_output.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <memory>

class DateEdit;
class QWidget;

// The printed outputs of a voucher run: the listing per employee ("Relatorio"), the listing per
// carrier ("ListaConce"), the two-copy receipt page ("Recibo") and the spreadsheet export.
namespace Vouchers {

Report::Layout employeeListingLayout();
Report::Layout carrierListingLayout();
Report::Layout receiptLayout();

// The lines as report rows; with `onlyWithAmount`, lines whose amount is 0 are left out (their
// groups and totals with them).
std::shared_ptr<Report::TableSource> employeeRows(const QVector<EmployeeLine> &lines, bool onlyWithAmount);
std::shared_ptr<Report::TableSource> carrierRows(const QVector<CarrierLine> &lines, bool onlyWithAmount);

// "real"/"reais", upper case: the words of a receipt.
QString amountInWords(const Money::Exact &amount);

// One receipt page (two copies) per line, also for an amount of 0: on the screen one maximised
// preview after another, to the PDF printer one document each. Each receipt carries the logo,
// name, address and CNPJ of the employee's own company. Returns how many were output; a failing
// read of the companies is said and nothing is output.
// `period`: its first and last dates as the window shows them.
int printReceipts(const QVector<EmployeeLine> &lines, const QStringList &period, OutputKind kind, QWidget *parent);

// The export into a new workbook: rows 1-4 titles, 5 the headers, data from row 7. Returns the
// number of data rows written, -1 when the workbook could not be made (the message shown).
int exportEmployees(const QVector<EmployeeLine> &lines, bool onlyWithAmount, QWidget *parent, QString *path = nullptr);
int exportCarriers(const QVector<CarrierLine> &lines, bool onlyWithAmount, QWidget *parent, QString *path = nullptr);

// The dates a voucher run is computed from: the period, and the base period whose absences come
// off when `baseFrom` is given (the absences are taken off). Each is refused, naming it, when it
// is empty, half-typed, not a date or reversed, before anything is read or printed: a base that
// is no period would find no absences and pay every absent day.
bool datesGiven(DateEdit *from, DateEdit *to, DateEdit *baseFrom, DateEdit *baseTo, QWidget *parent);

} // namespace Vouchers
