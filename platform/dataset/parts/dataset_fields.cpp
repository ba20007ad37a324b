/*
 * Reads and writes single field values and converts them to the type the caller asks for. A Field
 * is a dataset and an index: its readers go through asVariant(), which refreshes a stale dataset
 * before taking the value, and then convert the result. CalcRow and CalcBatch give the
 * calculated-field handlers direct access to the rows being computed, without that refresh, and
 * let them write calculated fields only. A value that is missing or cannot be converted comes back
 * as empty text, zero, false or an invalid date, not as an error.
 */
#include "platform/dataset/dataset.h"

#include "platform/dataset/parts/dataset_private.h"

using namespace DatasetSql;

using DatasetInternal::noField;
using DatasetInternal::textOf;

// The object is static, so the reference handed out for an invalid field stays good after the call
// and name() needs no check of its own.
const FieldInfo &DatasetInternal::noField()
{
    static const FieldInfo none;
    return none;
}

QString DatasetInternal::textOf(const QVariant &v)
{
    // Tested before the type, as a null Double would otherwise read as "0" instead of empty text.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3", not
        // "0.30000000000000004".
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

// ---- Field ---------------------------------------------------------------------------------

QString Field::name() const { return info().name; }

const FieldInfo &Field::info() const
{
    return isValid() ? m_dataset->fieldInfo(m_index) : noField();
}

QVariant Field::asVariant() const
{
    if (!isValid())
        return QVariant();
    m_dataset->d->ensureFresh();
    return m_dataset->d->valueOf(m_index);
}

bool Field::isNull() const
{
    const QVariant v = asVariant();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const { return textOf(asVariant()); }

int Field::asInteger() const
{
    const QVariant v = asVariant();
    if (v.metaType().id() == QMetaType::Double) {
        // The cast drops the fraction, so the bounds lie just outside the int range: 2147483647.9
        // gives 2147483647, but 2147483648.0 gives 0. NaN fails both comparisons and gives 0 too.
        const double d = v.toDouble();
        return d > -2147483649.0 && d < 2147483648.0 ? int(d) : 0; // the cast of anything else is undefined
    }
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed().toInt();
    return v.toInt();
}

qint64 Field::asLargeInt() const
{
    const QVariant v = asVariant();
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        // Here the lower bound is inclusive, being exactly the smallest qint64. The upper one is
        // 2^63, one more than the largest, so it must be excluded.
        return d >= -9223372036854775808.0 && d < 9223372036854775808.0 ? qint64(d) : 0;
    }
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = asVariant();
    if (!v.isValid())
        return 0.0;
    QVariant out;
    if (convert(v, QMetaType::Double, &out) && out.isValid())
        return out.toDouble();
    return 0.0;
}

bool Field::asBoolean() const
{
    const QVariant v = asVariant();
    // Text is true only for the listed words, whatever their case and outer spaces: " sim " is
    // true and "2" is false. A number goes to toBool() below, where 2 is true.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("SIM") || s == QLatin1String("T")
            || s == QLatin1String("TRUE") || s == QLatin1String("Y") || s == QLatin1String("1");
    }
    return v.toBool();
}

QDate Field::asDate() const
{
    QVariant out;
    return convert(asVariant(), QMetaType::QDate, &out) ? out.toDate() : QDate();
}

QTime Field::asTime() const
{
    QVariant out;
    return convert(asVariant(), QMetaType::QTime, &out) ? out.toTime() : QTime();
}

QDateTime Field::asDateTime() const
{
    QVariant out;
    return convert(asVariant(), QMetaType::QDateTime, &out) ? out.toDateTime() : QDateTime();
}

QByteArray Field::asBytes() const { return asVariant().toByteArray(); }

bool Field::setValue(const QVariant &value) const
{
    if (!isValid())
        return false;
    // A stale dataset is read again before the write, so the value goes into the refreshed current
    // row and is not lost to a later re-read.
    m_dataset->d->ensureFresh();
    return m_dataset->d->setFieldValue(m_index, value);
}

// ---- CalcRow -------------------------------------------------------------------------------

QVariant CalcRow::value(const QString &field) const
{
    return value(m_dataset->fieldIndex(field));
}

QString CalcRow::string(const QString &field) const { return textOf(value(field)); }

double CalcRow::number(const QString &field) const
{
    QVariant out;
    return convert(value(field), QMetaType::Double, &out) && out.isValid() ? out.toDouble() : 0.0;
}

QDate CalcRow::date(const QString &field) const
{
    QVariant out;
    return convert(value(field), QMetaType::QDate, &out) ? out.toDate() : QDate();
}

QVariant CalcRow::value(int i) const
{
    // A single row's lookups may still be waiting in a held read. Only reading a lookup field
    // forces them in; reading another field leaves them waiting, so they can still travel with a
    // statement the handler runs.
    if (m_dataset->d->lookupsHeld && i >= 0 && i < m_values->size() && m_dataset->fieldInfo(i).kind == FieldKind::Lookup)
        m_dataset->d->takeHeldLookups();
    return i >= 0 && i < m_values->size() ? m_values->at(i) : QVariant();
}

void CalcRow::setValue(const QString &field, const QVariant &value)
{
    const int i = m_dataset->fieldIndex(field);
    if (i < 0 || i >= m_values->size() || m_dataset->fieldInfo(i).kind != FieldKind::Calculated) {
        qWarning("CalcRow: %s is not a calculated field", qPrintable(field));
        return;
    }
    setValue(i, value);
}

void CalcRow::setValue(int i, const QVariant &value)
{
    if (i < 0 || i >= m_values->size() || m_dataset->fieldInfo(i).kind != FieldKind::Calculated) {
        qWarning("CalcRow: field %d is not a calculated field", i);
        return;
    }
    // A value that does not convert empties the field, so the row never keeps an earlier result in
    // its place.
    QVariant v;
    if (!convert(value, m_dataset->fieldInfo(i).type, &v))
        v = QVariant();
    (*m_values)[i] = v;
}

// ---- CalcBatch -----------------------------------------------------------------------------

QVariantList CalcBatch::distinctValues(const QString &field) const
{
    QVariantList out;
    QSet<QString> seen;
    for (const CalcRow &r : m_rows) {
        const QVariant v = r.value(field);
        if (!v.isValid() || v.isNull())
            continue;
        // The type id is part of the key, so the number 1 and the text "1" count as two values.
        // The list keeps the order in which values first appear.
        const QString key = QString::number(v.metaType().id()) + QLatin1Char(':') + textOf(v);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << v;
    }
    return out;
}
