#pragma once

// A statement's values written into its text as literals, for the text protocol: one round trip
// per statement, and several statements of one action sent together. Texts are escaped by the
// connection's driver; numbers, dates and clock times are written in forms that carry no quote.
// Values with no such form (bytes, timestamps, numbers that are not finite) stay bound on a
// prepared statement instead.

#include <QList>
#include <QString>
#include <QVariantList>

#include <utility>

class QSqlDriver;

namespace DatasetSql {

// `value` as the server reads the value bound in its place; false when it has no literal form.
bool literalOf(const QSqlDriver &driver, const QVariant &value, QString *out);

// The texts already escaped for the statements of one action: the same text (the same key in
// every table of a cascade) goes through the driver's escaping once.
class LiteralCache {
public:
    bool literalOf(const QSqlDriver &driver, const QVariant &value, QString *out);

private:
    QList<std::pair<QString, QString>> m_texts; // a text value, its literal
};

// `sql` with each "?" mark (outside quotes and comments) replaced by the literal of the value of
// its place; false when a value has no literal form or the marks and values do not pair up.
bool withLiterals(const QSqlDriver &driver, const QString &sql, const QVariantList &values, QString *out,
                  LiteralCache *cache = nullptr);

} // namespace DatasetSql
