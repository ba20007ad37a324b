#pragma once

#include "core/data/dataset_list.h"
#include "platform/dataset/dataset.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// A calculation that another part of the program plugs into one of the data module's datasets:
// `perRow` for values computed from the row alone, `batch` for values that need the database
// (one statement per batch of rows, never one per row). Either may be left empty.
struct CalcHook {
    std::function<void(CalcRow &row)> perRow;
    std::function<void(Dataset &dataset, CalcBatch &batch)> batch;
};

// The data module: every table of the program as a dataset on the program's one connection, the
// shared queries, and the events every post and delete goes through (the posting wrapper, the
// audit log, duplicate keys, the cascades after posting a job function or a company, the
// calculated fields of the event and reference tables).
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

    // ---- shared queries -----------------------------------------------------------------------
    Dataset *qBusca = nullptr;         // general lookup: callers set the text, open, read
    Dataset *qRemove = nullptr;        // statements: purges, the job-stability update
    Dataset *qSaldo = nullptr;
    Dataset *qOrgaos = nullptr;        // issuing bodies already typed
    Dataset *qEntradas = nullptr;
    Dataset *qSaldoEntradas = nullptr;
    Dataset *qSaldoPagtos = nullptr;
    Dataset *qSaldoEscala = nullptr;   // its calculated fields: qSaldoEscalaCalcFields below
    Dataset *qDiferencas = nullptr;
    Dataset *qAso = nullptr;           // calculated ValidadeDlg: qAsoCalcFields below
    Dataset *qASO2 = nullptr;          // calculated ValidadeDlg: qASO2CalcFields below
    Dataset *qSindical2 = nullptr;
    Dataset *qSaldoItensE = nullptr;
    Dataset *qSaldoItensS = nullptr;
    Dataset *qSaldoMedio = nullptr;
    Dataset *qDespesasMes = nullptr;
    // The statement query on which the job-function cascade runs (the main window's until the
    // shell provides its own).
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
    // The posting wrapper: when `dataset` is open, posts a pending row and re-reads the current
    // row. Errors are swallowed.
    static void AplicaAtualizacoes(Dataset &dataset);
    // Appends an audit row: today, now, context().Usuario, context().AcaoAcesso (cut to 200
    // characters). Errors are swallowed: a failed audit row never stops what caused it.
    void RegistraAcesso();
    // Sets context().AcaoAcesso := `acao`, then RegistraAcesso().
    void registra(const QString &acao);

    // Interactive post (a window's "Grava"): posts a pending row of `dataset`. A refusal is
    // shown with its reason and the row stays in edit with what was typed, except when the data
    // module already dealt with it (a duplicate key of a table that reports its own duplicates,
    // or a check before posting that cancelled the row with its own message).
    DbError grava(Dataset &dataset, QWidget *parent = nullptr);
    // True when a duplicate key on `dataset` is answered by the data module itself (message,
    // cancel, locate), so a caller shows nothing more.
    bool trataDuplicidade(const Dataset &dataset) const;

    // ---- hooks for the employee record ---------------------------------------------------------
    CalcHook TblRegistroCalcFields;                  // calculated fields of `registro`
    std::function<void(Dataset &)> TblRegistroBeforePost;
    std::function<void(Dataset &, Dataset::UpdateKind)> TblRegistroUpdateRecord;
    std::function<void(Field)> TblRegistroadmissaoChange;
    std::function<void(Field)> TblRegistroPrazoContratoChange;
    std::function<void(Field)> TblRegistroPrazoContrato2Change;
    std::function<void(Field)> TblRegistroConsideraExpChange;
    std::function<void(Field)> TblRegistroPossuiDefiChange;
    // Runs after every post of an employee (after the audit row and the apply); errors ignored.
    std::function<void()> VerEstabilidade;
    CalcHook TblASOCalcFields;                       // ValidadeDlg of `aso`
    CalcHook qAsoCalcFields;
    CalcHook qASO2CalcFields;

    // ---- hooks for vacations ---------------------------------------------------------------------
    CalcHook TblferiasCalcFields;

    // ---- hooks for attendance and the hour bank ---------------------------------------------------
    CalcHook CalculaDiaEscala;                       // calculated fields of `escala`
    CalcHook qSaldoEscalaCalcFields;
    std::function<void(Dataset &)> TblEscalaBeforePost;
    std::function<void(Dataset &, Dataset::UpdateKind)> TblEscalaUpdateRecord;
    std::function<void(Dataset &)> TblEntradaHoraBeforePost;
    std::function<void(Dataset &)> TblPagamentoBancoBeforePost;
    std::function<void(Field)> TblPagamentoBancoMinutosChange;

private:
    void criaTabelas();
    void criaQueries();
    void ligaEventos(Dataset *ds);
    void ligaGanchos();
    void ligaCalculos();
    void depoisDeGravar(Dataset &ds);
    void antesDeExcluir(Dataset &ds);
    void depoisDeExcluir(Dataset &ds);
    void erroAoGravar(Dataset &ds, const DbError &error);
    void sincronizaFuncao(Dataset &funcao);
    // The key values, as stored, of the row that the database takes as holding `values`.
    static QVariantList chaveGravada(const Dataset &ds, const QStringList &fields, const QVariantList &values);

    QList<Dataset *> m_tables;
    QList<Dataset *> m_queries;
    QHash<QString, Dataset *> m_byName;
    QHash<const Dataset *, bool> m_wasInsert;      // the post in progress stores a new row
    QHash<const Dataset *, QString> m_deletedKey;  // audit key of the row being deleted
    Dataset *m_audit = nullptr;                    // the audit statement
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
