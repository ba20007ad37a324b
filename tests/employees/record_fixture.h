#pragma once

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/record/employee_record_area.h"
#include "platform/base/clock.h"
#include "tests/support/all_table_rules.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The table rules, a clerk who sees every company and unit, and a fixed clock: what every test
// of the record starts from.
inline void startRecordSession()
{
    registerAllTableRules();
    resetContext();
    context().Usuario = QStringLiteral("tester");
    context().ModoFiltro = 2;
    context().FiltroEmpresa = QStringLiteral("Todas");
    context().FiltroUnidade = QStringLiteral("Todas");
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
}

// The data module and the record, opened as the start-up sequence opens them, shown as the
// active window and filtered; the caller moves it to its first employee.
inline std::unique_ptr<EmployeeRecordArea> showRecordArea()
{
    TDM &dm = createDM();
    instalaRegistroEmpregado();
    dm.abreTabelas();
    auto area = std::make_unique<EmployeeRecordArea>();
    area->resize(1000, 700);
    area->show();
    area->activateWindow();
    if (!QTest::qWaitForWindowActive(area.get()))
        qWarning("the record did not become the active window");
    area->Filtra();
    return area;
}

// A fresh database, dialogs answered from a script, a fixed clock, the data module and the
// employee record on top of it.
struct RecordFixture {
    TestDatabase db;
    ScriptedDialogs script;
    std::unique_ptr<EmployeeRecordArea> area;

    RecordFixture() { startRecordSession(); }
    ~RecordFixture()
    {
        area.reset();
        destroyDM();
        Clock::reset();
    }

    bool ok() const { return db.ok(); }
    QString error() const { return db.error(); }
    bool sql(const QString &s) const { return db.exec(s); }
    QVariant scalar(const QString &s) const { return db.scalar(s); }

    // Opens the data module and the record as the start-up sequence does.
    EmployeeRecordArea &open()
    {
        area = showRecordArea();
        area->preencheSindicatos();
        area->primeiroEmpregado();
        return *area;
    }

    int auditCount(const QString &like) const
    {
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM acessos WHERE Acao LIKE :a"));
        q.bindValue(QStringLiteral(":a"), like);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// Runs `fn` on the modal dialog of class T as soon as it is shown.
template <typename T>
void whenShown(std::function<void(T *)> fn)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                fn(d);
                return;
            }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
