#include "attendance/advances/advance_generation.h"

#include "attendance/advances/advance_amounts.h"
#include "platform/base/clock.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/statements/json_rows.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"

#include <QHash>
#include <QSet>

namespace Advances {

namespace {

// Employees of the company with a count in `sql` (grouped by employee) over the period.
DbError counted(const QString &sql, const QString &empresa, const QDate &from, const QDate &to, QSet<QString> *out)
{
    Statement q(sql);
    q.bind(QStringLiteral("vempresa"), empresa).bind(QStringLiteral("vdat"), from).bind(QStringLiteral("vdet"), to);
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        if (q.value(1).toInt() > 0)
            out->insert(q.value(0).toString());
    return {};
}

// `TForm66.FormClose`: the advances the record shows (the data module's table, the current
// employee's rows) are read again once generated or deleted rows are committed, so the window
// that opened the generation shows them when it closes. Inside a transaction the notice waits
// for its commit and is dropped by a rollback.
void announceAdvances(Dataset::UpdateKind kind)
{
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("adiantamentos"), kind);
}

} // namespace

std::optional<QTime> paymentTime(const QString &typed)
{
    const QString hours = typed.section(QLatin1Char(':'), 0, 0).remove(QLatin1Char(' '));
    const QString minutes = typed.section(QLatin1Char(':'), 1).remove(QLatin1Char(' '));
    if (hours.isEmpty() && minutes.isEmpty()) {
        const QTime now = Clock::time();
        return QTime(now.hour(), now.minute(), now.second());
    }
    bool okHours = true, okMinutes = true;
    const int h = hours.isEmpty() ? 0 : hours.toInt(&okHours);
    const int m = minutes.isEmpty() ? 0 : minutes.toInt(&okMinutes);
    if (!okHours || !okMinutes || h > 23 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

namespace {

Result generateOnce(const Request &r);

} // namespace

// The run writes nothing outside its transaction and asks nothing: while another clerk holds
// rows it writes, it is waited for closed and run again whole, from what is stored then.
Result generate(const Request &r)
{
    Result out;
    const DbError e = RowWait::again(mainConnection(), [&] {
        out = generateOnce(r);
        return out.error;
    });
    if (!e.ok()) {
        out = {};
        out.error = e;
    }
    return out;
}

namespace {

Result generateOnce(const Request &r)
{
    Result out;
    // Everything below reads what exists and writes from it: a second clerk's run waits for this
    // one's commit, so it skips, replaces or adds to these rows instead of repeating them.
    RunLock lock(QStringLiteral("adiantamentos"), QStringLiteral("adiantamentos"), {r.empresa});
    if (!lock.acquired()) {
        out.error = lock.error();
        return out;
    }
    const bool allFunctions = r.cargo.left(5) == QLatin1String("Todos");
    Statement employees(QStringLiteral("SELECT numero, salario, admissao, TipoHM, CargaMes FROM registro "
                                       "WHERE Empresa = :vempresa AND DtDesligamento IS NULL%1 ORDER BY numero")
                            .arg(allFunctions ? QString() : QStringLiteral(" AND Cargo = :vcargo")));
    employees.bind(QStringLiteral("vempresa"), r.empresa);
    if (!allFunctions)
        employees.bind(QStringLiteral("vcargo"), r.cargo);
    if (DbError e = employees.exec(); !e.ok()) {
        out.error = e;
        return out;
    }

    // A count that cannot be read skips nobody by its rule.
    QSet<QString> withAdvance, onLeave, onVacation;
    if (r.skipWithAdvance)
        (void)counted(QStringLiteral("SELECT Matricula, COUNT(*) FROM adiantamentos WHERE Empresa = :vempresa "
                                     "AND Data >= :vdat AND Data <= :vdet GROUP BY Matricula"),
                      r.empresa, r.advanceFrom, r.advanceTo, &withAdvance);
    if (r.skipOnLeave)
        (void)counted(QStringLiteral("SELECT Matricula, COUNT(*) FROM licencas WHERE Empresa = :vempresa "
                                     "AND DataDe >= :vdat AND DataAte <= :vdet GROUP BY Matricula"),
                      r.empresa, r.leaveFrom, r.leaveTo, &onLeave);
    if (r.skipOnVacation)
        (void)counted(QStringLiteral("SELECT Matricula, COUNT(*) FROM ferias WHERE Empresa = :vempresa "
                                     "AND DataDe >= :vdat AND DataAte <= :vdet GROUP BY Matricula"),
                      r.empresa, r.vacationFrom, r.vacationTo, &onVacation);

    // Advances already paid at this very date and time: edited, not repeated.
    QHash<QString, std::pair<qint64, double>> existing;
    {
        Statement q(QStringLiteral("SELECT id, Matricula, Valor FROM adiantamentos WHERE Empresa = :vempresa "
                                   "AND Data = :vdata AND Hora = :vhora ORDER BY id"));
        q.bind(QStringLiteral("vempresa"), r.empresa).bind(QStringLiteral("vdata"), r.payment).bind(QStringLiteral("vhora"), r.hora);
        if (DbError e = q.exec(); !e.ok()) {
            out.error = e;
            return out;
        }
        while (q.next())
            if (!existing.contains(q.value(1).toString()))
                existing.insert(q.value(1).toString(), {q.value(0).toLongLong(), q.value(2).toDouble()});
    }

    struct Update {
        qint64 id;
        Amounts a;
    };
    QVector<Update> updates;
    QVector<std::pair<QString, Amounts>> inserts;
    while (employees.next()) {
        const QString numero = employees.value(0).toString();
        const double salario = employees.value(1).toDouble();
        const QDate admissao = employees.value(2).toDate();
        if (salario == 0 || !admissao.isValid() || (r.skipAdmittedFrom && admissao > r.admittedFrom)
            || admissao > r.payment || withAdvance.contains(numero) || onLeave.contains(numero)
            || onVacation.contains(numero)) {
            ++out.skipped;
            continue;
        }
        BaseInput in;
        in.salario = salario;
        in.tipoHM = employees.value(3).toString();
        in.hours = r.registeredHours ? employees.value(4).toInt() : r.hours;
        in.admissao = admissao;
        in.payment = r.payment;
        in.proportional = r.proportional;
        const qint64 b = baseTenThousandths(in);
        const auto found = existing.constFind(numero);
        const auto a = amounts(b, r.percentual, r.valor, r.somar, found == existing.cend() ? 0.0 : found->second);
        if (!a) {
            ++out.skipped;
            continue;
        }
        if (found != existing.cend())
            updates.append({found->first, *a});
        else
            inserts.append({numero, *a});
    }

    Transaction t;
    if (!t.isActive()) {
        out.error = t.error();
        return out;
    }
    // Every row in one statement, or in as few as the server's packet takes: the rows travel as
    // one text the server reads as a table. Its amounts are texts the columns convert as they
    // convert bound values, so nothing that does not read as a number turns into a zero.
    auto writeAll = [&](Statement &q, const JsonRows &rows) {
        QList<std::pair<int, int>> parts;
        if (DbError e = rows.partsFor(q, &parts); !e.ok())
            return e;
        for (const auto &[from, to] : parts) {
            q.bind(QStringLiteral("vrows"), rows.json(from, to));
            if (DbError e = q.exec(); !e.ok())
                return e;
            out.written += to - from;
        }
        return DbError::success();
    };
    const QList<JsonRows::Column> amountColumns{{QStringLiteral("s"), JsonRows::text()},
                                                {QStringLiteral("p"), JsonRows::text()},
                                                {QStringLiteral("v"), JsonRows::text()}};
    if (!inserts.isEmpty()) {
        JsonRows rows(QList<JsonRows::Column>{{QStringLiteral("n"), JsonRows::text()}} + amountColumns);
        for (const auto &[numero, a] : inserts)
            rows.add({numero, a.salario, a.percentual, a.valor});
        Statement q(QStringLiteral("INSERT INTO adiantamentos (Matricula, Empresa, Data, Hora, Salario, Percentual, Valor) "
                                   "SELECT x.n, :vempresa, :vdata, :vhora, x.s, x.p, x.v FROM %1 x")
                        .arg(rows.table(QStringLiteral(":vrows"))));
        q.bind(QStringLiteral("vempresa"), r.empresa).bind(QStringLiteral("vdata"), r.payment).bind(QStringLiteral("vhora"), r.hora);
        if (DbError e = writeAll(q, rows); !e.ok()) {
            out.error = e;
            return out;
        }
    }
    if (!updates.isEmpty()) {
        // The row number as a number, so each row is found by the primary key.
        JsonRows rows(QList<JsonRows::Column>{{QStringLiteral("i"), QStringLiteral("BIGINT")}} + amountColumns);
        for (const Update &u : updates)
            rows.add({u.id, u.a.salario, u.a.percentual, u.a.valor});
        Statement q(QStringLiteral("UPDATE adiantamentos a JOIN %1 x ON a.id = x.i "
                                   "SET a.Salario = x.s, a.Percentual = x.p, a.Valor = x.v")
                        .arg(rows.table(QStringLiteral(":vrows"))));
        if (DbError e = writeAll(q, rows); !e.ok()) {
            out.error = e;
            return out;
        }
    }
    if (out.written > 0)
        announceAdvances(inserts.isEmpty() ? Dataset::UpdateKind::Modify : Dataset::UpdateKind::Insert);
    if (DbError e = t.commit(); !e.ok()) {
        out.error = e;
        out.written = 0;
    }
    return out;
}

} // namespace

DbError remove(const QString &empresa, const QDate &from, const QDate &to, int *deleted)
{
    if (deleted)
        *deleted = 0;
    if (!from.isValid() || !to.isValid())
        return {};
    int count = 0;
    const DbError e = Statement::run(QStringLiteral("DELETE FROM adiantamentos WHERE Data >= :vdat AND Data <= :vdet AND Empresa = :vempresa"),
                                     {{QStringLiteral("vdat"), from}, {QStringLiteral("vdet"), to}, {QStringLiteral("vempresa"), empresa}},
                                     &count);
    if (deleted)
        *deleted = count;
    if (e.ok() && count > 0)
        announceAdvances(Dataset::UpdateKind::Delete);
    return e;
}

} // namespace Advances
