#pragma once

#include <QAbstractListModel>
#include <QFile>

#include <memory>
#include <vector>

// The lines of a log file, shown without being held: a log of a million lines opens at once and
// every line of it stays in reach, read from the file when a view asks for it. The file is the
// model's until it is given another or cleared.
class LogLines : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    ~LogLines() override;

    // Shows `file` (UTF-8, open for reading), from its first line; a last line without a line
    // end counts as a line.
    void show(std::unique_ptr<QFile> file);
    void clear();

    QString line(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<QFile> m_file;
    std::vector<qint64> m_starts; // where each line starts, then where the last one ends
};
