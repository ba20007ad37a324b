#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The program's dated changes to the database structure: items "dd/mm/yyyy" + statement, ended
// by an item beginning with "*".
namespace DatedUpdate {

QStringList items();

struct Outcome {
    bool completed = false; // false: a date could not be read; nothing is stored
    QString lastDate;       // the date of the last item read (stored when completed)
    int executed = 0;       // statements sent (failures included)
};

// Runs on `db` every item dated on or after `storedDate` ("dd/mm/yyyy"); failing statements are
// ignored. `progress` is called once per item read.
Outcome run(QSqlDatabase db, const QString &storedDate, const QStringList &list = items(),
            const std::function<void(int)> &progress = {});

} // namespace DatedUpdate
