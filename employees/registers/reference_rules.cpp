#include "employees/registers/reference_rules.h"

#include "core/data/data_module.h"
#include "employees/registers/account_type.h"
#include "employees/registers/register_window.h"
#include "employees/registers/standard_rubrics.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"

#include <QDate>
#include <QPushButton>
#include <QSqlDatabase>

#include <memory>

namespace Registers {

QString holidayDayRefusal(const QString &diaMes)
{
    // A holiday holds every year, so the test year is a leap one: 29/02 may be a holiday.
    if (QDate::fromString(diaMes + QStringLiteral("/2000"), QStringLiteral("dd/MM/yyyy")).isValid())
        return {};
    return QStringLiteral("\"%1\" não é um dia do ano.").arg(diaMes.trimmed());
}

void addCurrencyCodeRule(RegisterWindow &window)
{
    QWidget *code = window.editor(QStringLiteral("Sigla"));
    if (!code)
        return;
    auto onEnter = std::make_shared<QString>();
    RegisterWindow *w = &window;
    window.onFocusIn(code, [w, onEnter] { *onEnter = w->dataset()->value(QStringLiteral("Sigla")).toString(); });
    window.onFocusOut(code, [w, onEnter] {
        currencyCodeLeft(*w, *onEnter);
        *onEnter = w->dataset()->value(QStringLiteral("Sigla")).toString();
    });
}

void currencyCodeLeft(RegisterWindow &window, const QString &codeOnEnter)
{
    Dataset *ds = window.dataset();
    window.binder()->submit();
    const QString code = ds->value(QStringLiteral("Sigla")).toString();
    // A new currency is posted by "Fecha" or by moving in the grid, not here.
    if (codeOnEnter.isEmpty() || code == codeOnEnter || !ds->isEditing())
        return;
    const DbError e = ds->post();
    if (!e.ok()) {
        if (!e.isDuplicate()) {
            // Not a code clash: the row stays as typed, with the reason.
            if (e.kind != DbError::Kind::Cancelled)
                Dialogs::error(e.message, &window);
            return;
        }
        Dialogs::information(QStringLiteral("Já cadastrada"), &window);
        ds->cancel();
        if (!ds->locate(QStringLiteral("Sigla"), code))
            ds->locate(QStringLiteral("Sigla"), code, Dataset::CaseInsensitive);
    }
    if (!ds->isEmpty())
        ds->edit();
}

void addAccountTypeRule(RegisterWindow &window)
{
    QWidget *type = window.editor(QStringLiteral("Tipo"));
    if (!type)
        return;
    RegisterWindow *w = &window;
    window.onFocusOut(type, [w] { accountTypeLeft(*w); });
}

void accountTypeLeft(RegisterWindow &window)
{
    Dataset *ds = window.dataset();
    window.binder()->submit();
    if (ds->isEmpty() && !ds->isEditing())
        return;
    const QString typed = ds->value(QStringLiteral("Tipo")).toString();
    const QString stored = normalizedAccountType(typed);
    if (stored != typed)
        ds->setValue(QStringLiteral("Tipo"), stored);
}

void addStandardRubricsButton(RegisterWindow &window)
{
    QPushButton *button = window.addButton(QStringLiteral("I"));
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("III")) + 16);
    RegisterWindow *w = &window;
    QObject::connect(button, &QPushButton::clicked, w, [w] { insertStandardRubricsInto(*w); });
}

void insertStandardRubricsInto(RegisterWindow &window)
{
    Dataset *ds = window.dataset();
    const RubricInsertResult result = insertStandardRubrics(QSqlDatabase::database(ds->connectionName()));
    // The new rubrics show once the list is read again; a pending row is posted first and its
    // refusal, like a failed read, is said.
    if (DbError e = ds->refresh(); !e.ok())
        Dialogs::warning(errorText(e), &window);
    if (result.refused > 0) {
        GravacaoEmLote lote;
        for (const QString &why : result.reasons)
            lote.conta(DbError::make(DbError::Kind::Database, why));
        lote.informa(&window);
    }
}

} // namespace Registers
