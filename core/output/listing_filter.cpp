/*
 * Collects conditions, parameter values and an order clause, and joins them into one SQL text only
 * when sql() is called. The result leaves either as a report source or through exec(), which
 * prepares, binds and runs it on the caller's query; open() adds the message on failure.
 * Conditions keep the order in which they were added, and parameter values are kept by name
 * without the colon.
 */
#include "core/output/listing_filter.h"

#include "core/output/hourglass.h"

#include "core/database/connection.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/lent_connection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Strips one leading colon, so ":vDat" and "vDat" share a key; exec() puts the colon back when
// binding.
QString paramName(const QString &p)
{
    return p.startsWith(QLatin1Char(':')) ? p.mid(1) : p;
}

} // namespace

ListingQuery::ListingQuery(const QString &baseSelect, bool baseHasWhere) : m_base(baseSelect), m_hasWhere(baseHasWhere) {}

ListingQuery &ListingQuery::where(const QString &condition, const QVariantMap &binds)
{
    m_conditions << condition;
    // insert() replaces an existing key, so two conditions that use the same parameter name both
    // get the value given last.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        m_binds.insert(paramName(it.key()), it.value());
    return *this;
}

ListingQuery &ListingQuery::unlessAll(const QString &listText, const QString &allWord, const QString &condition,
                                      const QString &param)
{
    // Condition and value are left out together, so no value is bound for a placeholder that the
    // text lacks.
    if (AllEntry::isAll(listText, allWord))
        return *this;
    return where(condition, {{param, listText}});
}

ListingQuery &ListingQuery::company(const QString &listText, const QString &condition, const QString &param)
{
    return unlessAll(listText, QStringLiteral("Todas"), condition, param);
}

ListingQuery &ListingQuery::sector(const QString &listText, const QString &condition, const QString &param)
{
    return unlessAll(listText, QStringLiteral("Todos"), condition, param);
}

ListingQuery &ListingQuery::status(Status status, const QString &column)
{
    // Both matches neither branch and adds nothing.
    if (status == Status::Active)
        where(QStringLiteral("(%1 is null)").arg(column));
    else if (status == Status::Inactive)
        where(QStringLiteral("(%1 is not null)").arg(column));
    return *this;
}

// The cast drops the time of day, so a row stamped 18:00 on the last day still meets the upper
// bound. An invalid date is bound as a null of type QDate, and a comparison with null is never
// true in SQL. The two parameter names must differ, or the second value would replace the first.
ListingQuery &ListingQuery::period(const QString &column, const QDate &from, const QDate &to, const QString &fromParam,
                                   const QString &toParam)
{
    // An empty date edit is an empty bound, which no row meets.
    const auto bound = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); };
    where(QStringLiteral("(cast(%1 as date) >= :%2)").arg(column, paramName(fromParam)), {{fromParam, bound(from)}});
    where(QStringLiteral("(cast(%1 as date) <= :%2)").arg(column, paramName(toParam)), {{toParam, bound(to)}});
    return *this;
}

ListingQuery &ListingQuery::bind(const QString &param, const QVariant &value)
{
    m_binds.insert(paramName(param), value);
    return *this;
}

ListingQuery &ListingQuery::orderBy(const QString &clause)
{
    // A second call replaces the earlier clause and does not extend it.
    m_order = clause;
    return *this;
}

QString ListingQuery::sql() const
{
    QString s = m_base;
    // Conditions A and B give "where A and B" after a plain base, and "and A and B" when the base
    // already has a where clause. They are joined without added parentheses, so a condition
    // containing "or" must bring its own.
    for (int i = 0; i < m_conditions.size(); ++i)
        s += (i == 0 && !m_hasWhere ? QStringLiteral(" where ") : QStringLiteral(" and ")) + m_conditions[i];
    if (!m_order.isEmpty())
        s += (m_order.startsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + m_order;
    return s;
}

std::shared_ptr<Report::SqlSource> ListingQuery::source(const QSqlDatabase &db) const
{
    // The text is composed at this call, so conditions added afterwards do not reach a source
    // already handed out.
    return std::make_shared<Report::SqlSource>(db.isValid() ? db : Connection::main(), sql(), m_binds);
}

bool ListingQuery::exec(QSqlQuery &query, QString *error) const
{
    LentConnection::checkFree(query.driver(), "A listing");
    Hourglass wait;
    // Must come before prepare() to take effect; it lets a reader move back, as exportDataset()
    // does when it rewinds to the first row.
    query.setForwardOnly(false);
    // Classified as every read of the program: a lost connection is reconnected before the next action.
    if (!query.prepare(sql())) {
        const QString why = errorText(DbError::fromSql(query.lastError()));
        if (error)
            *error = why;
        return false;
    }
    for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec()) {
        const QString why = errorText(DbError::fromSql(query.lastError()));
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool ListingQuery::open(QSqlQuery &query, QWidget *parent) const
{
    QString why;
    if (exec(query, &why))
        return true;
    // exec() has returned by now, so its hourglass is gone before the message waits for an answer.
    Dialogs::warning(listingFailureMessage(why), parent);
    return false;
}

QString statusCaption(ListingQuery::Status status)
{
    // Both, like a number outside the enum, leaves the switch and gets the final caption.
    switch (status) {
    case ListingQuery::Status::Active: return QStringLiteral("ATIVOS");
    case ListingQuery::Status::Inactive: return QStringLiteral("INATIVOS");
    case ListingQuery::Status::Both: break;
    }
    return QStringLiteral("ATIVOS E INATIVOS");
}

QString periodCaption(const QString &from, const QString &to)
{
    return QStringLiteral("Período: ") + from + QStringLiteral(" a ") + to;
}

QString listingFailureMessage(const QString &reason)
{
    return QStringLiteral("Não foi possível gerar o relatório: ") + reason;
}
