#include "employees/record/record_actions.h"

#include "core/data/data_module.h"
#include "employees/cascade/key_cascade.h"
#include "employees/derived/derived_values.h"
#include "employees/record/employee_record.h"
#include "employees/rules/record_rules.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"


namespace RecordActions {

const char *slotPrefix(int slot)
{
    static const char *const p[4] = {"HD", "ID", "IA", "HA"};
    return p[qBound(0, slot, 3)];
}

namespace {

QString horario(int weekday, int slot)
{
    return QLatin1String(slotPrefix(slot)) + QString::number(weekday);
}

void setIfDifferent(Dataset &d, const QString &field, const QVariant &v)
{
    const QVariant now = d.value(field);
    const bool emptyNow = now.isNull() || !now.isValid() || now.toString().isEmpty();
    const bool emptyNew = v.isNull() || !v.isValid() || v.toString().isEmpty();
    if (emptyNow && emptyNew)
        return;
    if (!emptyNow && !emptyNew && now == v)
        return;
    d.setValue(field, emptyNew ? QVariant() : v);
}

} // namespace

void desligamentoSaiu(EmployeeRecord &record, QWidget *parent)
{
    record.binder().submit();
    Dataset &d = record.dataset();
    const QDate de = d.fieldByName(QStringLiteral("EstavelDE")).asDate();
    const QDate ate = d.fieldByName(QStringLiteral("EstavelATE")).asDate();
    const QDate floor(1900, 1, 1);
    if (!de.isValid() || !ate.isValid() || de < floor || ate < floor)
        return;
    if (desligamentoNaEstabilidade(de, ate, d.fieldByName(QStringLiteral("DtDesligamento")).asDate())) {
        Dialogs::information(mensagemEstabilidade(de, ate), parent);
        if (record.edit())
            d.setValue(QStringLiteral("DtDesligamento"), QVariant());
    }
    // The employee's termination row, created when missing.
    const QString numero = record.numero();
    const QString empresa = record.empresa();
    const auto falhou = [parent](const DbError &e) {
        Dialogs::warning(QStringLiteral("A rescisão do empregado não foi criada: %1")
                             .arg(errorText(e)),
                         parent);
    };
    // Another clerk leaving the same field at once would find no row either: the employee is held
    // from the question to the insert. Nothing but this transaction writes, so while another
    // clerk holds the employee it is waited for closed and run again whole, the question included.
    bool exists = false;
    const DbError stored = RowWait::again(d.connectionName(), [&]() -> DbError {
        Transaction t(d.connectionName());
        if (!t.isActive())
            return t.error();
        if (DbError e = Cascade::holdEmployee({numero, empresa}, d.connectionName()); !e.ok())
            return e;
        Statement q(QStringLiteral("SELECT Matricula, Empresa FROM rescisao WHERE Matricula = :n AND Empresa = :e"),
                    d.connectionName());
        q.bind(QStringLiteral("n"), numero).bind(QStringLiteral("e"), empresa);
        if (DbError e = q.exec(); !e.ok())
            return e;
        exists = false;
        // The collation ignores case and trailing blanks; the key compares exactly.
        while (q.next())
            exists = exists || (q.value(0).toString() == numero && q.value(1).toString() == empresa);
        if (!exists) {
            if (DbError e = Statement::run(QStringLiteral("INSERT INTO rescisao (Matricula, Empresa) VALUES (:n, :e)"),
                                           {{QStringLiteral("n"), numero}, {QStringLiteral("e"), empresa}}, nullptr,
                                           d.connectionName());
                !e.ok())
                return e;
        }
        return t.commit();
    });
    if (!stored.ok())
        return falhou(stored);
    if (!exists)
        ChangeNotices::instance().announce(d.connectionName(), QStringLiteral("rescisao"), Dataset::UpdateKind::Insert,
                                           {numero, empresa});
    if (hasDM() && &d == DM().TblRegistro && DM().Tblrescisao && DM().Tblrescisao->isOpen()) {
        Dataset &rescisao = *DM().Tblrescisao;
        // A pending termination row is posted first; its refusal is shown and it stays in edit.
        if (DbError e = DM().grava(rescisao, parent); !e.ok())
            return;
        if (DbError e = rescisao.refresh(); !e.ok())
            return falhou(e);
        if (!rescisao.isEmpty() && !rescisao.isEditing()) {
            if (DbError e = rescisao.edit(); !e.ok())
                Dialogs::warning(errorText(e), parent);
        }
    }
}

// Choosing or leaving the current function (`TForm1.DBLookupComboBox1Exit`). Entering the list
// (`TForm1.DBLookupComboBox1Enter`) does not first set the salary to 0: the clerk who enters the
// list and leaves it, or leaves it on a function not in the table, would lose the salary typed
// before without a word. A function found still sets its salary, 0 included.
void salarioDaFuncao(EmployeeRecord &record)
{
    record.binder().submit();
    Dataset &d = record.dataset();
    double salario = 0;
    if (!DerivedValues::salarioDaFuncao(d.fieldByName(QStringLiteral("cargo")).asString(), &salario))
        return;
    if (!record.edit())
        return;
    setIfDifferent(d, QStringLiteral("salario"), salario);
    setIfDifferent(d, QStringLiteral("SalarioExtenso"),
                   DerivedValues::salarioPorExtenso(salario, d.fieldByName(QStringLiteral("Moeda")).asString()));
}

// Leaving the initial function (`TForm1.DBLookupComboBox27Exit`).
void cargoInicialSaiu(EmployeeRecord &record)
{
    record.binder().submit();
    Dataset &d = record.dataset();
    if (!d.isEditing() || !d.fieldByName(QStringLiteral("cargo")).asString().isEmpty())
        return;
    const QString inicial = d.fieldByName(QStringLiteral("CargoInicial")).asString();
    if (inicial.isEmpty())
        return;
    d.setValue(QStringLiteral("cargo"), inicial);
    salarioDaFuncao(record);
}

// Leaving the initial salary (`TForm1.XDBNumEdit10Exit`, then `TForm1.XDBNumEdit2Exit`).
void salarioInicialSaiu(EmployeeRecord &record)
{
    record.binder().submit();
    Dataset &d = record.dataset();
    if (!d.isEditing())
        return;
    if (d.fieldByName(QStringLiteral("salario")).asFloat() != 0)
        return;
    const QVariant inicial = d.value(QStringLiteral("SalarioInicial"));
    setIfDifferent(d, QStringLiteral("salario"), inicial);
    const double salario = d.fieldByName(QStringLiteral("salario")).asFloat();
    if (salario >= 0)
        setIfDifferent(d, QStringLiteral("SalarioExtenso"),
                       DerivedValues::salarioPorExtenso(salario, d.fieldByName(QStringLiteral("Moeda")).asString()));
}

// Leaving the admission date (`TForm1.XDBDateEdit24Exit`).
void admissaoSaiu(EmployeeRecord &record)
{
    record.binder().submit();
    Dataset &d = record.dataset();
    if (!d.isEditing())
        return;
    if (d.value(QStringLiteral("dataregistro")).isNull() && !d.value(QStringLiteral("admissao")).isNull())
        d.setValue(QStringLiteral("dataregistro"), d.value(QStringLiteral("admissao")));
    DerivedValues::VerProrroga(d);
}

// The button beside "Data registro" (`TForm1.SpeedButton15Click`).
void dataRegistroDeNovo(EmployeeRecord &record)
{
    if (!record.edit())
        return;
    record.dataset().setValue(QStringLiteral("dataregistro"), QVariant());
    admissaoSaiu(record);
}

// Leaving one of the 28 time edits (`TForm1.DBEdit71Exit` .. `TForm1.DBEdit75Exit`).
void horarioSaiu(EmployeeRecord &record, int weekday, int slot)
{
    record.binder().submit();
    Dataset &d = record.dataset();
    if (!d.isEditing())
        return;
    const QString field = horario(weekday, slot);
    if (d.value(field).toString() == QLatin1String("00:00"))
        d.setValue(field, QVariant());
    // Leaving a start time gives the day's hour-bank flag its "N" only when it has none yet: a
    // flag ticked for a day off stays ticked.
    const QString flag = QStringLiteral("Calc%1").arg(weekday);
    if (slot == 0 && d.value(flag).toString().trimmed().isEmpty())
        setIfDifferent(d, flag, QStringLiteral("N"));
}

// "Remove todos os horários." (`TForm1.SpeedButton11Click`).
void limpaHorarios(EmployeeRecord &record)
{
    if (!record.edit())
        return;
    record.binder().submit();
    for (int n = 1; n <= 7; ++n)
        for (int s = 0; s < 4; ++s)
            setIfDifferent(record.dataset(), horario(n, s), QVariant());
}

// "Registra os horários padrão pré-definidos." (`TForm1.SpeedButton6Click`).
void semanaPadrao(EmployeeRecord &record)
{
    limpaHorarios(record);
    if (!record.dataset().isEditing())
        return;
    Statement q(QStringLiteral("SELECT HD, ID, IA, HA FROM titular ORDER BY IdTitular LIMIT 1"));
    if (DbError e = q.exec(); !e.ok()) {
        Dialogs::warning(QStringLiteral("O horário padrão não pôde ser lido: %1").arg(errorText(e)));
        return;
    }
    if (!q.next())
        return;
    const QString padrao[4] = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    Dataset &d = record.dataset();
    const auto descanso = diasDeDescanso(d.value(QStringLiteral("Descanso")).toString());
    for (int n = 1; n <= 7; ++n) {
        if (descanso[n])
            continue;
        for (int s = 0; s < 4; ++s)
            if (d.value(horario(n, s)).toString().trimmed().isEmpty())
                setIfDifferent(d, horario(n, s), padrao[s]);
    }
}

} // namespace RecordActions
