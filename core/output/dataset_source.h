#pragma once

#include "platform/report/engine/data_source.h"

class Dataset;

// A dataset of the data layer as a report's rows, without moving the dataset's cursor: every
// row in the dataset's order (a detail dataset gives its master's rows), or only the current row
// (the head-office, company and employee blocks of a printed form). Calculated and looked-up
// fields are read like stored ones. The dataset must outlive the print.
class DatasetSource : public Report::DataSource {
public:
    enum class Rows { All, Current };

    explicit DatasetSource(Dataset &dataset, Rows rows = Rows::All);

    bool open(QString *error, const Report::DataSource *master = nullptr) override;
    bool next() override;
    QStringList fields() const override;
    QVariant value(int index) const override;
    int indexOf(const QString &field) const override;

private:
    Dataset &m_dataset;
    Rows m_rows;
    int m_at = -1;
    int m_count = 0;
};
