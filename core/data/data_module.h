#pragma once

#include "core/data/dataset_list.h"
#include "core/data/table_rules.h"
#include "platform/dataset/dataset.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// The data module: every table of the program as a dataset on the program's one connection, the
// named queries, and the events every post and delete goes through: the posting wrapper and the
// audit log, and whatever the subsystems declared for each table in the table registry
// (core/data/table_rules.h): calculated fields, checks before posting, duplicate keys, work
// after posting. The module itself knows no subsystem's rules.
//
// One instance for the run, created by the shell at start (createDM) and reached with DM().
// The datasets are named as the rest of the program knows them: DM().TblRegistro,
// DM().TblFuncao, DM().qBusca, ... A data source name ("DSRegistro") reaches its dataset through
// dataset(); a detail follows its master by itself.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // ---- table datasets, in the module's component order ------------------------------------
#define TAVOLIM_DM_MEMBER(name, ...) Dataset *name = nullptr;
    TAVOLIM_DM_DATASETS(TAVOLIM_DM_MEMBER)
#undef TAVOLIM_DM_MEMBER

    // ---- named queries ------------------------------------------------------------------------
    // No code changes the text of another's query: a routine that needs a statement of its own
    // keeps its own Statement (platform/dataset/statements/statement.h). qBusca and qRemove keep their names
    // only; nothing runs on them.
    Dataset *qBusca = nullptr;
    Dataset *qRemove = nullptr;
    Dataset *qSaldo = nullptr;
    Dataset *qOrgaos = nullptr;        // issuing bodies already typed
    Dataset *qEntradas = nullptr;
    Dataset *qSaldoEntradas = nullptr;
    Dataset *qSaldoPagtos = nullptr;
    Dataset *qSaldoEscala = nullptr;   // calculated fields declared by attendance
    Dataset *qDiferencas = nullptr;
    Dataset *qAso = nullptr;           // calculated ValidadeDlg declared by the employee register
    Dataset *qASO2 = nullptr;
    Dataset *qSindical2 = nullptr;
    Dataset *qSaldoItensE = nullptr;
    Dataset *qSaldoItensS = nullptr;
    Dataset *qSaldoMedio = nullptr;
    Dataset *qDespesasMes = nullptr;
    Dataset *qSincroniza = nullptr;

    // Every table dataset in component order.
    const QList<Dataset *> &tabelas() const { return m_tables; }
    // A dataset, query or data source by name ("TblRegistro", "DSRegistro", "qBusca"); nullptr
    // when unknown.
    Dataset *dataset(const QString &name) const;

    // Opens every table dataset in component order; returns the names of those that could not
    // be opened (for the start-up error log). Opening reads only what is shown first.
    QStringList abreTabelas();
    // Posts every table dataset that holds a pending row, in component order; errors are
    // ignored (shutdown, switching databases). Returns "name: reason" of each refused post.
    QStringList postaTodas();
    // Closes every table and shared query (before the connection is closed or replaced).
    void fechaTabelas();

    // ---- posting ------------------------------------------------------------------------------
    // The posting wrapper: when `dataset` is open, posts a pending row. Errors are swallowed.
    static void AplicaAtualizacoes(Dataset &dataset);
    // Appends an audit row: today, now, context().Usuario, context().AcaoAcesso (cut to 200
    // characters). Errors are swallowed: a failed audit row never stops what caused it.
    void RegistraAcesso();
    // Sets context().AcaoAcesso := `acao`, then RegistraAcesso().
    void registra(const QString &acao);

    // Interactive post (a window's "Grava"): posts a pending row of `dataset`. A refusal (a
    // check before posting included) is shown with its reason and the row stays in edit with
    // what was typed, except when the data module already dealt with it (a duplicate key of a
    // table that answers its own duplicates).
    DbError grava(Dataset &dataset, QWidget *parent = nullptr);
    // True when a duplicate key on `dataset` is answered by the data module itself (message,
    // cancel, locate), so a caller shows nothing more.
    bool trataDuplicidade(const Dataset &dataset) const;
    // A new row of a one-row table refused by `error` because another clerk stored the row first
    // (DuplicateRule::laysOverStored): the typing is laid over the stored row, left in edit, and
    // the clerk is told. False, touching nothing, for any other refusal.
    bool sobrepoeGravada(Dataset &dataset, const DbError &error, QWidget *parent = nullptr);
    // The new row pending in `dataset` (a one-row table, or an employee's one row) laid over the
    // row another clerk stored meanwhile: the typing stays in edit over it, and the clerk is told.
    void sobrepoeLinhaGravada(Dataset &dataset, QWidget *parent = nullptr);

    // ---- datasets of a window's own ----------------------------------------------------------
    // A new dataset over the table of the data-module dataset `name` ("TblRegistro"), with every
    // rule declared for it attached: lookups, calculated fields, formats, audit texts, duplicate
    // keys, checks before posting and work after posting. It follows no master and shares no
    // position: the window sets its own filter and opens it. It re-reads itself when a change to
    // its table is committed elsewhere (after its own pending row is posted or cancelled, never
    // in the middle of typing). `name` may also be a table that a subsystem declared only in
    // the table registry. nullptr when `name` is neither.
    std::unique_ptr<Dataset> ownDataset(const QString &name, QObject *parent = nullptr);

private:
    void criaTabelas();
    void criaQueries();
    // Applies the shapes declared since the last open (calculated fields, formats).
    void aplicaFormas();
    void aplicaForma(Dataset *ds, const TableRules &rules);
    // Binds the events of `ds` to the rules declared under `rulesName`.
    void ligaEventos(Dataset *ds, const QString &rulesName);
    void depoisDeGravar(Dataset &ds, const QString &rulesName);
    void antesDeExcluir(Dataset &ds, const QString &rulesName);
    void depoisDeExcluir(Dataset &ds, const QString &rulesName);
    void erroAoGravar(Dataset &ds, const QString &rulesName, const DbError &error);
    // The key values, as stored, of the row that the database takes as holding `values`.
    static QVariantList chaveGravada(const Dataset &ds, const QStringList &fields, const QVariantList &values);

    QList<Dataset *> m_tables;
    QList<Dataset *> m_queries;
    QHash<QString, Dataset *> m_byName;
    QHash<const Dataset *, bool> m_wasInsert;      // the post in progress stores a new row
    QHash<const Dataset *, QString> m_deletedKey;  // audit key of the row being deleted
    QSet<QString> m_shaped;                        // "dataset.field" already added
};

// The one data module of the run.
TDM &DM();
bool hasDM();
// Created by the shell at start (after the connection settings are known), destroyed at exit.
TDM &createDM();
void destroyDM();

// A loop that posts many rows (generators, bulk inserts): a refused row is cancelled and
// counted, the loop goes on, and the count with the reasons is shown once at the end.
class GravacaoEmLote {
public:
    // Posts the pending row of `dataset`; on refusal cancels it and counts it. True when stored.
    bool grava(Dataset &dataset);
    // Counts a row refused elsewhere (e.g. an insert that could not start).
    void conta(const DbError &error);
    int recusados() const { return m_refused; }
    // "N registro(s) não gravado(s):" followed by one line per reason with its count; empty
    // when nothing was refused.
    QString resumo() const;
    // Shows resumo() when rows were refused.
    void informa(QWidget *parent = nullptr) const;

private:
    int m_refused = 0;
    QList<QPair<QString, int>> m_reasons;
};
