#pragma once

#include "core/database/connection.h"

#include <QSqlDatabase>
#include <QString>

// A database of its own for one test, on the private server that scripts/test started (found
// through TAVOLIM_DB_HOST, _PORT, _USER and _PASSWORD). It is created empty or with the program's
// schema, opened as the program's main connection, and dropped when the object goes away.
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

    // Runs `sql` (no values bound); fails the calling test on error.
    bool exec(const QString &sql) const;
    // The first column of the first row of `sql`, or an invalid value.
    QVariant scalar(const QString &sql) const;

private:
    QString m_name;
    QString m_error;
};

// QVERIFY that the fixture is usable, with its reason.
#define REQUIRE_DB(fixture) QVERIFY2((fixture).ok(), qPrintable((fixture).error()))
