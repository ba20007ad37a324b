#include "platform/dataset/statements/sql_literal.h"

#include "platform/dataset/statements/sql_support.h"

#include <QDate>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>

#include <cmath>

namespace DatasetSql {

bool literalOf(const QSqlDriver &driver, const QVariant &value, QString *out)
{
    // NULL as the driver binds it: no value, or a null of its type (a NULL read back, a null text).
    if (!value.isValid() || value.isNull()) {
        *out = QStringLiteral("NULL");
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        *out = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Long:
        *out = QString::number(value.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        *out = QString::number(value.toULongLong());
        return true;
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;
        // With an exponent the literal is a DOUBLE, as the bound value is (a plain "0.1" would be
        // an exact DECIMAL and could change the arithmetic it takes part in); the shortest form
        // reads back as the same double.
        *out = QString::number(d, 'e', QLocale::FloatingPointShortest);
        return true;
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid()) {
            *out = QStringLiteral("NULL");
            return true;
        }
        // A typed literal, so it compares and computes as the bound date does, not as a text.
        *out = QStringLiteral("DATE'%1'").arg(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        return true;
    case QMetaType::QTime:
        if (!value.toTime().isValid()) {
            *out = QStringLiteral("NULL");
            return true;
        }
        // Fractions only when there are some, in microseconds as the bound value carries them: a
        // time written into a text column reads "08:00:00", not "08:00:00.000".
        *out = QStringLiteral("TIME'%1'").arg(value.toTime().msec()
                                                   ? value.toTime().toString(QStringLiteral("HH:mm:ss.zzz000"))
                                                   : value.toTime().toString(QStringLiteral("HH:mm:ss")));
        return true;
    case QMetaType::QString: {
        if (value.toString().isNull()) { // the driver binds a null text as NULL
            *out = QStringLiteral("NULL");
            return true;
        }
        // A backslash reads differently under the NO_BACKSLASH_ESCAPES mode, which a session may
        // have: such a text stays bound. Any other text reads the same under every mode.
        if (value.toString().contains(QLatin1Char('\\')))
            return false;
        QSqlField field{QString(), QMetaType(QMetaType::QString)};
        field.setValue(value);
        *out = driver.formatValue(field);
        return !out->isEmpty();
    }
    default:
        return false;
    }
}

bool LiteralCache::literalOf(const QSqlDriver &driver, const QVariant &value, QString *out)
{
    if (value.typeId() != QMetaType::QString || value.isNull())
        return DatasetSql::literalOf(driver, value, out);
    const QString text = value.toString();
    for (const auto &[known, literal] : std::as_const(m_texts))
        if (known == text) {
            *out = literal;
            return true;
        }
    if (!DatasetSql::literalOf(driver, value, out))
        return false;
    m_texts.append({text, *out});
    return true;
}

bool withLiterals(const QSqlDriver &driver, const QString &sql, const QVariantList &values, QString *out,
                  LiteralCache *cache)
{
    const QList<int> marks = markPositions(sql);
    if (marks.size() != values.size())
        return false;
    QString text;
    text.reserve(sql.size() + 16 * values.size());
    int last = 0;
    QString literal;
    for (int i = 0; i < marks.size(); ++i) {
        if (!(cache ? cache->literalOf(driver, values[i], &literal) : literalOf(driver, values[i], &literal)))
            return false;
        text += QStringView(sql).mid(last, marks[i] - last);
        text += literal;
        last = marks[i] + 1;
    }
    text += QStringView(sql).mid(last);
    *out = std::move(text);
    return true;
}

} // namespace DatasetSql
