#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QSqlError;

// Why a post, a delete, a statement or a bulk row was refused. The dataset layer shows nothing
// to the user: it hands this back and the caller decides what to show.
struct DbError {
    enum class Kind {
        None,           // success
        Duplicate,      // the database refused a duplicate key (MariaDB 1062)
        TooLong,        // a text is longer than its column (checked before sending; 1406 mapped the same)
        BadCharacter,   // a text holds a character the latin1/cp1252 columns cannot store (1366 mapped the same)
        Required,       // a required column was left empty (1048, 1364)
        InvalidValue,   // a value the column cannot take (strict mode: 1264, 1265, 1292, ...)
        ConnectionLost, // the server went away (2006, 2013, ...) or the connection is closed
        Database,       // any other database error
        Cancelled,      // a BeforePost/BeforeDelete handler cancelled the row; nothing to show
        NotEditable,    // the dataset is closed, read-only, empty, or in the wrong state for this call
        RowGone,        // the row being edited or deleted no longer exists on the server
        Changed,        // another user changed a column this post changes since the row was read
        Locked,         // another user holds the row (MariaDB 1205, lock wait time-out; 1213, deadlock)
        MasterGone,     // a detail row's master no longer exists under the link values
    };

    Kind kind = Kind::None;
    QString field;        // the field concerned, when known (TooLong, BadCharacter, Required, InvalidValue)
    QString message;      // a ready-to-show Portuguese text naming the field and the reason
    QString databaseText; // the server's own text, when the server refused
    int nativeCode = 0;   // the server's error number, when the server refused

    bool ok() const { return kind == Kind::None; }
    bool isDuplicate() const { return kind == Kind::Duplicate; }

    static DbError success() { return {}; }
    static DbError make(Kind kind, const QString &message, const QString &field = QString());
    // A row another user deleted since it was read (RowGone), in the words every window uses.
    static DbError rowGone();
    // Columns another user changed since the row was read (Changed), named by the captions the
    // clerk reads them under; `field` is the first column's own name.
    static DbError changedByAnother(const QStringList &captions, const QString &field);
    // Classifies a server error: 1062 Duplicate, 1366 BadCharacter, 1406 TooLong, 1048/1364
    // Required, 2002/2003/2006/2013/... ConnectionLost, 1205/1213 Locked, other strict-mode value
    // errors InvalidValue, else Database. The field is taken from the server's text when it names
    // a column. The message names the cause in Portuguese (a full disk, a full table, an
    // unreachable server, ...); only an error of no known number shows the server's own text.
    static DbError fromSql(const QSqlError &error);
    // The same error told about `table` where the server's text does not name it (a lock).
    DbError inTable(const QString &table) const;

    // Called with every server error that says the connection was lost, wherever it was met, so
    // the program can reconnect before the user's next operation. Empty: nobody is told.
    static void setConnectionLostObserver(std::function<void(const DbError &)> observer);
};

// A short name of the kind, for logs and test output ("Duplicate", "TooLong", ...).
QString kindName(DbError::Kind kind);

// What a refusal says to the user: the ready Portuguese text, or the server's own when there is none.
QString errorText(const DbError &e);
