#include "attendance/entry/multi_day.h"

#include "attendance/schedule/day_store.h"
#include "employees/cascade/key_cascade.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"

namespace MultiDay {

namespace {

bool filled(const QVariant &v)
{
    QString t = v.toString();
    t.remove(QLatin1Char(' '));
    return !t.isEmpty() && t != QLatin1String(":");
}

QVariant timeOrNull(const QString &text)
{
    return filled(text) ? QVariant(text) : QVariant();
}

DbError registraOnce(const Request &r, const QString &connection);

} // namespace

// Nothing but its transaction writes and nothing is asked on the way: while another clerk holds
// the employee's days it is waited for closed and run again whole, the days read anew.
DbError registra(const Request &r, const QString &connection)
{
    if (!r.from.isValid() || !r.to.isValid() || r.from > r.to)
        return DbError();
    const DbError e = RowWait::again(connection, [&] { return registraOnce(r, connection); });
    if (e.ok())
        ChangeNotices::instance().announce(connection, QStringLiteral("escala"));
    return e;
}

namespace {

DbError registraOnce(const Request &r, const QString &connection)
{
    Transaction t(connection);
    if (!t.isActive())
        return t.error();
    // Each day is looked for, then started when absent: another clerk entering days of the same
    // employee at once waits here, and finds the days this entry starts. A day found is held until
    // the end, so times another clerk types in it meanwhile are never filled over.
    if (DbError e = Cascade::holdEmployee({r.numero, r.empresa}, connection); !e.ok())
        return e;
    const bool eventIsAbsence = r.evento.trimmed() == QLatin1String("Falta");
    const QVariantMap key{{QStringLiteral("vNumero"), r.numero}, {QStringLiteral("vEmpresa"), r.empresa}};
    for (QDate d = r.from; d <= r.to; d = d.addDays(1)) {
        QVariantMap k = key;
        k.insert(QStringLiteral("vData"), d);
        Statement q(QStringLiteral("SELECT ID, HoraDe, HoraAte, HoraIntervaloDe, HoraIntervaloAte, horasdebito, Falta, "
                                   "Observacao FROM escala WHERE Numero = :vNumero AND Empresa = :vEmpresa AND DataDe = :vData "
                                   "FOR UPDATE"),
                    connection);
        q.bind(k);
        if (DbError e = q.exec(); !e.ok())
            return e;
        QVariant id;
        bool hasTimes = false;
        QString falta;
        if (q.next()) {
            id = q.value(0);
            for (int c = 1; c <= 5; ++c)
                hasTimes = hasTimes || filled(q.value(c));
            falta = q.value(6).toString();
            // An existing day whose event says "Falta" becomes absent, and so loses its times.
            if (q.value(7).toString().trimmed() == QLatin1String("Falta") && falta != QLatin1String("S")) {
                if (DbError e = Statement::run(QStringLiteral("UPDATE escala SET Falta = 'S', HoraDe = NULL, HoraAte = NULL, "
                                                              "HoraIntervaloDe = NULL, HoraIntervaloAte = NULL WHERE ID = :vId"),
                                               {{QStringLiteral("vId"), id}}, nullptr, connection);
                    !e.ok())
                    return e;
                falta = QStringLiteral("S");
                hasTimes = false;
            }
        } else {
            // A new day holds the employee, the company and the date at least.
            if (DbError e = Statement::run(QStringLiteral("INSERT INTO escala (Numero, Empresa, DataDe, Falta) "
                                                          "VALUES (:vNumero, :vEmpresa, :vData, 'N')"),
                                           k, nullptr, connection);
                !e.ok())
                return e;
            QVariant newId;
            (void)Statement::scalar(QStringLiteral("SELECT ID FROM escala WHERE Numero = :vNumero AND Empresa = :vEmpresa "
                                                   "AND DataDe = :vData"),
                                    k, &newId, connection);
            id = newId;
            falta = QStringLiteral("N");
        }
        const int weekday = d.dayOfWeek() % 7 + 1;
        if (r.skip[weekday] || hasTimes || falta == QLatin1String("S"))
            continue;
        const bool absent = eventIsAbsence;
        QVariantMap v{{QStringLiteral("vId"), id},
                      {QStringLiteral("a"), absent ? QVariant() : timeOrNull(r.times[0])},
                      {QStringLiteral("b"), absent ? QVariant() : timeOrNull(r.times[1])},
                      {QStringLiteral("c"), absent ? QVariant() : timeOrNull(r.times[2])},
                      {QStringLiteral("f"), absent ? QVariant() : timeOrNull(r.times[3])},
                      {QStringLiteral("vFalta"), absent ? QStringLiteral("S") : QStringLiteral("N")},
                      {QStringLiteral("vEvento"), r.evento.isEmpty() ? QVariant() : QVariant(r.evento)}};
        if (DbError e = Statement::run(QStringLiteral("UPDATE escala SET HoraDe = :a, HoraIntervaloDe = :b, "
                                                      "HoraIntervaloAte = :c, HoraAte = :f, Falta = :vFalta, "
                                                      "Observacao = :vEvento WHERE ID = :vId"),
                                       v, nullptr, connection);
            !e.ok())
            return e;
    }
    // The days of the range get their figures and stored differences.
    QList<Attendance::ScheduleRow> rows;
    if (DbError e = Attendance::readSchedule(connection, r.numero, r.empresa, r.from, r.to, &rows); !e.ok())
        return e;
    QList<Attendance::ScheduleDay> days;
    for (const auto &row : rows)
        days << row.day;
    Attendance::DayStore store(connection);
    DbError stored;
    store.computeFull(days, true, &stored);
    if (!stored.ok())
        return stored;
    return t.commit();
}

} // namespace

} // namespace MultiDay
