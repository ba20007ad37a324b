/*
 * Adds the next medical exam due to the table `aso`, either for the employees of the current list
 * or for a single one. Both ways take the run lock, read the intervals per function and the last
 * exam per employee, let nextDue decide on a date and collect the new rows in one bulk insert. An
 * added row has no exam date, so while it is an employee's last exam, another run adds nothing for
 * that employee. geraaso wraps the list run with the walk hooks and the messages.
 */
#include "employees/generators/exam_due.h"

#include "employees/generators/employee_walk.h"
#include "employees/generators/generation_support.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"

#include <QHash>

namespace ExamDue {

namespace {

using ExamKey = QPair<QString, QString>; // numero, empresa exactly as stored

// One run at a time, for one employee or for the list: each reads the last exam and adds the
// next one due, so two at once would each add it.
const QString ExamRun = QStringLiteral("aso");
const QString ExamWhat = QStringLiteral("os vencimentos de ASO");

// Keeps the interval as read, so that interval() decides what an empty or zero value means.
struct Function {
    QVariant tempoaso;
};

DbError readFunctions(QHash<QString, Function> *out)
{
    Statement q(QStringLiteral("SELECT Funcao, tempoaso FROM funcao"));
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        out->insert(q.value(0).toString(), {q.value(1)});
    return {};
}

// Looks the function up by its exact text. A name that is missing, or spelled with different case,
// counts as not found and gets 365 days.
int intervalOf(const QHash<QString, Function> &functions, const QString &cargo)
{
    const auto it = functions.constFind(cargo);
    return interval(it != functions.cend(), it != functions.cend() ? it->tempoaso : QVariant());
}

BulkInserter newExamInserter()
{
    return BulkInserter(QStringLiteral("aso"), {QStringLiteral("Matricula"), QStringLiteral("Empresa"),
                                                QStringLiteral("vencto"), QStringLiteral("lotacao"),
                                                QStringLiteral("Cargo")});
}

// The values must follow the column order given in newExamInserter.
void addExam(BulkInserter &bulk, const Employee &e, const QDate &vencto)
{
    bulk.add({e.numero, e.empresa, vencto, e.lotacao, e.cargo});
}

// The last exam of each employee read: the rows come ordered by employee, then `vencto` (an
// empty one first), then insertion, so the last row of an employee is its last exam.
void collectLast(Statement &q, int numeroCol, QHash<ExamKey, LastExam> *out)
{
    // Reads five columns from `numeroCol` on: the key wanted, the key stored in the exam row, and
    // the exam date. Each row overwrites the one before it for the same employee, so the result
    // depends on the query's order.
    while (q.next()) {
        const QString numero = q.value(numeroCol).toString(), empresa = q.value(numeroCol + 1).toString();
        // The server's collation ignores case; the key does not.
        if (numero != q.value(numeroCol + 2).toString() || empresa != q.value(numeroCol + 3).toString())
            continue;
        (*out)[{numero, empresa}] = LastExam{true, q.value(numeroCol + 4).toDate()};
    }
}

} // namespace

int interval(bool functionFound, const QVariant &tempoaso)
{
    if (!functionFound)
        return 365;
    const int days = tempoaso.isNull() ? 0 : tempoaso.toInt();
    // An empty or zero interval would make the next exam due on the day of the one just done.
    return days > 0 ? days : 365;
}

// An invalid date means that nothing is to be added. With an exam done on 10 March and an interval
// of 180 days the result is 6 September.
QDate nextDue(const Employee &e, const LastExam &last, int intervalDays)
{
    if (!e.admissao.isValid() || e.desligamento.isValid())
        return {};
    // The first exam is due on the day of admission, whatever the interval.
    if (!last.exists)
        return e.admissao;
    // The last exam has not been done yet, so there is no date to count from and a second pending
    // row would be a duplicate.
    if (!last.data.isValid())
        return {};
    const QDate due = last.data.addDays(intervalDays);
    return due <= GenerationSupport::calendarEnd() ? due : QDate();
}

Outcome generateAll()
{
    Outcome out;
    // Taken once and used for the companies, the exams and the employees, so the three reads
    // select by the same filter.
    const EmployeeFilter filter = EmployeeWalk::currentFilter();
    QStringList companies;
    if ((out.error = EmployeeWalk::listedCompanies(filter, &companies)); !out.error.ok())
        return out;
    // The lock needs the companies, so they are read before it. Everything the decision rests on
    // is read after it, and the lock lives until the function returns, past the insert.
    RunLock lock(ExamRun, ExamWhat, companies);
    if (!lock.acquired()) {
        out.error = lock.error();
        return out;
    }
    QHash<QString, Function> functions;
    if ((out.error = readFunctions(&functions)); !out.error.ok())
        return out;
    // The last exams are gathered in one query, which saves a query per employee. The join leaves
    // out employees without exams; for them the lookup below returns a default entry.
    QHash<ExamKey, LastExam> last;
    {
        Statement q(QStringLiteral("SELECT r.numero, r.Empresa, a.Matricula, a.Empresa, a.data FROM aso a "
                                   "JOIN (%1) r ON a.Matricula = r.numero AND a.Empresa = r.Empresa "
                                   "ORDER BY r.numero, r.Empresa, a.vencto, a.id")
                        .arg(EmployeeWalk::listedEmployees(filter, QStringLiteral("numero, Empresa"))));
        q.bind(filter.values);
        if ((out.error = q.exec()); !out.error.ok())
            return out;
        collectLast(q, 0, &last);
    }
    Statement q(QStringLiteral("SELECT numero, Empresa, lotacao, cargo, admissao, DtDesligamento FROM (%1) r "
                               "ORDER BY numero, Empresa")
                    .arg(EmployeeWalk::listedEmployees(
                        filter, QStringLiteral("numero, Empresa, lotacao, cargo, admissao, DtDesligamento"))));
    q.bind(filter.values);
    if ((out.error = q.exec()); !out.error.ok())
        return out;
    BulkInserter bulk = newExamInserter();
    while (q.next()) {
        const Employee e{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toDate(), q.value(5).toDate()};
        // Noted before the skip below, so the record ends on the last employee walked even if that
        // one is dismissed.
        out.lastNumero = e.numero;
        out.lastEmpresa = e.empresa;
        if (!e.admissao.isValid() || e.desligamento.isValid())
            continue;
        // Counts the employees considered, including those for whom no exam turns out to be due.
        ++out.employees;
        if (const QDate due = nextDue(e, last.value({e.numero, e.empresa}), intervalOf(functions, e.cargo)); due.isValid())
            addExam(bulk, e, due);
    }
    GenerationSupport::finish(bulk, QStringLiteral("aso"), out);
    return out;
}

Outcome geraaso(QWidget *parent)
{
    // A refused post ends the run before anything is read. The Cancelled error carries no text and
    // no message is shown here.
    if (!EmployeeWalk::before()) {
        Outcome refused;
        refused.error = DbError::make(DbError::Kind::Cancelled, QString());
        return refused;
    }
    Outcome out = generateAll();
    // Called after a failed run too; if it failed before the first employee, both names are empty.
    EmployeeWalk::after(out.lastNumero, out.lastEmpresa);
    if (!out.error.ok())
        Dialogs::warning(QStringLiteral("Não foi possível gerar os vencimentos de ASO: ")
                             + errorText(out.error),
                         parent);
    else if (out.refused > 0)
        Dialogs::warning(out.refusals, parent);
    return out;
}

// The single-employee form of generateAll: it works from the data in `e`, does not call the walk
// hooks and shows no message.
Outcome generate(const Employee &e)
{
    Outcome out;
    out.lastNumero = e.numero;
    out.lastEmpresa = e.empresa;
    // Someone without an admission date, or already dismissed, returns without error and with a
    // count of 0, before the lock is taken.
    if (!e.admissao.isValid() || e.desligamento.isValid())
        return out;
    out.employees = 1;
    RunLock lock(ExamRun, ExamWhat, {e.empresa});
    if (!lock.acquired()) {
        out.error = lock.error();
        return out;
    }
    QHash<QString, Function> functions;
    if ((out.error = readFunctions(&functions)); !out.error.ok())
        return out;
    Statement q(QStringLiteral("SELECT Matricula, Empresa, Matricula, Empresa, data FROM aso "
                               "WHERE Matricula = :vNumero AND Empresa = :vEmpresa ORDER BY vencto, id"));
    q.bind(QStringLiteral("vNumero"), e.numero).bind(QStringLiteral("vEmpresa"), e.empresa);
    if ((out.error = q.exec()); !out.error.ok())
        return out;
    QHash<ExamKey, LastExam> lastByKey;
    // Rows of another spelling of the key are not this employee's.
    while (q.next())
        if (q.value(0).toString() == e.numero && q.value(1).toString() == e.empresa)
            lastByKey[{e.numero, e.empresa}] = LastExam{true, q.value(4).toDate()};
    LastExam last = lastByKey.value({e.numero, e.empresa});
    const int days = intervalOf(functions, e.cargo);
    BulkInserter bulk = newExamInserter();
    // With no exam yet, the admission row is added here. Marking it as existing but undated makes
    // nextDue return no date, so exactly one row is added.
    if (!last.exists) {
        addExam(bulk, e, e.admissao);
        // The admission row is pending: the next one waits for its exam to be done.
        last = LastExam{true, QDate()};
    }
    if (const QDate due = nextDue(e, last, days); due.isValid())
        addExam(bulk, e, due);
    GenerationSupport::finish(bulk, QStringLiteral("aso"), out);
    return out;
}

} // namespace ExamDue
