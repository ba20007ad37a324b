/*
 * Fills and clears the rows of refeicao, for one employee over a period or for many employees on
 * one date. Typed texts are checked first; then the two generators take the same run lock, read
 * whom or which days to skip, and hand their rows to a bulk inserter. The period run replaces its
 * rows inside one transaction, while the single-date run only adds missing rows and keeps those
 * that went in when others are refused. Each routine reports through an Outcome, and other windows
 * are told once rows have changed.
 */
#include "events/meals/meal_generators.h"

#include "core/output/all_entry.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/format/typed_number.h"

#include <QDate>
#include <QSet>

namespace Meals {

namespace {

// Both generators lock under this one name, so a period run and a single-date run for the same
// company also wait for each other.
const QString MealRun = QStringLiteral("refeicao");
const QString MealWhat = QStringLiteral("refeições");
const QString Connection = mainConnection();
// The order is a contract with the rows built below: number, company, date, then the six counts
// and the amount. A column moved here must move in readTypedMeals and in the select of
// generateDate too.
const QStringList MealColumns = {QStringLiteral("Matricula"), QStringLiteral("Empresa"), QStringLiteral("data"),
                                 QStringLiteral("DesjejumM"), QStringLiteral("Almoco"),  QStringLiteral("DesjejumT"),
                                 QStringLiteral("Janta"),     QStringLiteral("Ceia"),    QStringLiteral("Ticket"),
                                 QStringLiteral("Valor")};

// A date edit's text: empty when it starts with a blank (or holds nothing). The blank is the
// mask's: a space, or the '_' an edit shows where nothing was typed.
bool isEmptyDate(const QString &text)
{
    return text.isEmpty() || text.at(0) == QLatin1Char(' ') || text.at(0) == QLatin1Char('_');
}

// The pattern wants two digits for day and month and four for the year. A half-typed date or one
// like "31/02/2024" comes back as an invalid QDate, which each caller tests with isValid.
QDate readDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Also carries database errors, not only bad input: the flag tells the window that the run did not
// go through, and its panel then stays open.
Outcome refuse(const QString &message)
{
    Outcome o;
    o.refusedInput = true;
    o.message = message;
    return o;
}

QString notAWholeNumber(const QString &text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

// The employee is one the main window's register shows.
QString shownCondition(const EmployeeFilter &shown)
{
    // The leading " and " means the text can only follow an existing where clause, and the
    // parentheses keep an "or" inside the filter from loosening the conditions before it. Whoever
    // appends it must also bind shown.values.
    return shown.condition.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(shown.condition);
}

// Called only after the change is stored, so that whoever reads the table again on the notice
// finds the new rows.
void announce()
{
    ChangeNotices::instance().announce(Connection, QStringLiteral("refeicao"));
}

} // namespace

// Appends the seven values in the order of the last seven MealColumns. After a refusal the list
// holds just the values read up to that point, so it may be used only when the returned text is
// empty.
QString readTypedMeals(const TypedMeals &meals, QVariantList *values)
{
    values->clear();
    for (int i = 0; i < 6; ++i) {
        // A list that is too short yields an empty text here, and an empty text is no number: a
        // blank count is refused, whereas a blank amount below counts as 0.
        const QString text = meals.counts.value(i).trimmed();
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            return notAWholeNumber(text);
        *values << n;
    }
    double amount = 0;
    if (!meals.amount.trimmed().isEmpty()) {
        const TypedNumber typed = readTypedNumber(meals.amount.trimmed(), 2);
        // The number reader's own explanation goes first; the general sentence serves only when it
        // gave none.
        if (!typed.ok)
            return typed.refusal.isEmpty() ? QStringLiteral("'%1' não é um valor válido").arg(meals.amount) : typed.refusal;
        amount = typed.value;
    }
    *values << amount;
    return {};
}

Outcome generatePeriod(const QString &company, const QString &number, const QString &from, const QString &to,
                       const TypedMeals &meals, const EmployeeFilter &shown)
{
    // The blank test comes before the parsing because an empty edit would also fail to parse, and
    // the clerk would read "inválida" for a date never typed.
    if (isEmptyDate(from))
        return refuse(QStringLiteral("Data de não pode ser vazia"));
    if (isEmptyDate(to))
        return refuse(QStringLiteral("Data até não pode ser vazia"));
    const QDate start = readDate(from), end = readDate(to);
    if (!start.isValid())
        return refuse(QStringLiteral("Data inválida"));
    // The window holds three dates: an end that is none is named, not taken for the start.
    if (!end.isValid())
        return refuse(QStringLiteral("Data até inválida"));
    if (company.trimmed().isEmpty())
        return refuse(QStringLiteral("Empresa não identificada"));
    if (number.trimmed().isEmpty())
        return refuse(QStringLiteral("Matrícula não identificada"));
    // Every value is read before the first day is written: a value that is no number stops the
    // run with nothing changed.
    QVariantList values;
    if (const QString why = readTypedMeals(meals, &values); !why.isEmpty())
        return refuse(why);

    Outcome out;
    // Captures out by reference, so the message takes the count at the moment of the call: 0 on
    // the early exits, the days written at the end.
    const auto done = [&out] {
        out.message = QStringLiteral("%1 registros realizados").arg(out.written);
        return out;
    };
    // A reversed period is no refusal: it answers "0 registros realizados" before any statement
    // runs.
    if (start > end)
        return done();

    const QVariantMap key = {{QStringLiteral("vNumero"), number}, {QStringLiteral("vEmpresa"), company}};
    // The filter's values go into a copy, because the later statements that use key have no
    // placeholders for them.
    QVariantMap withShown = key;
    withShown.insert(shown.values);
    QVariant found;
    if (DbError e = Statement::scalar(QStringLiteral("select count(*) from registro where (numero = :vNumero) and "
                                                     "(Empresa = :vEmpresa)")
                                          + shownCondition(shown),
                                      withShown, &found);
        !e.ok())
        return refuse(e.message);
    // An unknown employee and one the filter hides end alike, with a count of 0 and the existing
    // rows untouched.
    if (found.toInt() == 0)
        return done();

    // Two runs at once would each clear the period before the other wrote: one waits instead.
    RunLock lock(MealRun, MealWhat, {company}, Connection);
    if (!lock.acquired())
        return refuse(lock.error().message);
    QVariantMap range = key;
    range.insert(QStringLiteral("vDe"), start);
    range.insert(QStringLiteral("vAte"), end);
    // Read once, before the attempts below, so a repeated attempt skips the same days.
    QSet<QDate> absent;
    {
        Statement s(QStringLiteral("select DataDe from escala where (Numero = :vNumero) and (Empresa = :vEmpresa) "
                                   "and (DataDe between :vDe and :vAte) and (Falta = 'S')"));
        s.bind(range);
        if (DbError e = s.exec(); !e.ok())
            return refuse(e.message);
        while (s.next())
            absent.insert(s.value(0).toDate());
    }

    // The period's rows go and the days present come back with the typed values, in one
    // transaction: the run is stored whole, or not at all.
    // Nothing asked and nothing written outside it: while another clerk holds the period's rows
    // it is waited for closed and run again whole, under the same run lock.
    int days = 0;
    // The block may run more than once, so whatever it changes has to start afresh inside it: the
    // transaction and the inserter are local, and the day count is set back to 0.
    const DbError stored = RowWait::again(Connection, [&]() -> DbError {
        Transaction t(Connection);
        if (!t.isActive())
            return t.error();
        // Clears the whole period, days of absence included; that is how an absent day loses its
        // row, since the loop below does not write it again.
        if (DbError e = Statement::run(QStringLiteral("delete from refeicao where (Matricula = :vNumero) and "
                                                      "(Empresa = :vEmpresa) and (data between :vDe and :vAte)"),
                                       range);
            !e.ok())
            return e;
        BulkInserter bulk(QStringLiteral("refeicao"), MealColumns, 1000, Connection);
        days = 0;
        // Both ends count. From 01/03/2024 to 05/03/2024 with an absence on the 3rd, the delete
        // covers five days, the loop adds four rows, and the message says "4 registros
        // realizados".
        for (QDate d = start; d <= end; d = d.addDays(1)) {
            if (absent.contains(d))
                continue;
            QVariantList row{number, company, d};
            row << values;
            bulk.add(row);
            ++days;
        }
        const BulkResult r = bulk.finish();
        // A single refused row undoes the whole period here, the delete included, unlike
        // generateDate, which keeps the rows that went in.
        if (!r.fatal.ok() || r.refused > 0) {
            // A fatal error takes precedence over the first refused row. The reason is copied
            // before the rollback, so it does not depend on what the rollback leaves behind.
            const DbError why = !r.fatal.ok() ? r.fatal : r.refusals.value(0).error;
            (void)t.rollback();
            // A reason without a kind is passed on as a Database error, so the failure does not
            // travel as kind None.
            return DbError::make(why.kind == DbError::Kind::None ? DbError::Kind::Database : why.kind,
                                 QStringLiteral("Nenhum registro gravado: %1").arg(why.message));
        }
        return t.commit();
    });
    if (!stored.ok())
        return refuse(stored.message);
    // Announced even when no day was written: in a period made up of absences the delete alone may
    // have removed rows.
    announce();
    out.written = days;
    return done();
}

Outcome generateDate(const QString &date, const QString &company, const QString &workPlace,
                     const EmployeeFilter &shown)
{
    if (isEmptyDate(date))
        return refuse(QStringLiteral("Data não pode ser vazia"));
    const QDate day = readDate(date);
    if (!day.isValid())
        return refuse(QStringLiteral("Data inválida"));
    if (company.trimmed().isEmpty())
        return refuse(QStringLiteral("Empresa não identificada"));
    if (workPlace.trimmed().isEmpty())
        return refuse(QStringLiteral("Setor não identificado"));

    // The employees to serve, read at once: active, of the lists' company and work place, shown
    // by the main window's filter, not absent that day and without a row for it yet.
    QString sql = QStringLiteral(
        "select numero, Empresa, DesjejumM, Almoco, DesjejumT, Janta, Ceia, Ticket, Valor from registro "
        "where (dtdesligamento is null) "
        "and not exists (select 1 from escala e where e.Numero = registro.numero and e.Empresa = registro.Empresa "
        "and e.DataDe = :vData and e.Falta = 'S') "
        "and not exists (select 1 from refeicao f where f.Matricula = registro.numero and f.Empresa = registro.Empresa "
        "and f.data = :vData)");
    // Starts from the filter's values because its condition becomes part of this same statement.
    QVariantMap binds = shown.values;
    binds.insert(QStringLiteral("vData"), day);
    if (!AllEntry::allCompanies(company)) {
        sql += QStringLiteral(" and (Empresa = :vempresa)");
        binds.insert(QStringLiteral("vempresa"), company);
    }
    if (!AllEntry::allOthers(workPlace)) {
        sql += QStringLiteral(" and (lotacao = :vlotacao)");
        binds.insert(QStringLiteral("vlotacao"), workPlace);
    }
    // The outer select reads registro alone and the subqueries use their own aliases, so plain
    // column names in the filter still mean the employee.
    sql += shownCondition(shown);
    // The query skips who has a row for the day already: a simultaneous run for any of its
    // companies waits for this one.
    QStringList companies{company};
    if (AllEntry::allCompanies(company))
        if (DbError e = RunLock::companiesOf(QStringLiteral("select distinct Empresa from registro"), {}, &companies,
                                             Connection);
            !e.ok())
            return refuse(e.message);
    RunLock lock(MealRun, MealWhat, companies, Connection);
    if (!lock.acquired())
        return refuse(lock.error().message);
    // Runs only once the lock is held. Read earlier, the select could miss rows another run was
    // just writing, and those employees would get a second row.
    Statement s(sql);
    s.bind(binds);
    if (DbError e = s.exec(); !e.ok())
        return refuse(e.message);
    BulkInserter bulk(QStringLiteral("refeicao"), MealColumns, 1000, Connection);
    while (s.next()) {
        // Columns 0 and 1 are the number and the company; the date is put between them and columns
        // 2 to 8, the seven usual values, to match MealColumns.
        QVariantList row{s.value(0), s.value(1), day};
        for (int c = 2; c < 9; ++c)
            row << s.value(c);
        bulk.add(row);
    }
    const BulkResult r = bulk.finish();
    Outcome out;
    out.written = int(r.inserted);
    out.refused = int(r.refused);
    // A fatal error here leaves refusedInput false, because rows inserted before it may remain;
    // the counts tell how far the run came.
    if (!r.fatal.ok())
        out.message = r.fatal.message;
    else if (r.refused > 0)
        out.message = QStringLiteral("%1 registro(s) de refeição não gravado(s):\n%2").arg(r.refused).arg(r.summary());
    // Tested on the rows inserted and not on success, so a run that stopped halfway still
    // announces what it stored.
    if (r.inserted > 0)
        announce();
    return out;
}

Outcome deletePeriod(const QString &company, const QString &number, const QString &from, const QString &to)
{
    if (isEmptyDate(from))
        return refuse(QStringLiteral("Data de não pode ser vazia"));
    const QDate start = readDate(from);
    if (!start.isValid())
        return refuse(QStringLiteral("Data inválida"));
    // A blank end passes this test and later skips the delete, giving "0 exclusões realizadas"; an
    // end that was typed but is no date is refused.
    if (!isEmptyDate(to) && !readDate(to).isValid())
        return refuse(QStringLiteral("Data até inválida"));
    Outcome out;
    if (!isEmptyDate(to)) {
        int affected = 0;
        const DbError e = Statement::run(QStringLiteral("delete from refeicao where (Matricula = :vNumero) and "
                                                        "(Empresa = :vEmpresa) and (data between :vDe and :vAte)"),
                                         {{QStringLiteral("vNumero"), number},
                                          {QStringLiteral("vEmpresa"), company},
                                          {QStringLiteral("vDe"), start},
                                          {QStringLiteral("vAte"), readDate(to)}},
                                         &affected);
        if (!e.ok())
            return refuse(e.message);
        out.deleted = affected;
        if (affected > 0)
            announce();
    }
    out.message = QStringLiteral("%1 exclusões realizadas").arg(out.deleted);
    return out;
}

Outcome deleteDate(const QString &date, const QString &company, const QString &workPlace)
{
    if (isEmptyDate(date))
        return refuse(QStringLiteral("Data não pode ser vazia"));
    const QDate day = readDate(date);
    if (!day.isValid())
        return refuse(QStringLiteral("Data inválida"));
    QString sql = QStringLiteral("delete from refeicao where (data = :vdat)");
    QVariantMap binds = {{QStringLiteral("vdat"), day}};
    if (!AllEntry::allCompanies(company)) {
        sql += QStringLiteral(" and (Empresa = :vempresa)");
        binds.insert(QStringLiteral("vempresa"), company);
    }
    // The meal rows carry no work place: it is the employee's.
    if (!AllEntry::allOthers(workPlace)) {
        // The delete has no alias, so the subquery ties itself to the row by the table's name.
        // Number and company are both compared, as they are wherever this code looks up an
        // employee.
        sql += QStringLiteral(" and exists (select 1 from registro r where r.numero = refeicao.Matricula "
                              "and r.Empresa = refeicao.Empresa and r.lotacao = :vlotacao)");
        binds.insert(QStringLiteral("vlotacao"), workPlace);
    }
    Outcome out;
    int affected = 0;
    if (DbError e = Statement::run(sql, binds, &affected); !e.ok())
        return refuse(e.message);
    out.deleted = affected;
    if (affected > 0)
        announce();
    return out;
}

} // namespace Meals
