#pragma once

#include "core/database/connection.h"

#include <QSqlDatabase>
#include <QString>

// A database of its own for one test, on the private server that scripts/test started (found
// through TAVOLIM_DB_HOST, _PORT, _USER and _PASSWORD), opened as the program's main connection.
// With the schema it is a copy of a template installed once per run (tests/support/schema_copies.h),
// equal to a fresh install and held by this test alone until the object goes away; an empty one is
// created for the test and dropped when the object goes away.
class TestDatabase {
public:
    enum class Content { Empty, Schema };

    explicit TestDatabase(Content content = Content::Schema);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QSqlDatabase db() const;
    // Settings that reach this database, as "Rure.ini" would give them.
    ConnectionSettings settings() const;
    // Settings of the server itself, no database chosen.
    static ConnectionSettings serverSettings();
    // A connection of this process to the server with no database chosen (closed on failure).
    static QSqlDatabase serverConnection(QString *error);

    // Runs `sql` (no values bound); fails the calling test on error.
    bool exec(const QString &sql) const;
    // The first column of the first row of `sql`, or an invalid value.
    QVariant scalar(const QString &sql) const;
    // The statements the server has taken from the program's connection so far (its session's
    // Questions status, which counts the asking too); -1 when it cannot be read.
    qint64 questions() const;

private:
    QString m_name;
    QString m_error;
    bool m_copy = false;
};

// QVERIFY that the fixture is usable, with its reason.
#define REQUIRE_DB(fixture) QVERIFY2((fixture).ok(), qPrintable((fixture).error()))
