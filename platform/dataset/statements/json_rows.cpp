#include "platform/dataset/statements/json_rows.h"

#include "platform/dataset/statements/client_session.h"
#include "platform/dataset/statements/statement.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

QJsonValue jsonOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Written at its shortest exact form, which the server reads back as the same double.
        // What is not a number goes as a text, which a number column refuses.
        const double d = v.toDouble();
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QString::number(d));
    }
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return QJsonValue(v.toLongLong());
    case QMetaType::Bool:
        return QJsonValue(v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return v.toDate().isValid() ? QJsonValue(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue::Null;
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            return QJsonValue::Null;
        // Fractions in microseconds, as the bound value carries them.
        return QJsonValue(v.toTime().toString(v.toTime().msec() ? QStringLiteral("HH:mm:ss.zzz000") : QStringLiteral("HH:mm:ss")));
    default:
        // A null text is NULL, as the driver binds it; an empty one stays an empty text.
        return v.toString().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
    }
}

// The packet's own header and the quotes around the bound text: the statement's text and what the
// driver's escaping adds inside the rows (a quote doubled, a backslash escaped) are counted apart.
constexpr qint64 Slack = 1024;

} // namespace

JsonRows::JsonRows(QList<Column> columns)
    : m_columns(std::move(columns))
{
    m_grouped = m_columns.size() > Group
        && std::all_of(m_columns.cbegin(), m_columns.cend(), [](const Column &c) { return c.type == text(); });
}

QString JsonRows::text()
{
    return QStringLiteral("VARCHAR(1024) CHARACTER SET utf8mb4");
}

QString JsonRows::table(const QString &mark) const
{
    QStringList cols;
    if (m_grouped) {
        for (int g = 0; g * Group < m_columns.size(); ++g)
            cols << QStringLiteral("g%1 JSON PATH '$[%1]'").arg(g);
    } else {
        for (int i = 0; i < m_columns.size(); ++i)
            cols << QStringLiteral("%1 %2 PATH '$[%3]'").arg(m_columns[i].name, m_columns[i].type).arg(i);
    }
    return QStringLiteral("JSON_TABLE(%1, '$[*]' COLUMNS (%2))").arg(mark, cols.join(QLatin1String(", ")));
}

QString JsonRows::values(const QString &alias) const
{
    QStringList out;
    for (int i = 0; i < m_columns.size(); ++i)
        out << (m_grouped ? QStringLiteral("JSON_VALUE(%1.g%2, '$[%3]')").arg(alias).arg(i / Group).arg(i % Group)
                          : alias + QLatin1Char('.') + m_columns[i].name);
    return out.join(QLatin1String(", "));
}

void JsonRows::add(const QVariantList &values)
{
    QJsonArray row, group;
    for (const QVariant &v : values) {
        (m_grouped ? group : row).append(jsonOf(v));
        if (m_grouped && group.size() == Group) {
            row.append(group);
            group = QJsonArray();
        }
    }
    if (!group.isEmpty())
        row.append(group);
    QByteArray text = QJsonDocument(row).toJson(QJsonDocument::Compact);
    m_sent.append(text.size() + text.count('\'') + text.count('\\'));
    m_rows.append(std::move(text));
}

QString JsonRows::json(int from, int to) const
{
    qsizetype size = 2;
    for (int i = from; i < to; ++i)
        size += m_rows[i].size() + 1;
    QByteArray text;
    text.reserve(size);
    text += '[';
    for (int i = from; i < to; ++i) {
        if (i > from)
            text += ',';
        text += m_rows[i];
    }
    text += ']';
    return QString::fromUtf8(text);
}

QList<std::pair<int, int>> JsonRows::parts(qint64 room, qsizetype statementChars) const
{
    const qint64 budget = room - statementChars - Slack;
    QList<std::pair<int, int>> out;
    int from = 0;
    qint64 used = 2;
    for (int i = 0; i < size(); ++i) {
        if (i > from && used + m_sent[i] + 1 > budget) {
            out.append({from, i});
            from = i;
            used = 2;
        }
        used += m_sent[i] + 1;
    }
    if (from < size())
        out.append({from, size()});
    return out;
}

DbError JsonRows::partsFor(const Statement &statement, QList<std::pair<int, int>> *out) const
{
    qint64 room = 0;
    if (DbError e = statementRoom(&room, statement.connectionName()); !e.ok())
        return e;
    *out = parts(room, statement.sql().size());
    return {};
}

DbError JsonRows::statementRoom(qint64 *bytes, const QString &connection)
{
    // By the client library's connection: a reopened one is a new session and is asked again.
    struct Known {
        ClientLibrary::Session session;
        qint64 bytes = 0;
    };
    static thread_local QHash<QString, Known> known;
    const ClientLibrary::Session session = ClientLibrary::session(connection);
    if (const auto it = known.constFind(connection); session.isOpen() && it != known.cend() && it->session == session) {
        *bytes = it->bytes;
        return {};
    }
    QVariant v;
    if (DbError e = Statement::scalar(QStringLiteral("SELECT @@max_allowed_packet"), {}, &v, connection); !e.ok())
        return e;
    *bytes = v.toLongLong();
    known.insert(connection, {session, *bytes});
    return {};
}
