#pragma once

#include <QSqlDatabase>
#include <QString>

// Each employee holds six voucher slots (transport company, line, fare of one trip). These
// statements keep the slots in step with the lines of the transport companies.
namespace TransportLines {

inline constexpr int SlotCount = 6;

// Renames line `oldName` of transport company `company` to `newName` in every slot; slots that
// name a line of the same name of another company are not touched. Runs inside the caller's
// transaction (the one that posted the line).
bool carryRename(QSqlDatabase db, const QString &company, const QString &oldName, const QString &newName,
                 QString *error);

// Writes every line's stored fare into every slot that names that company and line, in one
// transaction of its own. `statements` receives how many statements were sent.
bool pushFares(QSqlDatabase db, QString *error, int *statements = nullptr);

} // namespace TransportLines
