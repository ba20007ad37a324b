#pragma once

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "platform/base/clock.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>

// A fresh database with the program's schema, dialogs answered from a script, a fixed clock and
// a data module on it. Rows that a test needs before the tables open go in with `sql` and are
// followed by `open()`.
struct DataFixture {
    TestDatabase db;
    ScriptedDialogs script;

    DataFixture()
    {
        registerAllTableRules();
        resetContext();
        context().Usuario = QStringLiteral("tester");
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    }
    ~DataFixture()
    {
        destroyDM();
        Clock::reset();
    }

    bool ok() const { return db.ok(); }
    QString error() const { return db.error(); }

    bool sql(const QString &statement) const { return db.exec(statement); }

    // Creates the data module and opens every table; the list of failures must be empty.
    TDM &open()
    {
        TDM &dm = createDM();
        const QStringList failed = dm.abreTabelas();
        if (!failed.isEmpty())
            qWarning("tables not opened: %s", qPrintable(failed.join(QLatin1String(", "))));
        return dm;
    }

    // The audit texts written so far, oldest first.
    QStringList audit() const
    {
        QStringList out;
        QSqlQuery q(db.db());
        q.exec(QStringLiteral("select Acao from acessos order by Registro"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// Fills the required columns that a test does not care about, so that a post is not refused for them.
inline void fillRequired(Dataset &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const FieldInfo &info = ds.fieldInfo(i);
        if (info.kind != FieldKind::Stored || !info.required || info.autoIncrement || !ds.field(i).isNull())
            continue;
        switch (info.type) {
        case QMetaType::QTime: ds.field(i).setValue(QTime(8, 0)); break;
        case QMetaType::QDate: ds.field(i).setValue(QDate(2025, 1, 1)); break;
        case QMetaType::QString: ds.field(i).setValue(QStringLiteral("X")); break;
        default: ds.field(i).setValue(0); break;
        }
    }
}

// Inserts one row into `ds` with `values` and posts it; returns the post's outcome.
inline DbError insertRow(Dataset &ds, const QVariantMap &values)
{
    DbError e = ds.append();
    if (!e.ok())
        return e;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds.setValue(it.key(), it.value());
    fillRequired(ds);
    return ds.post();
}
