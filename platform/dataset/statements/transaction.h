#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QString>

#include <memory>

class HeldWrites;

// One transaction on a connection (by default the program's own, `mainConnection()`). Posts,
// deletes and statements sent through that connection while it lives belong to it. commit()
// makes them durable; rollback() (or destruction without commit) undoes them and marks every
// dataset of the connection for re-reading, so what they show follows the database.
//
// A Transaction created while another is open on the same connection works as a savepoint:
// its rollback undoes only what was done since it began.
//
// An outermost transaction may hold the writes of its action back (held_writes.h), to send them
// with the next statement that must go anyway: its holding lives and ends with it. A transaction
// opened inside another leaves holding to the outer one.
//
//     Transaction t;
//     if (auto e = ds.post(); !e.ok()) return e;          // rolled back by the destructor
//     if (auto e = other.remove(); !e.ok()) return e;
//     return t.commit();
class Transaction {
public:
    enum class Holding {
        None,
        Writes,         // writes whose outcome is not read, and the BEGIN
        WritesAndPosts, // and the UPDATE of a dataset's post (HeldWrites::Posts::Held)
    };
    explicit Transaction(const QString &connectionName = mainConnection(), Holding holding = Holding::None);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when the transaction could not begin (error() tells why).
    bool isActive() const { return m_active; }
    DbError error() const { return m_error; }
    // The first refusal of what this transaction held (success while there is none).
    DbError heldError() const;

    DbError commit();
    DbError rollback();

    // True while a transaction is open on the connection.
    static bool inTransaction(const QString &connectionName = mainConnection());

private:
    QString m_connection;
    QString m_savepoint; // empty for the outermost transaction
    bool m_active = false;
    DbError m_error;
    std::unique_ptr<HeldWrites> m_held; // while the transaction is open
    DbError m_heldError;                // its refusal, kept once it ended
};
