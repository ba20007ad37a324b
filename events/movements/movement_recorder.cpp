/*
 * Records an employee's movements on the current row of `registro` and composes the texts that
 * describe them. mudaFuncao() and transfere() settle pending typing, then hand their steps as a
 * closure to recorded(), which opens a transaction, runs them and lets finish() commit or undo.
 * Inside the closure the order is employee row, occurrence, history, and the first error ends it.
 * dispensa() stays outside this path and leaves its change for the caller to post.
 */
#include "events/movements/movement_recorder.h"

#include "employees/derived/derived_values.h"
#include "events/occurrence_log/occurrence_log.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/dataset/views/change_notice.h"

namespace Movements {

namespace {

QString fieldText(const Dataset &registro, const char *field)
{
    return registro.value(QLatin1String(field)).toString();
}

// A movement starts from the employee as stored: typing still pending in the record is posted
// first, on its own, so a refused movement never takes the clerk's typing down with it.
DbError settlePending(Dataset &registro)
{
    if (registro.isEditing() && registro.isModified())
        return registro.post();
    // In edit but unchanged: there is nothing to keep, so the edit is dropped and the movement
    // opens its own.
    if (registro.isEditing())
        registro.cancel();
    return DbError::success();
}

// Runs on the connection of `registro`, so it belongs to the transaction recorded() opened there.
// Salaries travel as QVariant, so a null one read from the row is not turned into 0.
DbError insertHistory(const Dataset &registro, QDate data, const QString &setorOrigem, const QString &setorDestino,
                      const QString &cargoOrigem, const QString &cargoDestino, const QVariant &salarioOrigem,
                      const QVariant &salarioDestino, const QString &motivo)
{
    Statement q(QStringLiteral("insert into historicofs (Numero, Empresa, Data, SetorOrigem, SetorDestino, CargoOrigem, "
                               "CargoDestino, SalarioOrigem, SalarioDestino, Motivo) values (:vNumero, :vEmpresa, "
                               ":vData, :vSetorOrigem, :vSetorDestino, :vCargoOrigem, :vCargoDestino, :vSalarioOrigem, "
                               ":vSalarioDestino, :vMotivo)"),
                registro.connectionName());
    q.bind({{QStringLiteral("vNumero"), registro.value(QStringLiteral("numero"))},
            {QStringLiteral("vEmpresa"), registro.value(QStringLiteral("Empresa"))},
            {QStringLiteral("vData"), data},
            {QStringLiteral("vSetorOrigem"), setorOrigem},
            {QStringLiteral("vSetorDestino"), setorDestino},
            {QStringLiteral("vCargoOrigem"), cargoOrigem},
            {QStringLiteral("vCargoDestino"), cargoDestino},
            {QStringLiteral("vSalarioOrigem"), salarioOrigem},
            {QStringLiteral("vSalarioDestino"), salarioDestino},
            {QStringLiteral("vMotivo"), motivo}});
    return q.exec();
}

// Finishes a movement's transaction; on a refusal the employee row goes back to what is stored.
DbError finish(Transaction &t, Dataset &registro, DbError e)
{
    // A refused commit takes the same way out as a refused step.
    if (e.ok())
        e = t.commit();
    if (!e.ok()) {
        // A refused post() can leave the row in edit. The rollback's own result is dropped so that
        // the caller gets the error that stopped the movement.
        if (registro.isEditing())
            registro.cancel();
        (void)t.rollback();
        return e;
    }
    // Announced only after the commit, so nobody is told of a history row that was then rolled
    // back.
    ChangeNotices::instance().announce(registro.connectionName(), QStringLiteral("historicofs"),
                                       Dataset::UpdateKind::Insert);
    return e;
}

// The movement, its occurrence and its history in one transaction. On a refusal the employee
// row goes back to what is stored and everything the movement needs is in its request, so while
// another clerk holds rows it writes it is waited for closed and run again whole.
DbError recorded(Dataset &registro, const std::function<DbError()> &run)
{
    // Each attempt opens a new Transaction and calls run from the start, so run must be
    // repeatable: it may take its values from the request, but must not build on what an earlier
    // attempt left.
    return RowWait::again(registro.connectionName(), [&]() -> DbError {
        Transaction t(registro.connectionName());
        // Without a transaction run is not called, and the employee row stays untouched.
        if (!t.isActive())
            return t.error();
        return finish(t, registro, run());
    });
}

} // namespace

// The position is the code kept in FunctionChange::motivo: 0 to 2 are fixed texts, 3 stands for
// the typed one. motivoOcorrencia() and motivoHistorico() test these numbers, so a reordering has
// to reach them as well.
QStringList motivosMudanca()
{
    return {QStringLiteral("Reenquadramento"), QStringLiteral("Avaliação de Desempenho pós treinamento"),
            QStringLiteral("Promoção"), QStringLiteral("Outro (especificar)")};
}

QString motivoOcorrencia(int motivo, const QString &outro)
{
    if (motivo == 1)
        return QStringLiteral("Avaliação de desempenho pós treinamento");
    return motivoHistorico(motivo, outro);
}

QString motivoHistorico(int motivo, const QString &outro)
{
    // Index 3, and any index outside the list, gives the typed text, so at() is never called out
    // of range.
    if (motivo >= 0 && motivo < 3)
        return motivosMudanca().at(motivo);
    return outro;
}

// With motivo 2, "Auxiliar" and "Encarregado" the text is "Promoção de Auxiliar para Encarregado".
QString textoMudanca(const FunctionChange &c)
{
    return motivoOcorrencia(c.motivo, c.outroMotivo) + QStringLiteral(" de ") + c.funcaoAnterior +
           QStringLiteral(" para ") + c.funcaoNova;
}

DbError mudaFuncao(Dataset &registro, const FunctionChange &c)
{
    if (DbError e = settlePending(registro); !e.ok())
        return e;
    const auto run = [&]() -> DbError {
        // The function is looked for by its exact name, as the list gave it.
        Statement f(QStringLiteral("select Funcao, salario from funcao where Funcao = :vFuncao"),
                    registro.connectionName());
        f.bind(QStringLiteral("vFuncao"), c.funcaoNova);
        if (DbError e = f.exec(); !e.ok())
            return e;
        bool found = false;
        double salario = 0;
        // The database's own comparison may be looser than this one, for instance about capitals,
        // so rows are read until one matches exactly. salario may hold the value of a row that
        // didn't match, but it is used only when found is true.
        while (!found && f.next()) {
            found = !c.funcaoNova.isEmpty() && f.value(0).toString() == c.funcaoNova;
            salario = f.value(1).toDouble();
        }
        // With no function chosen, or none of that name, only the employee row is skipped; the
        // occurrence and the history row are still written.
        if (found) {
            if (DbError e = registro.edit(); !e.ok())
                return e;
            registro.setValue(QStringLiteral("UltimaTF"), c.data);
            registro.setValue(QStringLiteral("cargo"), c.funcaoNova);
            registro.setValue(QStringLiteral("salario"), salario);
            // Only a positive salary is put into words, in the employee's currency; for 0 the
            // field is set to null, not to an empty text.
            const QString words = salario > 0 ? DerivedValues::salarioPorExtenso(salario, fieldText(registro, "Moeda")) : QString();
            registro.setValue(QStringLiteral("SalarioExtenso"), words.isEmpty() ? QVariant() : QVariant(words));
            if (DbError e = registro.post(); !e.ok())
                return e;
        }
        // The employee row is already posted here; an error returned from this point makes
        // finish() roll that post back too.
        if (DbError e = OccurrenceLog::append(fieldText(registro, "numero"), fieldText(registro, "Empresa"), c.data,
                                              textoMudanca(c));
            !e.ok())
            return e;
        // The unit doesn't change, so it stands as both origin and destination. The new salary is
        // read back from the row: the function's salary if it was found, otherwise the one the
        // employee already had.
        const QString lotacao = fieldText(registro, "lotacao");
        return insertHistory(registro, c.data, lotacao, lotacao, c.funcaoAnterior, c.funcaoNova, c.salarioAnterior,
                             registro.value(QStringLiteral("salario")), motivoHistorico(c.motivo, c.outroMotivo));
    };
    return recorded(registro, run);
}

// The units, the reason and the timetables are written even when empty; the documents are added
// only when ticked.
QString textoTransferencia(const Transfer &t)
{
    QString s = QStringLiteral("Transferido de ") + t.unidadeAnterior + QStringLiteral(" para ") + t.unidadeNova +
                QStringLiteral(" - Motivo: ") + t.motivo + QStringLiteral(" - Horário anterior: ") + t.horarioAnterior +
                QStringLiteral(" - Novo horário: ") + t.horarioNovo;
    if (t.cartaoExterno)
        s += QStringLiteral(" - envio do cartão de Ponto externo");
    if (t.cartaoInterno)
        s += QStringLiteral(" - envio do cartão de Ponto");
    if (t.fichaRegistro)
        s += QStringLiteral(" - envio da ficha de registro");
    return s;
}

DbError transfere(Dataset &registro, const Transfer &tr)
{
    if (DbError e = settlePending(registro); !e.ok())
        return e;
    const auto run = [&]() -> DbError {
        // The row is edited in every transfer, since the transfer date is stored even when unit
        // and timetable both stay.
        if (DbError e = registro.edit(); !e.ok())
            return e;
        // Setting an empty value would erase the employee's unit; the same holds for the timetable
        // below.
        if (!tr.unidadeNova.isEmpty())
            registro.setValue(QStringLiteral("lotacao"), tr.unidadeNova);
        registro.setValue(QStringLiteral("UltimaTL"), tr.data);
        if (!tr.horarioNovo.isEmpty())
            registro.setValue(QStringLiteral("DescreveHorario"), tr.horarioNovo);
        if (DbError e = registro.post(); !e.ok())
            return e;
        if (DbError e = OccurrenceLog::append(fieldText(registro, "numero"), fieldText(registro, "Empresa"), tr.data,
                                              textoTransferencia(tr));
            !e.ok())
            return e;
        // Function and salary don't change in a transfer, so each is written as both origin and
        // destination.
        const QString cargo = fieldText(registro, "cargo");
        const QVariant salario = registro.value(QStringLiteral("salario"));
        return insertHistory(registro, tr.data, tr.unidadeAnterior, tr.unidadeNova, cargo, cargo, salario, salario,
                             tr.motivo);
    };
    return recorded(registro, run);
}

QString textoDispensa(const QString &motivo, const QString &autorizador)
{
    return QStringLiteral("Dispensado pelo motivo de ") + motivo + QStringLiteral(", conforme autorização de ") +
           autorizador;
}

// Doesn't call settlePending() and writes no history row. The occurrence comes first: if it is
// refused, the employee row has not been touched.
DbError dispensa(Dataset &registro, QDate data, const QString &motivo, const QString &autorizador)
{
    if (DbError e = OccurrenceLog::append(fieldText(registro, "numero"), fieldText(registro, "Empresa"), data,
                                          textoDispensa(motivo, autorizador));
        !e.ok())
        return e;
    if (DbError e = registro.edit(); !e.ok())
        return e;
    registro.setValue(QStringLiteral("DtDesligamento"), data);
    return DbError::success();
}

} // namespace Movements
