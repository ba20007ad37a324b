/*
 * Turns one raise of a job function into the figures that depend on it. gravaGera checks the row,
 * then in one transaction locks the function's row, posts the raise, copies the latest salary to
 * the function and calls Atualiza, which carries it on to the employees. The same steps may run
 * several times while another clerk holds the function, so a failed attempt must leave both
 * datasets out of editing and the typed values restored. The two percentage helpers, confere and
 * reducao only calculate or check and write nothing. exclui takes a raise back out of the
 * histories without touching salaries.
 */
#include "events/raises/collective_raise.h"

#include "employees/derived/derived_values.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/format/formats.h"
#include "platform/money/money.h"

namespace CollectiveRaise {

namespace {

// Null, invalid and empty text all count as missing. Zero does not, since its text is "0", so a
// raise of 0 % passes confere.
bool empty(const Dataset &d, const char *field)
{
    const QVariant v = d.value(QLatin1String(field));
    return v.isNull() || !v.isValid() || v.toString().isEmpty();
}

} // namespace

std::optional<double> salarioDoPercentual(double anterior, double percentual)
{
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // salaries.
    if (!(anterior > 0))
        return std::nullopt;
    // Percentage times salary gives the raise in cents, and the fraction of a cent is dropped
    // before dividing by 100. 3.33 % on 1000.55 is 3331.8315, cut to 3331, so the raise is 33.31
    // and the salary 1033.86. A negative percentage is cut toward zero too: -2.5 % on 1001.10
    // takes off 25.02, not 25.03.
    const Money::Exact raise = (Money::exact(percentual) * Money::exact(anterior)).rounded(0, Money::Rounding::TowardZero) / 100;
    return (raise + Money::exact(anterior)).toDouble();
}

std::optional<double> percentualDoSalario(double salario, double anterior)
{
    // Also keeps the division below from meeting a zero.
    if (!(anterior > 0))
        return std::nullopt;
    // Not an exact inverse of salarioDoPercentual, because that one drops fractions of a cent:
    // 1033.86 over 1000.55 comes back as about 3.3292, not 3.33. Writing one field from the other
    // in turn would therefore shift the typed percentage.
    return (Money::exact(salario) * 100 / Money::exact(anterior) - 100).toDouble();
}

// Stops at the first missing field, so the clerk gets one message at a time. Only presence is
// checked: a negative percentage passes here and is the business of reducao, which gravaGera does
// not call, so a caller that wants the question must ask it beforehand.
QString confere(const Dataset &d)
{
    if (empty(d, "Salario"))
        return QStringLiteral("Informe o salário!");
    if (empty(d, "Percentual"))
        return QStringLiteral("Informe percentual!");
    if (empty(d, "Sindicato"))
        return QStringLiteral("Informe sindicato!");
    if (empty(d, "Data"))
        return QStringLiteral("Informe data!");
    if (empty(d, "Motivo"))
        return QStringLiteral("Informe motivo!");
    return {};
}

QString reducao(const Dataset &d)
{
    const double percentual = d.value(QStringLiteral("Percentual")).toDouble();
    const double salario = d.value(QStringLiteral("Salario")).toDouble();
    const double anterior = d.value(QStringLiteral("SalarioAnterior")).toDouble();
    // Either sign of a reduction is enough. A negative percentage asks even with no previous
    // salary, while a lower salary counts only against a previous one above 0: 1400 after 1500
    // asks, 1400 after 0 does not.
    if (!(percentual < 0) && !(anterior > 0 && salario < anterior))
        return {};
    return QStringLiteral("Este aumento reduz o salário da função de %1 para %2 (%3 %).\n"
                          "Deseja gravar e reduzir o salário de todos os empregados deste cargo?")
        .arg(Format::number(anterior, QStringLiteral("#,0.00;-#,0.00")), Format::number(salario, QStringLiteral("#,0.00;-#,0.00")),
             Format::number(percentual, QStringLiteral("0.00;-0.00")));
}

// Original name: `TForm96.Atualiza`.
DbError Atualiza(const QString &cargo, const QString &cbo, const QString &moeda)
{
    // The latest raise is the one with the newest date, and the higher Vinculo decides between
    // raises of the same date. gravaGera picks the function's salary with the same ordering; the
    // two must stay alike or function and employees would end with different salaries.
    Statement last(QStringLiteral("select Vinculo, Salario from historicodissidios where (cargo = :vcargo) "
                                  "order by data desc, Vinculo desc limit 1"));
    last.bind(QStringLiteral("vcargo"), cargo);
    if (DbError e = last.exec(); !e.ok())
        return e;
    // A function without raises is no error: employees and histories stay untouched and no notice
    // goes out.
    if (!last.next())
        return DbError::success();
    const double salario = last.value(1).toDouble();
    // A salary of 0 or less has no words, and the column is then set to null so that the words of
    // an earlier salary do not remain.
    const QString words = salario > 0 ? DerivedValues::salarioPorExtenso(salario, moeda) : QString();
    if (DbError e = Statement::run(QStringLiteral("Update Registro Set salario= :vsalario, salarioextenso= :extenso "
                                                  "where cargo= :vcargo"),
                                   {{QStringLiteral("vsalario"), Money::roundHalfEven(salario, 4)},
                                    {QStringLiteral("extenso"), words.isEmpty() ? QVariant() : QVariant(words)},
                                    {QStringLiteral("vcargo"), cargo}});
        !e.ok())
        return e;
    // The rows an employee already has for a raise are rewritten; the missing ones are added.
    const QVariantMap params{{QStringLiteral("vcargo"), cargo},
                             {QStringLiteral("vfuncao"), cargo},
                             {QStringLiteral("vrcargo"), cargo},
                             {QStringLiteral("vcbo"), cbo}};
    // Rows are matched by raise, employee number and company together, as the number alone is not
    // taken to identify an employee. Currency comes from the employee, the other values from the
    // raise or the parameters.
    if (DbError e = Statement::run(
            QStringLiteral("Update AumentosSalariais a join HistoricoDissidios h on h.Vinculo = a.Vinculo "
                           "join Registro r on r.numero = a.Matricula and r.Empresa = a.Empresa "
                           "Set a.Data = h.Data, a.Valor = h.Salario, a.Motivo = h.Motivo, a.Cargo = :vfuncao, "
                           "a.Moeda = r.Moeda, a.Tipo = h.Tipo, a.CBO = :vcbo "
                           "where h.Cargo = :vcargo and r.cargo = :vrcargo"),
            params);
        !e.ok())
        return e;
    // The not exists test is what lets the whole step be repeated without duplicates. With three
    // raises and two employees, one of whom has no rows yet, the update rewrites three rows and
    // this adds the other three.
    if (DbError e = Statement::run(
            QStringLiteral("Insert Into AumentosSalariais (Matricula, Empresa, Data, Valor, Motivo, Cargo, Moeda, Tipo, CBO, "
                           "Vinculo) select r.numero, r.Empresa, h.Data, h.Salario, h.Motivo, :vfuncao, r.Moeda, h.Tipo, "
                           ":vcbo, h.Vinculo from Registro r join HistoricoDissidios h on h.Cargo = :vcargo "
                           "where r.cargo = :vrcargo and not exists (select 1 from AumentosSalariais a where "
                           "a.Vinculo = h.Vinculo and a.Matricula = r.numero and a.Empresa = r.Empresa) "
                           "order by r.numero, r.Empresa, h.Data, h.Vinculo"),
            params);
        !e.ok())
        return e;
    // The statements above changed these tables directly and not through a dataset, so their
    // change is announced here, once all three have succeeded.
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("registro"));
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("aumentossalariais"));
    return DbError::success();
}

QString gravaGera(Dataset &funcoes, Dataset &dissidios, const QString &moeda)
{
    if (const QString falta = confere(dissidios); !falta.isEmpty())
        return falta;
    // Taken before anything is posted or cancelled, because both would clear the pending values
    // that a failed attempt has to give back.
    const QVariantMap typed = dissidios.pendingValues();
    const bool wasInsert = dissidios.state() == Dataset::State::Insert;
    // The raise belongs to the function it names, whichever function the list shows now (after a
    // lost connection the list is read again from its first row).
    QString cargo = dissidios.value(QStringLiteral("Cargo")).toString();
    // A raise that names no function yet takes the one the list shows; the name is written into
    // the row before it is posted.
    if (cargo.isEmpty())
        cargo = funcoes.value(QStringLiteral("Funcao")).toString();
    if (cargo.isEmpty())
        return QStringLiteral("O aumento não foi gravado: escolha a função do aumento.");
    QString cbo;
    const auto run = [&]() -> DbError {
        // The function's row is held first: another clerk's raise of the same function waits
        // here until this one is committed, and then reads its history and its employees' raises
        // as this one left them. Held later, the two would each hold what the other needs next.
        Statement funcao(QStringLiteral("select CBO from funcao where Funcao = :vfuncao for update"));
        funcao.bind(QStringLiteral("vfuncao"), cargo);
        if (DbError e = funcao.exec(); !e.ok())
            return e;
        if (!funcao.next())
            return DbError::make(DbError::Kind::RowGone, QStringLiteral("A função %1 não foi encontrada.").arg(cargo));
        cbo = funcao.value(0).toString();
        // A raise already saved skips the post, yet the function's salary and the employees are
        // still brought up to date from the history.
        if (dissidios.isEditing()) {
            if (dissidios.value(QStringLiteral("Cargo")).toString() != cargo)
                dissidios.setValue(QStringLiteral("Cargo"), cargo);
            if (DbError e = dissidios.post(); !e.ok())
                return e;
        }
        // Read again after the post, since the raise just recorded need not be the latest: one
        // dated January, entered after one dated March, leaves the function on the March salary.
        Statement last(QStringLiteral("select Salario from historicodissidios where (cargo = :vcargo) "
                                      "order by data desc, Vinculo desc limit 1"));
        last.bind(QStringLiteral("vcargo"), cargo);
        if (DbError e = last.exec(); !e.ok())
            return e;
        if (last.next()) {
            // The list may be on another row, and editing without moving first would put the
            // salary on the wrong function.
            if (!funcoes.locate(QStringLiteral("Funcao"), cargo))
                return DbError::make(DbError::Kind::RowGone, QStringLiteral("A função %1 não foi encontrada.").arg(cargo));
            if (DbError e = funcoes.edit(); !e.ok())
                return e;
            funcoes.setValue(QStringLiteral("salario"), last.value(0));
            if (DbError e = funcoes.post(); !e.ok())
                return e;
        }
        return Atualiza(cargo, cbo, moeda);
    };
    // Another clerk's raise of the same function holds its row: waited for with this transaction
    // rolled back, then run again from its start, the typing put back.
    bool began = true;
    const DbError e = RowWait::again(mainConnection(), [&]() -> DbError {
        Transaction t;
        if (!t.isActive()) {
            // Remembered so that a transaction that could not start is reported with its own error
            // text alone.
            began = false;
            return t.error();
        }
        DbError e = run();
        if (e.ok())
            e = t.commit();
        if (e.ok())
            return e;
        // A failure between edit and post leaves a dataset editing, and the next attempt must not
        // find that half-finished edit.
        if (funcoes.isEditing())
            funcoes.cancel();
        if (dissidios.isEditing())
            dissidios.cancel();
        (void)t.rollback();
        // The raise that was typed comes back for the clerk to correct or record again.
        if (!typed.isEmpty()) {
            // A raise that was being added needs a new row to hold its values again; otherwise
            // they go back to the current row.
            if (wasInsert)
                (void)dissidios.append();
            (void)dissidios.restoreValues(typed);
        }
        return e;
    });
    if (e.ok()) {
        // Every raise of the function shows its current salary, which has just changed.
        (void)dissidios.refresh();
        return {};
    }
    if (!began)
        return errorText(e);
    return QStringLiteral("O aumento não foi gravado: %1").arg(errorText(e));
}

DbError exclui(Dataset &dissidios)
{
    // Read before the removal, as the current row may be a different one afterwards.
    const QVariant vinculo = dissidios.value(QStringLiteral("Vinculo"));
    const DbError removed = RowWait::removeAgain(dissidios, QStringLiteral("Vinculo"), [&] {
        return Statement::run(QStringLiteral("delete from AumentosSalariais where Vinculo = :vVinculo"),
                              {{QStringLiteral("vVinculo"), vinculo.toInt()}});
    });
    if (!removed.ok())
        return removed;
    // Only the histories are announced, because the employees' own records did not change.
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("aumentossalariais"),
                                       Dataset::UpdateKind::Delete);
    return DbError::success();
}

} // namespace CollectiveRaise
