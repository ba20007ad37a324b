/*
 * Walks a dataset by display position, keeping its own index and end, so the dataset's cursor is
 * not involved; open() sets both and next() advances.
 */
#include "core/output/dataset_source.h"

#include "platform/dataset/dataset.h"

DatasetSource::DatasetSource(Dataset &dataset, Rows rows) : m_dataset(dataset), m_rows(rows) {}

bool DatasetSource::open(QString *error, const Report::DataSource *)
{
    if (!m_dataset.isOpen()) {
        if (error)
            *error = QStringLiteral("os dados não estão abertos");
        return false;
    }
    m_at = -1;
    m_count = m_dataset.displayCount();
    if (m_rows == Rows::Current) {
        // The range is narrowed to one row: for display row 4, m_at becomes 3 and m_count 5, so
        // next() steps to 4 once and then stops.
        const int current = m_dataset.displayRow();
        m_at = current - 1;
        m_count = current < 0 ? 0 : current + 1;
    }
    return true;
}

bool DatasetSource::next()
{
    if (m_at + 1 >= m_count)
        return false;
    ++m_at;
    return true;
}

QStringList DatasetSource::fields() const
{
    return m_dataset.fieldNames();
}

QVariant DatasetSource::value(int index) const
{
    if (m_at < 0 || m_at >= m_count)
        return QVariant();
    return m_dataset.displayValue(m_at, index);
}

int DatasetSource::indexOf(const QString &field) const
{
    return m_dataset.fieldIndex(field);
}
