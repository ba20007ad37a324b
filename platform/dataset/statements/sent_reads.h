#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlDriver;
struct st_mysql;

// Reads sent to the server now and answered later: the server works through them while the
// caller goes on with work of its own, where a read sent and waited for at once leaves one of the
// two idle. Until the answer is taken or dropped the connection is the reads' own: any other use
// of it stops the program (platform/dataset/connections/lent_connection.h). Values are written in
// as literals by the driver, as a statement's are.
//
//     SentReads ahead(connection);
//     ahead.send({sql1, sql2}, values);
//     ... work that needs no connection ...
//     ahead.take([&](int statement, const char *const *columns, const unsigned long *lengths) { ... });
class SentReads {
public:
    // Each row as the server's texts: a column's bytes and length, a NULL as a null pointer.
    using Row = std::function<void(int statement, const char *const *columns, const unsigned long *lengths)>;

    explicit SentReads(QString connectionName);
    ~SentReads(); // drops an answer not taken
    SentReads(const SentReads &) = delete;
    SentReads &operator=(const SentReads &) = delete;

    // Sends the statements one after the other in one text, "?" marks taking `values` in order.
    // Nothing is pending when it fails.
    DbError send(const QStringList &statements, const QVariantList &values);
    bool pending() const { return m_handle != nullptr; }
    // Waits for the answers and hands each statement's rows, in order, to `row`. A statement the
    // server refuses ends the answer (the server runs none after it) with its refusal. It may run
    // on another thread than send(), the sender using the connection for nothing else meanwhile.
    DbError take(const Row &row);
    // Reads the answer and throws it away, so that the connection serves again.
    void drop();

private:
    QString m_connection;
    const QSqlDriver *m_driver = nullptr;
    st_mysql *m_handle = nullptr;
};
