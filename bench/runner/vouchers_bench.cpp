// The transport-voucher run of 10,000 employees in mode 2 (days of the schedule) with the absences
// of the base period, over a month of schedule rows: the statements one run sends (a constant,
// whatever the number of employees) and its time against the same statements sent by a plain
// client (goal: ratio <= 2). Then the receipts of 1,000 employees sent to the built-in PDF
// printer, one document each, against 100 (goal: ratio <= 11).

#include "bench/datagen/replay.h"
#include "bench/runner/bench.h"

#include "core/context/working_context.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/desktop.h"
#include "platform/printing/printers.h"
#include "platform/report/output/pdf_printer.h"
#include "reports/vouchers/voucher_loader.h"
#include "reports/vouchers/voucher_reports.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString Main = QStringLiteral("tavolim");

} // namespace

BENCHMARK(voucher_run, "reports.vouchers",
          "Voucher run of 10,000 employees in mode 2 with absences vs its statements by a plain client; receipts of 1,000 vs 100")
{
    const int employees = int(run.option(QStringLiteral("employees"), 10000));
    // About twelve schedule rows each, every third or fourth day: a month and a half back.
    const qint64 escalaRows = run.option(QStringLiteral("escala-rows"), qint64(employees) * 12);
    QSqlDatabase db;
    if (!run.populatedDatabase(employees, escalaRows, Main, &db))
        return run.fail(QStringLiteral("no database"));
    // Every employee gets a fare, so that each one is listed.
    if (const DbError e = Statement::run(QStringLiteral("UPDATE registro SET vale1 = 4.4, vale4 = 4.4, DtDesligamento = NULL"));
        !e.ok())
        return run.fail(e.message);
    QVariant last;
    (void)Statement::scalar(QStringLiteral("select max(DataDe) from escala"), {}, &last);
    Vouchers::Settings s;
    s.end = last.toDate();
    s.start = s.end.addDays(-30);
    s.mode = Vouchers::DayMode::Worked;
    const Vouchers::DayCount base = Vouchers::VerDias(s.start, s.end, true);
    s.baseStart = base.baseStart;
    s.baseEnd = base.baseEnd;

    Vouchers::EmployeeRun lines;
    QString error;
    const qint64 before = Dataset::statementCount();
    const double voucher = Bench::seconds([&] { return Vouchers::loadEmployeeLines(s, {}, &lines, &error); }, 3);
    if (voucher < 0)
        return run.fail(error);
    run.figure(QStringLiteral("statements-per-run"), double(Dataset::statementCount() - before) / 3, QStringLiteral("statements"));
    run.figure(QStringLiteral("employees-listed"), lines.lines.size(), QStringLiteral("employees"));
    // The yardstick: the run's own statements sent again by a plain client.
    QStringList statements;
    Replay::start();
    const bool recorded = Vouchers::loadEmployeeLines(s, {}, &lines, &error);
    if (!Replay::stop(&statements, &error) || !recorded)
        return run.fail(error);
    const double plain = Bench::seconds([&] { return Replay::run(db, statements, &error); }, 3);
    if (plain < 0)
        return run.fail(error);
    run.ratio(QStringLiteral("run"), voucher, QStringLiteral("s"),
              QStringLiteral("its %1 statements sent by a plain client").arg(statements.size()), plain, 2);

    QTemporaryDir folder;
    Report::PdfPrinter::setFolder(folder.path());
    Desktop::setOpenHandler([](const QString &) {});
    context().ImpressoraPDF = Printers::BuiltinPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    if (lines.lines.size() < 10)
        return run.fail(QStringLiteral("fewer than 10 employees"));
    // 1,000 against 100, or a tenth of fewer employees when the run was asked for fewer.
    const int many = std::min<int>(1000, int(lines.lines.size()));
    const auto receipts = [&](int n) {
        return Bench::seconds([&] {
            return Vouchers::printReceipts(lines.lines.mid(0, n), {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")}, OutputKind::Pdf,
                                           nullptr) == n;
        });
    };
    const double hundred = receipts(many / 10);
    const double thousand = receipts(many);
    if (hundred < 0 || thousand < 0)
        return run.fail(QStringLiteral("receipts not printed"));
    run.ratio(QStringLiteral("receipts"), thousand, QStringLiteral("s"), QStringLiteral("%1 employees").arg(many / 10),
              hundred, 11);
    return true;
}
