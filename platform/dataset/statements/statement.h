#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <utility>

class QSqlRecord;
struct HeldAnswer;

// One SQL statement of the program: its text with named parameters (":vEmpresa"), the values
// given apart from the text and written into it only by the driver's own escaping (sql_literal.h),
// so each run costs one round trip to the server. A value that has no such form (bytes,
// timestamps) is bound on a server-side prepared form instead, kept per connection and text and
// reused while no other Statement of the same text is reading it. Every piece of code keeps its
// own Statement, so no caller changes the text another one runs.
//
//     Statement s(QStringLiteral("SELECT Salario FROM funcao WHERE Funcao = :vFuncao"));
//     s.bind(QStringLiteral("vFuncao"), name);
//     if (DbError e = s.exec(); !e.ok())
//         return e;
//     while (s.next())
//         total += s.value(0).toDouble();
//
// A statement without parameters runs as plain text (the server cannot prepare some of them).
// Every execution is counted by the dataset layer's statement counter.
class Statement {
public:
    explicit Statement(QString sql, QString connectionName = mainConnection());
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;

    // Values by parameter name, without the colon; case-insensitive. A name without a value
    // binds NULL. Values stay bound for the next exec().
    Statement &bind(const QString &name, const QVariant &value);
    Statement &bind(const QVariantMap &values);

    [[nodiscard]] DbError exec();
    // For the dataset layer, which writes its texts with "?" marks already: runs the text with
    // `values` bound in order, on a kept prepared form as exec() does.
    [[nodiscard]] DbError execPositional(const QVariantList &values);

    // The rows of the last exec(), forward only.
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    int columnCount() const;
    QSqlRecord record() const; // names and types of the columns of the last exec()
    QString columnName(int column) const; // as the statement's select list names it
    int rowsAffected() const;
    QVariant lastInsertId() const;

    const QString &sql() const { return m_sql; }
    const QString &connectionName() const { return m_connection; }

    // Runs `sql` with `values` and hands back the first column of the first row (an invalid value
    // when there is no row) — for the many one-value look-ups.
    [[nodiscard]] static DbError scalar(const QString &sql, const QVariantMap &values, QVariant *out,
                                        const QString &connectionName = mainConnection());
    // Runs `sql` with `values` when no row is read back; rows affected in `*affected` when given.
    [[nodiscard]] static DbError run(const QString &sql, const QVariantMap &values = {}, int *affected = nullptr,
                                     const QString &connectionName = mainConnection());

    // Statements of one action that read no rows and need nothing of one another, each with its
    // values: sent together, in one round trip, when every value has a literal form (see
    // sql_literal.h), one by one otherwise. Stops at the first statement refused; `*failed` is
    // its index (-1 when none was). Among writes sent together a check may stand that refuses
    // them all ("IF ... THEN SIGNAL ...; END IF"): they run as one block on the server.
    // `tables`, when given, are all the tables they write (what a trigger writes too): inside a
    // transaction that holds writes (held_writes.h), the reads asked ahead from other tables stay
    // good; without them every read asked ahead is taken as stale.
    [[nodiscard]] static DbError runTogether(const QList<std::pair<QString, QVariantMap>> &statements,
                                             int *failed = nullptr,
                                             const QString &connectionName = mainConnection(),
                                             const QStringList &tables = {});

    // A read that a later step of the same action will make with these very values, asked now
    // so that it travels with the next statement sent anyway: while the connection's transaction
    // holds writes (held_writes.h), a Statement of the same text and values run later in it takes
    // its rows without a round trip, unless a write to one of `tables` (those it reads), or a
    // write that did not tell its tables, came since.
    // Nothing is asked otherwise.
    static void readAhead(const QString &sql, const QVariantMap &values, const QStringList &tables,
                          const QString &connectionName = mainConnection());

    // Forgets the prepared forms kept for `connectionName` (before it is closed or reopened).
    static void forgetPrepared(const QString &connectionName);

    struct Slot; // a prepared query and whether a Statement is reading it (statement.cpp)

private:
    void release();
    DbError execText(const QString &text, const QVariantList &ordered);

    QString m_sql;
    QString m_connection;
    QVariantMap m_values;
    std::shared_ptr<Slot> m_slot; // the prepared query this statement holds while reading
    std::shared_ptr<const HeldAnswer> m_answer; // or the rows read ahead for it
    int m_answerRow = -1;
};
