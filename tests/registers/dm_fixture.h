#pragma once

#include "core/data/data_module.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

// A fresh database with the program's schema, the data module open on it and the dialogs
// answered from a script. The data module goes before the database does.
class DmFixture {
public:
    DmFixture()
    {
        if (db.ok()) {
            registerAllTableRules();
            createDM();
            failedTables = DM().abreTabelas();
        }
    }
    ~DmFixture() { destroyDM(); }

    bool ok() const { return db.ok() && failedTables.isEmpty(); }
    QString error() const { return db.ok() ? failedTables.join(QLatin1Char(',')) : db.error(); }

    // Re-reads every dataset after rows were written behind the data module's back.
    void reopen() { DM().abreTabelas(); }

    TestDatabase db;
    ScriptedDialogs script;
    QStringList failedTables;
};

#define REQUIRE_DM(fixture) QVERIFY2((fixture).ok(), qPrintable((fixture).error()))

// The first column of the rows `sql` gives (none when it fails).
inline QStringList column(TestDatabase &db, const QString &sql)
{
    QStringList values;
    QSqlQuery q(db.db());
    if (q.exec(sql)) {
        while (q.next())
            values << q.value(0).toString();
    }
    return values;
}

// The same, joined with commas.
inline QString rows(TestDatabase &db, const QString &sql) { return column(db, sql).join(QLatin1Char(',')); }

// Types `text` into a line edit as the clerk would (replacing what it shows).
inline void typeInto(QWidget *widget, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(widget);
    QVERIFY2(edit, "not a line edit");
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key with the typed character (accents included), as a keyboard sends them.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}
