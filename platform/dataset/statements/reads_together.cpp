/*
 * Ties a reads-only holding on an open connection to an object's lifetime and passes its asks to
 * Statement.
 */
#include "platform/dataset/statements/reads_together.h"

#include "platform/dataset/statements/held_writes.h"
#include "platform/dataset/statements/statement.h"

#include <QSqlDatabase>
#include <QSqlDriver>

ReadsTogether::ReadsTogether(const QString &connectionName) : m_connection(connectionName)
{
    // The false keeps this lookup from opening a closed connection.
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // With another holding already there, m_held stays null and the destructor drops nothing.
    if (db.isValid() && db.isOpen() && !HeldWrites::on(db.driver()))
        m_held = HeldWrites::readsOnly(db.driver());
}

ReadsTogether::~ReadsTogether()
{
    // Reads asked and never made are not sent at all.
    if (m_held)
        (void)m_held->drop();
}

void ReadsTogether::ask(const QString &sql, const QVariantMap &values, const QStringList &tables) const
{
    Statement::readAhead(sql, values, tables, m_connection);
}
