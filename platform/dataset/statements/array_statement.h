#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

struct ArrayStatementPrivate;

// One statement with "?" marks run for many rows in one round trip: the client library sends
// each mark's values as an array and the server runs the statement once per row, without a text
// of values to parse (as fast as LOAD DATA reading a file, where a multi-row INSERT's text costs
// the server nearly twice as much). The values are texts or NULL, always bound, and the server
// converts a text to its column's type as it does a bound text (a date as "yyyy-MM-dd").
//
//     ArrayStatement write(QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"), 2, connection);
//     for (...) { write.text(a); write.null(); write.endRow(); }   // a row's values, mark by mark
//     if (DbError e = write.exec(); !e.ok())       // every row given since the last exec()
//         return e;
//
// A writer with work of its own between runs uses start() and wait() instead: it makes the next
// rows ready while the server writes the last ones.
//
// It runs on the MariaDB client library under Qt's driver; a connection that is not open is told.
class ArrayStatement {
public:
    ArrayStatement(QString sql, int marks, QString connectionName);
    ~ArrayStatement();
    ArrayStatement(const ArrayStatement &) = delete;
    ArrayStatement &operator=(const ArrayStatement &) = delete;

    // The next mark's value.
    void text(QByteArrayView value);
    void null();
    // Ends the row: it must hold a value for every mark. A row with a value too many or too few
    // would put every later row's values a column off, so the next run is refused whole, with the
    // reason, and so is a statement whose "?" marks are not the `marks` it was declared with.
    void endRow();
    // The rows ended and not yet run.
    int rows() const;
    // Runs the statement for every complete row given since the last run, in order, as one
    // statement: a refused row refuses them all (inside the caller's transaction, nothing of them
    // stays). The rows are dropped either way.
    [[nodiscard]] DbError exec();
    // The same run, on a thread of its own: returns once the rows are on their way, and the next
    // rows may be given while the server takes these. Until wait() the connection is the run's:
    // any other use of it stops the program (platform/dataset/connections/lent_connection.h). A run started before is waited for first; when it was refused,
    // its refusal is returned and these rows are dropped unsent.
    [[nodiscard]] DbError start();
    // Waits for the run started, if any, and returns its result.
    [[nodiscard]] DbError wait();
    // Whether no run is under way any more, after waiting up to `msecs` for it: a caller that
    // listens for something else meanwhile (a clerk's cancel) waits a slice at a time.
    bool ready(int msecs) const;
    // Drops the rows given and not started.
    void clear();

private:
    // Runs the rows given, here or (`aside`) on a thread of their own, after the run before.
    DbError run(bool aside);

    std::unique_ptr<ArrayStatementPrivate> d;
};
