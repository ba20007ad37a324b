#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <utility>

class Statement;

// Many rows handed to one statement as a single bound text that the server reads as a table
// (JSON_TABLE), so that writing them costs the same few statements whatever their number, and no
// statement carries more "?" marks than the server prepares.
//
//     JsonRows rows({{"n", JsonRows::text()}, {"v", JsonRows::text()}});
//     for (...) rows.add({numero, valor});
//     Statement q("INSERT INTO t (Numero, Valor) SELECT " + rows.values("x") + " FROM " + rows.table(":vrows") + " x");
//     QList<std::pair<int, int>> parts;
//     if (DbError e = rows.partsFor(q, &parts); !e.ok())
//         return e;
//     for (const auto &[from, to] : parts) {
//         q.bind("vrows", rows.json(from, to));
//         ...
//     }
//
// A value goes as the text a bound value would be (a number at its shortest exact form, a date
// "yyyy-MM-dd", a time "HH:mm:ss"), or as null. Declared as text() a column keeps it a text of the
// connection's character set, and the statement converts it to its own column as it converts a
// bound text, refusing what the strict mode refuses; the server's own conversion inside the table
// would turn a text that is not a number into 0 and a letter the column cannot hold into "?", with
// a warning only. A key compared with a latin1 column is declared in latin1 instead (see
// stored_text.h).
class JsonRows {
public:
    struct Column {
        QString name;
        QString type; // as the table declares it: text(), "BIGINT", "VARCHAR(255) CHARACTER SET latin1"
    };

    explicit JsonRows(QList<Column> columns);

    // A column that passes its value on as a text of the connection's character set, wider than
    // any VARCHAR of the schema, so that a text too long is still refused by the column it reaches
    // (the table itself would cut it without a word; a longer text column wants a wider type).
    static QString text();

    // "JSON_TABLE(<mark>, '$[*]' COLUMNS (...))", for the rows bound in `mark`.
    QString table(const QString &mark) const;
    // Every column's value, in order, comma-separated, from the table named `alias`.
    QString values(const QString &alias) const;

    // One row, its values in the order of the columns.
    void add(const QVariantList &values);
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // The rows [from, to) as the text to bind.
    QString json(int from, int to) const;

    // The rows cut into runs [from, to), in order, each of which fits, with a statement text of
    // `statementChars` around it, in a statement of `room` bytes (statementRoom()). One run
    // whenever they all fit; a row too big for any statement makes a run of its own.
    QList<std::pair<int, int>> parts(qint64 room, qsizetype statementChars) const;
    // The runs for `statement`, which binds them: its text and its connection's room.
    DbError partsFor(const Statement &statement, QList<std::pair<int, int>> *out) const;

    // How many bytes one statement sent on `connection` may take: the server's max_allowed_packet
    // as the session has it, which cannot change while the session lasts (read once per session).
    static DbError statementRoom(qint64 *bytes, const QString &connection = mainConnection());

private:
    // The server finds a row's value by reading the row from its start, every value before it
    // again for each column: a wide row of texts goes as arrays of this many values, each column
    // read from its own (half the server's time for the seventy-odd columns of a payroll row).
    static constexpr int Group = 10;

    QList<Column> m_columns;
    bool m_grouped = false;
    QList<QByteArray> m_rows; // each row's JSON array
    QList<qint64> m_sent;     // each row's bytes once escaped into the statement's text
};
