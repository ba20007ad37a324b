#include "employees/cascade/key_cascade.h"

#include "core/database/connection.h"
#include "employees/cascade/cascade_tables.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/money/money.h"

#include <QVariantMap>

#include <iterator>
#include <optional>

namespace Cascade {

namespace {

qint64 g_statements = 0;

DbError run(const QString &sql, const QVariantMap &values, const char *table = nullptr)
{
    ++g_statements;
    DbError e = Statement::run(sql, values);
    if (!e.ok() && table)
        e.message += QStringLiteral(" (tabela %1)").arg(QLatin1String(table));
    return e;
}

QString col(const char *c) { return QLatin1String(c); }

using Batch = QList<std::pair<QString, QVariantMap>>;

// The statements of one action, one per table, sent together; a refusal names its table.
DbError runTogether(const Batch &batch, const QList<const char *> &tables)
{
    g_statements += batch.size();
    int failed = -1;
    QStringList written;
    for (const char *table : tables)
        written << QLatin1String(table);
    DbError e = Statement::runTogether(batch, &failed, mainConnection(), written);
    if (!e.ok() && failed >= 0 && failed < tables.size())
        e.message += QStringLiteral(" (tabela %1)").arg(QLatin1String(tables[failed]));
    return e;
}

QVariantMap moveValues(const EmployeeKey &from, const EmployeeKey &to)
{
    return {{QStringLiteral("vMatriculaD"), to.numero},
            {QStringLiteral("vEmpresaD"), to.empresa},
            {QStringLiteral("vMatriculaA"), from.numero},
            {QStringLiteral("vEmpresaA"), from.empresa}};
}

// Whether columns `column` and `column + 1` of the statement's row hold the key exactly: the
// server's collation ignores case and trailing blanks, an employee's key does not.
bool holdsKey(const Statement &q, int column, const QString &numero, const QString &empresa)
{
    return !q.value(column).isNull() && q.value(column).toString() == numero && q.value(column + 1).toString() == empresa;
}

DbError keyTakenError()
{
    return DbError::make(DbError::Kind::Duplicate, QStringLiteral("Matrícula já cadastrada nesta empresa!"));
}

// `values` from moveValues(): the statements of one move share them.
std::pair<QString, QVariantMap> moveRows(const CascadeTable &t, const QVariantMap &values)
{
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = :vMatriculaD, %3 = :vEmpresaD WHERE %2 = :vMatriculaA AND %3 = :vEmpresaA")
                            .arg(col(t.table), col(t.numberColumn), col(t.companyColumn));
    return {sql, values};
}

} // namespace

qint64 statementCount()
{
    return g_statements;
}

bool keyTaken(const QString &numero, const QString &empresa, DbError *error)
{
    Statement q(QStringLiteral("SELECT numero, Empresa FROM registro WHERE numero = :n AND Empresa = :e"));
    ++g_statements;
    q.bind(QStringLiteral("n"), numero).bind(QStringLiteral("e"), empresa);
    if (DbError e = q.exec(); !e.ok()) {
        if (error)
            *error = e;
        return false;
    }
    while (q.next())
        if (holdsKey(q, 0, numero, empresa))
            return true;
    return false;
}

DbError holdEmployee(const EmployeeKey &key, const QString &connectionName)
{
    ++g_statements;
    QVariant id;
    return Statement::scalar(QStringLiteral("SELECT id FROM registro WHERE numero = :n AND Empresa = :e FOR UPDATE"),
                             {{QStringLiteral("n"), key.numero}, {QStringLiteral("e"), key.empresa}}, &id, connectionName);
}

namespace {

// The dependent rows' updates, inside a transaction the caller holds: a refusal leaves undoing
// them to it, so no savepoint of their own costs two more round trips. With the employee's `id`,
// the server first checks, in the same block, what the caller took from the row as it was read:
// that `from` is still the row's key, and that no other employee holds `to`.
DbError moveDependentRows(const EmployeeKey &from, const EmployeeKey &to, const QVariant &id = {})
{
    QVariantMap values = moveValues(from, to);
    Batch batch;
    QList<const char *> tables;
    if (id.isValid()) {
        // As the server compares keys: a difference of case or trailing blanks alone does not stop
        // the move here; the one-by-one move, which a refusal leads to, tells them apart.
        values.insert(QStringLiteral("vId"), id);
        batch << std::pair{QStringLiteral("IF NOT EXISTS (SELECT 1 FROM registro WHERE id = :vId AND numero = :vMatriculaA "
                                          "AND Empresa = :vEmpresaA) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                          "'O empregado foi alterado por outro usuário.'; END IF"),
                           values}
              << std::pair{QStringLiteral("IF EXISTS (SELECT 1 FROM registro WHERE numero = :vMatriculaD AND Empresa = :vEmpresaD "
                                          "AND id <> :vId) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                          "'Matrícula já cadastrada nesta empresa!'; END IF"),
                           values};
        tables << employeeTable().table << employeeTable().table;
    }
    for (const CascadeTable &table : dependentTables()) {
        if (!table.numberColumn)
            continue;
        batch << moveRows(table, values);
        tables << table.table;
    }
    return runTogether(batch, tables);
}

} // namespace

// The actions that run again from their start after waiting for another clerk's rows.
static DbError renameCompanyRowsOnce(const QString &from, const QString &to);
static DbError alteraGeralOnce(const QString &nome);
static DbError atualizaSalariosOnce(int *updatedFunctions, int *refused);
static DbError deleteDependentsOnce(const EmployeeKey &key);
static DbError alteracaoOnce(const EmployeeKey &from, const EmployeeKey &to);

DbError moveDependents(const EmployeeKey &from, const EmployeeKey &to)
{
    if (from.numero == to.numero && from.empresa == to.empresa)
        return {};
    // Moves and deletes of stored rows only, nothing asked: while another clerk holds some of them
    // they are waited for closed and run again whole.
    return RowWait::again(mainConnection(), [&]() -> DbError {
        Transaction t;
        if (!t.isActive())
            return t.error();
        if (DbError e = moveDependentRows(from, to); !e.ok())
            return e;
        return t.commit();
    });
}

DbError deleteDependents(const EmployeeKey &key)
{
    return RowWait::again(mainConnection(), [&] { return deleteDependentsOnce(key); });
}

DbError deleteDependentsOnce(const EmployeeKey &key)
{
    Transaction t;
    if (!t.isActive())
        return t.error();
    Batch batch;
    QList<const char *> tables;
    for (const CascadeTable &table : dependentTables()) {
        if (!table.numberColumn)
            continue;
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :vMatriculaA AND %3 = :vEmpresaA")
                                .arg(col(table.table), col(table.numberColumn), col(table.companyColumn));
        batch.append({sql, {{QStringLiteral("vMatriculaA"), key.numero}, {QStringLiteral("vEmpresaA"), key.empresa}}});
        tables << table.table;
    }
    if (DbError e = runTogether(batch, tables); !e.ok())
        return e;
    return t.commit();
}

DbError renameCompanyRows(const QString &from, const QString &to)
{
    return RowWait::again(mainConnection(), [&] { return renameCompanyRowsOnce(from, to); });
}

DbError renameCompanyRowsOnce(const QString &from, const QString &to)
{
    Transaction t;
    if (!t.isActive())
        return t.error();
    const CascadeTable &reg = employeeTable();
    const QVariantMap values{{QStringLiteral("vEmpresaD"), to}, {QStringLiteral("vEmpresaA"), from}};
    Batch batch{{QStringLiteral("UPDATE %1 SET %2 = :vEmpresaD WHERE %2 = :vEmpresaA OR %2 IS NULL")
                     .arg(col(reg.table), col(reg.companyColumn)),
                 values}};
    QList<const char *> tables{reg.table};
    if (from != to) {
        for (const CascadeTable &table : dependentTables()) {
            batch.append({QStringLiteral("UPDATE %1 SET %2 = :vEmpresaD WHERE %2 = :vEmpresaA")
                              .arg(col(table.table), col(table.companyColumn)),
                          values});
            tables << table.table;
        }
    }
    if (DbError e = runTogether(batch, tables); !e.ok())
        return e;
    return t.commit();
}

DbError Alteracao(const QString &numeroAntes, const QString &numeroDepois, const QString &empresaAntes,
                  const QString &empresaDepois)
{
    const EmployeeKey from{numeroAntes, empresaAntes};
    const EmployeeKey to{numeroDepois, empresaDepois};
    if (numeroAntes == numeroDepois && empresaAntes == empresaDepois)
        return {};
    return RowWait::again(mainConnection(), [&] { return alteracaoOnce(from, to); });
}

DbError alteracaoOnce(const EmployeeKey &from, const EmployeeKey &to)
{
    const QString &numeroDepois = to.numero;
    const QString &empresaDepois = to.empresa;
    Transaction t;
    if (!t.isActive())
        return t.error();
    DbError err;
    if (keyTaken(numeroDepois, empresaDepois, &err))
        return keyTakenError();
    if (!err.ok())
        return err;
    if (DbError e = moveDependentRows(from, to); !e.ok())
        return e;
    if (DbError e = runTogether({moveRows(employeeTable(), moveValues(from, to))}, {employeeTable().table}); !e.ok())
        return e;
    Dataset::invalidateAll(QLatin1String(Connection::MainName));
    return t.commit();
}

namespace {

// The post of the employee row and the move of its dependent rows, all or nothing: a failure
// rolls both back when this returns. A stored employee's new key was checked with its stored key,
// or is checked by the server with the dependent rows' updates (`checkedId`, the row's id); a new
// row's key is checked here. With `heldRefused`, the transaction holds its writes and its post
// (held_writes.h), and `*heldRefused` tells whether the server refused what was held.
DbError postAndMoveIn(Transaction &t, Dataset &registro, const EmployeeKey &from, const EmployeeKey &to, bool inserting,
                      bool keyChanges, const QVariant &checkedId)
{
    if (!t.isActive())
        return t.error();
    if (keyChanges && inserting) {
        DbError err;
        if (keyTaken(to.numero, to.empresa, &err))
            return keyTakenError();
        if (!err.ok())
            return err;
    }
    if (registro.value(QStringLiteral("numero")).toString() != to.numero
        && !registro.setValue(QStringLiteral("numero"), to.numero))
        return registro.lastError();
    if (registro.value(QStringLiteral("Empresa")).toString() != to.empresa
        && !registro.setValue(QStringLiteral("Empresa"), to.empresa))
        return registro.lastError();
    // The dependent rows move first: a failure there, a lost connection included, finds the
    // employee's row still in edit with the clerk's typing, which needs no server to keep.
    if (!inserting && keyChanges) {
        if (DbError e = moveDependentRows(from, to, checkedId); !e.ok())
            return e;
    }
    if (registro.isEditing()) {
        if (DbError e = registro.post(); !e.ok())
            return e;
    }
    return t.commit();
}

DbError postAndMove(Dataset &registro, const EmployeeKey &from, const EmployeeKey &to, bool inserting, bool keyChanges,
                    const QVariant &checkedId = {}, bool *heldRefused = nullptr)
{
    Transaction t(registro.connectionName(), heldRefused ? Transaction::Holding::WritesAndPosts : Transaction::Holding::None);
    const DbError e = postAndMoveIn(t, registro, from, to, inserting, keyChanges, checkedId);
    if (heldRefused)
        *heldRefused = !t.heldError().ok();
    return e;
}

bool isKeyField(const QString &name)
{
    return name.compare(QLatin1String("numero"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Empresa"), Qt::CaseInsensitive) == 0;
}

// A refused move leaves the row as the clerk had it: in edit with everything typed, under the key
// it had before (a stored employee keeps its stored key, so a later post cannot change the key
// without its cascade). When the post had gone through, the rollback undid it and the row now
// shows what is stored, so the typing is put back on it.
void keepTyping(Dataset &registro, const QVariant &id, const QVariantMap &typed, const EmployeeKey &from,
                bool inserting, bool wasEditing)
{
    QVariantMap values = typed;
    if (!inserting) {
        for (auto it = values.begin(); it != values.end();)
            it = isKeyField(it.key()) ? values.erase(it) : std::next(it);
        values.insert(QStringLiteral("numero"), from.numero);
        values.insert(QStringLiteral("Empresa"), from.empresa);
    } else {
        // A new row gets back the key typed in it, or none.
        values.insert(QStringLiteral("numero"), typed.value(QStringLiteral("numero")));
        values.insert(QStringLiteral("Empresa"), typed.value(QStringLiteral("Empresa")));
    }
    if (registro.isEditing()) {
        // Refused at or before the post: the row still holds the typing; only the key goes back.
        if (wasEditing)
            registro.restoreValues(values);
        else
            registro.cancel();
        return;
    }
    if (inserting) {
        if (registro.append().ok())
            registro.restoreValues(values);
        return;
    }
    // The re-read would look for the row under the key that was rolled back.
    if (!registro.locate(QStringLiteral("id"), id) || !wasEditing)
        return;
    registro.restoreValues(values);
}

// The key of the register's current row as it is stored, whatever has been typed since; with
// `to`, in the same statement, whether another employee holds that key exactly (`*taken`).
DbError storedKey(const Dataset &registro, EmployeeKey *key, const EmployeeKey *to = nullptr, bool *taken = nullptr)
{
    Statement q(to ? QStringLiteral("SELECT r.numero, r.Empresa, o.numero, o.Empresa FROM registro r "
                                    "LEFT JOIN registro o ON o.numero = :n AND o.Empresa = :e WHERE r.id = :id")
                   : QStringLiteral("SELECT numero, Empresa FROM registro WHERE id = :id"));
    ++g_statements;
    q.bind(QStringLiteral("id"), registro.value(QStringLiteral("id")));
    if (to)
        q.bind(QStringLiteral("n"), to->numero).bind(QStringLiteral("e"), to->empresa);
    if (DbError e = q.exec(); !e.ok())
        return e;
    if (!q.next())
        return DbError::make(DbError::Kind::RowGone, QStringLiteral("O empregado não existe mais no banco de dados."));
    *key = {q.value(0).toString(), q.value(1).toString()};
    if (!to)
        return {};
    *taken = false;
    do
        *taken = *taken || holdsKey(q, 2, to->numero, to->empresa);
    while (q.next());
    return {};
}

// The move in a transaction that holds its writes (held_writes.h): they travel with the reads the post needs anyway
// and with the COMMIT, since at a distant server each round trip costs more than the statements it
// carries. A stored employee moves from the key it was read with, which the server checks in the
// block that moves the rows. Nothing when this cannot be tried (a key typed over, no change of
// key), or when the server refused what was held: which statement it was is not told, and the move,
// undone, is to be sent again one by one. The post of a stored row is held too, behind a guard that
// refuses the block when the row is not found as it was read.
std::optional<DbError> movedTogether(Dataset &registro, const EmployeeKey &to, const QVariantMap &typed, bool inserting,
                                     bool wasEditing, const QVariant &id)
{
    EmployeeKey from;
    if (!inserting) {
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            if (isKeyField(it.key()))
                return std::nullopt;
        from = {registro.value(QStringLiteral("numero")).toString(), registro.value(QStringLiteral("Empresa")).toString()};
        if (from.numero == to.numero && from.empresa == to.empresa)
            return std::nullopt;
    }
    // The row in edit as it was read: sent again one by one, its post must still find another
    // clerk's change made since, which a re-read of the row would take for the original.
    const std::shared_ptr<const Dataset::PendingEdit> pending = registro.pendingEdit();
    bool refused = false;
    const DbError e = postAndMove(registro, from, to, inserting, true, inserting ? QVariant() : id, &refused);
    if (refused && pending)
        registro.resumeEdit(*pending);
    else if (!e.ok() || refused)
        keepTyping(registro, id, typed, from, inserting, wasEditing);
    if (refused)
        return std::nullopt;
    return e;
}

} // namespace

DbError moveEmployee(Dataset &registro, const QString &novoNumero, const QString &novaEmpresa)
{
    if (registro.isEmpty())
        return DbError::make(DbError::Kind::NotEditable, QStringLiteral("Nenhum empregado."));
    // The new key typed into the row, its post and, on a refusal, the typing put back: the
    // record's controls show the row once, as the move leaves it.
    const Dataset::Settling settling(registro);
    const bool inserting = registro.state() == Dataset::State::Insert;
    const EmployeeKey to{novoNumero, novaEmpresa};
    const bool wasEditing = registro.isEditing();
    const QVariantMap typed = registro.pendingValues();
    const QVariant id = registro.value(QStringLiteral("id"));
    if (std::optional<DbError> e = movedTogether(registro, to, typed, inserting, wasEditing, id))
        return *e;

    // One statement at a time, the stored key read first.
    EmployeeKey from;
    bool taken = false;
    if (!inserting) {
        if (DbError e = storedKey(registro, &from, &to, &taken); !e.ok())
            return e;
    }
    const bool keyChanges = inserting || from.numero != to.numero || from.empresa != to.empresa;
    const DbError e = keyChanges && taken ? keyTakenError() : postAndMove(registro, from, to, inserting, keyChanges);
    if (!e.ok())
        keepTyping(registro, id, typed, from, inserting, wasEditing);
    return e;
}

DbError ExcluiEmpregado(Dataset &registro)
{
    if (registro.isEmpty())
        return DbError::make(DbError::Kind::NotEditable, QStringLiteral("Nenhum empregado."));
    if (registro.state() == Dataset::State::Insert) {
        registro.cancel();
        return {};
    }
    EmployeeKey key;
    if (DbError e = storedKey(registro, &key); !e.ok())
        return e;
    if (registro.isEditing())
        registro.cancel();

    return RowWait::removeAgain(registro, QStringLiteral("id"), [&key] { return deleteDependents(key); });
}

DbError MudaGeral(const QString &from, const QString &to)
{
    DbError e = renameCompanyRows(from, to);
    Dataset::invalidateAll(QLatin1String(Connection::MainName));
    return e;
}

DbError AlteraGeral(const QString &nome)
{
    return RowWait::again(mainConnection(), [&] { return alteraGeralOnce(nome); });
}

DbError alteraGeralOnce(const QString &nome)
{
    Transaction t;
    if (!t.isActive())
        return t.error();
    QList<CascadeTable> all = dependentTables();
    all.append(employeeTable());
    Batch batch;
    QList<const char *> tables;
    for (const CascadeTable &table : all) {
        batch.append({QStringLiteral("UPDATE %1 SET %2 = :vEmpresaD").arg(col(table.table), col(table.companyColumn)),
                      {{QStringLiteral("vEmpresaD"), nome}}});
        tables << table.table;
    }
    if (DbError e = runTogether(batch, tables); !e.ok())
        return e;
    DbError e = t.commit();
    Dataset::invalidateAll(QLatin1String(Connection::MainName));
    return e;
}

DbError atualizaSalariosPorFuncao(int *updatedFunctions, int *refused)
{
    return RowWait::again(mainConnection(), [&] { return atualizaSalariosOnce(updatedFunctions, refused); });
}

DbError atualizaSalariosOnce(int *updatedFunctions, int *refused)
{
    int done = 0;
    int bad = 0;
    DbError firstError;
    Statement funcoes(QStringLiteral("SELECT Funcao, salario, CBO, CBOAntes FROM funcao ORDER BY Funcao"));
    ++g_statements;
    if (DbError e = funcoes.exec(); !e.ok())
        return e;
    // Read whole before the updates run on the same connection.
    QList<QVariantList> rows;
    while (funcoes.next())
        rows << QVariantList{funcoes.value(0), funcoes.value(1), funcoes.value(2), funcoes.value(3)};
    Transaction t;
    if (!t.isActive())
        return t.error();
    for (const QVariantList &funcao : std::as_const(rows)) {
        // Salaries are stored as money: four decimals, halves to even.
        QVariant salario = funcao[1];
        if (!salario.isNull())
            salario = Money::roundHalfEven(salario.toDouble(), 4);
        // Each function in its own savepoint, so a refused one leaves the others applied.
        Transaction one;
        DbError e = run(QStringLiteral("UPDATE registro SET salario = :vSalario, CBO = :vCBO, CBOantes = :vCBOa "
                                       "WHERE cargo = :vCargo"),
                        {{QStringLiteral("vSalario"), salario},
                         {QStringLiteral("vCBO"), funcao[2]},
                         {QStringLiteral("vCBOa"), funcao[3]},
                         {QStringLiteral("vCargo"), funcao[0]}},
                        "registro");
        if (e.ok())
            e = one.commit();
        if (e.ok()) {
            ++done;
        } else {
            ++bad;
            if (firstError.ok())
                firstError = e;
        }
    }
    if (DbError e = t.commit(); !e.ok())
        return e;
    Dataset::invalidateAll(QLatin1String(Connection::MainName));
    if (updatedFunctions)
        *updatedFunctions = done;
    if (refused)
        *refused = bad;
    return firstError;
}

} // namespace Cascade
