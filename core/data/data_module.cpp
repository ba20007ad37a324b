#include "core/data/data_module.h"

#include "core/context/working_context.h"
#include "core/data/audit_texts.h"
#include "core/data/catalog.h"
#include "core/data/core_tables.h"
#include "core/database/connection.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/base/must_hold.h"
#include "platform/dataset/parts/gone_row.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TDM> g_dm;

struct Member {
    const char *name;
    Dataset *TDM::*dataset;
};

#define TAVOLIM_DM_SLOT(name, ...) {#name, &TDM::name},
const Member Members[] = {TAVOLIM_DM_DATASETS(TAVOLIM_DM_SLOT)};
#undef TAVOLIM_DM_SLOT

// Every dataset is bound to the rules of its name; a window's own dataset to those of the
// data-module dataset it copies.
const char *const RulesName = "tavolimRules";

QString rulesName(const Dataset &ds)
{
    const QVariant v = ds.property(RulesName);
    return v.isValid() ? v.toString() : ds.objectName();
}

// A row of an employee's table stored without his number or company belongs to nobody: no
// window, listing or cascade finds it again. A new row needs both; an edit may not empty either
// (an old row already without them may still be corrected otherwise). Refused before any other
// check, so nothing else is filled in on a row that cannot be stored.
QString missingEmployee(const TableRules &rules, Dataset &d)
{
    const EmployeeKeyColumns &k = rules.employeeKey;
    if (k.number.isEmpty() || k.company.isEmpty() || k.table.compare(QLatin1String("registro"), Qt::CaseInsensitive) == 0)
        return {};
    const bool inserting = d.state() == Dataset::State::Insert;
    const QVariantMap typed = inserting ? QVariantMap() : d.pendingValues();
    // A dataset that does not read the column cannot tell, and is left alone.
    const auto emptied = [&](const QString &column) {
        if (d.fieldIndex(column) < 0)
            return false;
        if (!inserting && !std::any_of(typed.keyBegin(), typed.keyEnd(), [&](const QString &name) {
                return name.compare(column, Qt::CaseInsensitive) == 0;
            }))
            return false;
        return d.value(column).toString().trimmed().isEmpty();
    };
    if (emptied(k.number) || emptied(k.company))
        return QStringLiteral("Informe o funcionário (matrícula e empresa): o registro não foi gravado sem ele.");
    return {};
}

} // namespace

TDM &DM()
{
    mustHold(g_dm != nullptr, "DM() before the data module was created");
    return *g_dm;
}

bool hasDM() { return bool(g_dm); }

TDM &createDM()
{
    g_dm = std::make_unique<TDM>();
    return *g_dm;
}

void destroyDM() { g_dm.reset(); }

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    CoreTables::registra();
    criaTabelas();
    criaQueries();
    for (Dataset *ds : std::as_const(m_tables)) {
        ligaEventos(ds, ds->objectName());
        // What another window commits to a table shows here too.
        ChangeNotices::follow(ds);
    }
}

TDM::~TDM()
{
    fechaTabelas();
}

void TDM::criaTabelas()
{
    for (const DataCatalog::DatasetDef &def : DataCatalog::datasets()) {
        auto *ds = new Dataset(this);
        const QString name = QLatin1String(def.name);
        ds->setObjectName(name);
        ds->setTable(QLatin1String(def.table));
        if (*def.order)
            (void)ds->setOrder(QLatin1String(def.order)); // closed: only kept for the open
        if (*def.master)
            ds->setMaster(m_byName.value(QLatin1String(def.master)), QLatin1String(def.detailFields),
                          QLatin1String(def.masterFields));
        m_tables << ds;
        m_byName.insert(name, ds);
        if (*def.source)
            m_byName.insert(QLatin1String(def.source), ds);
    }
    for (const Member &m : Members)
        this->*(m.dataset) = m_byName.value(QLatin1String(m.name));

    // The stored occupation codes are written by the job-function cascade; the employee shows the
    // function's current codes through the lookups of the same names instead.
    TblRegistro->setExcludedColumns({QStringLiteral("CBO"), QStringLiteral("CBOantes")});
    // An employee row has some 260 columns and the record shows one at a time: read them in
    // small pages.
    TblRegistro->setPageSize(50);
    // Messages about a detail row's master name it as the windows do.
    TblRegistro->setTitle(QStringLiteral("empregado"));
    TblEmpresas->setTitle(QStringLiteral("empresa"));
    TblFuncao->setTitle(QStringLiteral("função"));
    TblItens->setTitle(QStringLiteral("item"));
    TblProtocolo->setTitle(QStringLiteral("protocolo"));
    TblTransporte->setTitle(QStringLiteral("empresa de transporte"));
    TblCaput->setTitle(QStringLiteral("contrato"));

    for (const DataCatalog::LookupDef &l : DataCatalog::lookups()) {
        m_byName.value(QLatin1String(l.dataset))
            ->addLookupField(QLatin1String(l.field), QLatin1String(l.keyFields), QLatin1String(l.lookupTable),
                             QLatin1String(l.lookupKeys), QLatin1String(l.resultField), l.type);
    }
}

void TDM::criaQueries()
{
    const auto query = [this](Dataset *&member, const char *name, const char *sql) {
        member = new Dataset(this);
        member->setObjectName(QLatin1String(name));
        if (*sql)
            member->setSql(QLatin1String(sql));
        m_byName.insert(QLatin1String(name), member);
        m_queries << member;
    };
    query(qBusca, "qBusca", "");
    query(qRemove, "qRemove", "");
    query(qSaldo, "qSaldo", "");
    query(qOrgaos, "qOrgaos", "select distinct(orgaoexpcarteira)  from registro order by orgaoexpcarteira");
    query(qEntradas, "qEntradas", "select * from EntradaHora");
    query(qSaldoEntradas, "qSaldoEntradas", "select * From EntradaHora");
    query(qSaldoPagtos, "qSaldoPagtos", "select Sum(Horas) as Horas, Sum(Minutos) as Minutos From PagamentoBanco");
    query(qSaldoEscala, "qSaldoEscala", "select * from Escala");
    query(qDiferencas, "qDiferencas", "select * from EntradaCredito");
    query(qAso, "qAso", "select  *  from aso");
    query(qASO2, "qASO2", "select  *  from aso");
    query(qSindical2, "qSindical2", "select * from contribsindicais");
    query(qSaldoItensE, "qSaldoItensE", "select sum(quantidade) as Quantidade From EntradaItens");
    query(qSaldoItensS, "qSaldoItensS", "select sum(quantidade) as quantidade From Emprestado");
    query(qSaldoMedio, "qSaldoMedio", "select sum(quantidade*valor) as ValorMedio From EntradaItens");
    query(qDespesasMes, "qDespesasMes", "select sum(valor) as total from despesasmes");
    query(qSincroniza, "qSincroniza", "");
}

Dataset *TDM::dataset(const QString &name) const { return m_byName.value(name); }

// ---- opening and closing ------------------------------------------------------------------------

QStringList TDM::abreTabelas()
{
    // The tables are described afresh at every start: the database may be another one, or the
    // schema update that runs before may have changed it.
    fechaTabelas();
    Dataset::forgetTableInfo(QLatin1String(Connection::MainName));
    aplicaFormas();
    QStringList failed;
    for (Dataset *ds : std::as_const(m_tables)) {
        if (!ds->open().ok())
            failed << ds->objectName();
    }
    return failed;
}

QStringList TDM::postaTodas()
{
    QStringList refused;
    for (Dataset *ds : std::as_const(m_tables)) {
        if (!ds->isOpen() || !ds->isEditing())
            continue;
        const DbError e = ds->post();
        if (!e.ok())
            refused << ds->objectName() + QLatin1String(": ") + (e.message.isEmpty() ? e.databaseText : e.message);
    }
    return refused;
}

void TDM::fechaTabelas()
{
    for (Dataset *q : std::as_const(m_queries))
        q->close();
    // Details first, so that no detail re-reads for a master that is closing.
    for (auto it = m_tables.crbegin(); it != m_tables.crend(); ++it)
        (*it)->close();
}

// ---- posting wrapper and audit ------------------------------------------------------------------

void TDM::AplicaAtualizacoes(Dataset &dataset)
{
    // Sends a row still pending; the wrapper swallows its errors (the post before it told its own).
    // A row just posted or deleted is not read again: the post read back whatever the server may
    // hold other than what was sent, and a distant server pays for every statement.
    if (dataset.isOpen() && dataset.isEditing())
        (void)dataset.post();
}

// `TDM.RegistraAcesso`.
void TDM::RegistraAcesso()
{
    const QTime agora = Clock::time();
    // A failed audit row never stops what caused it; the reason is not shown.
    (void)Statement::run(QStringLiteral("insert into acessos (Data, Hora, Usuario, Acao) values (:vData, :vHora, :vUsuario, :vAcao)"),
                         {{QStringLiteral("vData"), Clock::today()},
                          {QStringLiteral("vHora"), QTime(agora.hour(), agora.minute(), agora.second())},
                          {QStringLiteral("vUsuario"), context().Usuario.left(15)},
                          {QStringLiteral("vAcao"), context().AcaoAcesso.left(200)}});
}

void TDM::registra(const QString &acao)
{
    context().AcaoAcesso = acao;
    RegistraAcesso();
}

DbError TDM::grava(Dataset &dataset, QWidget *parent)
{
    if (!dataset.isOpen() || !dataset.isEditing())
        return DbError::success();
    const DbError e = dataset.post();
    if (e.ok() || e.kind == DbError::Kind::Cancelled)
        return e;
    if (sobrepoeGravada(dataset, e, parent))
        return e;
    if (e.isDuplicate() && trataDuplicidade(dataset))
        return e;
    const QString reason = e.message.isEmpty() ? e.databaseText : e.message;
    // A row deleted by another user can never be stored: the clerk may drop the typing, which
    // moves to a row that exists.
    if (!GoneRow::askToDiscard(dataset, reason, parent) && !GoneRow::pending(dataset))
        Dialogs::warning(reason, parent);
    return e;
}

bool TDM::sobrepoeGravada(Dataset &dataset, const DbError &error, QWidget *parent)
{
    const TableRules *rules = TableRegistry::find(rulesName(dataset));
    if (!error.isDuplicate() || !rules || !rules->duplicate.laysOverStored || dataset.state() != Dataset::State::Insert)
        return false;
    sobrepoeLinhaGravada(dataset, parent);
    return true;
}

void TDM::sobrepoeLinhaGravada(Dataset &dataset, QWidget *parent)
{
    const QVariantMap typed = dataset.pendingValues();
    dataset.cancel();
    DbError e = dataset.refresh();
    if (e.ok() && !dataset.first())
        e = dataset.lastError();
    if (e.ok())
        e = dataset.restoreValues(typed);
    if (!e.ok()) {
        Dialogs::warning(errorText(e), parent);
        return;
    }
    Dialogs::warning(QStringLiteral("Outro usuário gravou estes dados enquanto você digitava. O que você digitou "
                                    "está agora sobre o que ele gravou: confira e grave de novo."),
                     parent);
}

bool TDM::trataDuplicidade(const Dataset &dataset) const
{
    const TableRules *rules = TableRegistry::find(rulesName(dataset));
    return rules && rules->duplicate.answered;
}

// ---- shapes and events --------------------------------------------------------------------------

void TDM::aplicaFormas()
{
    const auto apply = [this](const QList<Dataset *> &list) {
        for (Dataset *ds : list) {
            if (const TableRules *rules = TableRegistry::find(ds->objectName()))
                aplicaForma(ds, *rules);
            // Rules declared after the module was created (the employee record installs its own).
            ligaEventos(ds, ds->objectName());
        }
    };
    apply(m_tables);
    apply(m_queries);
}

void TDM::aplicaForma(Dataset *ds, const TableRules &rules)
{
    const QString prefix = QString::number(quintptr(ds)) + QLatin1Char('.');
    for (const CalculatedColumn &c : rules.calculated) {
        if (m_shaped.contains(prefix + c.field))
            continue;
        m_shaped.insert(prefix + c.field);
        ds->addCalculatedField(c.field, c.type, c.size);
        if (c.money)
            ds->setFieldFormat(c.field, FieldFormat::Money);
    }
    for (const QString &field : rules.money)
        ds->setFieldFormat(field, FieldFormat::Money);
    for (const auto &format : rules.formats) {
        for (const QString &field : format.first)
            ds->setDisplayFormat(field, format.second);
    }
}

std::unique_ptr<Dataset> TDM::ownDataset(const QString &name, QObject *parent)
{
    // A table of the module, or one that a subsystem declared only in the registry.
    const DataCatalog::DatasetDef *def = DataCatalog::find(name);
    Dataset *model = def ? dataset(QLatin1String(def->name)) : nullptr;
    const TableRules *declared = TableRegistry::find(def ? QLatin1String(def->name) : name);
    if (!model && !declared)
        return nullptr;
    const QString rules = def ? QLatin1String(def->name) : name;
    auto ds = std::make_unique<Dataset>(QLatin1String(Connection::MainName), parent);
    ds->setObjectName(rules);
    ds->setProperty(RulesName, rules);
    if (model) {
        ds->setTable(model->table());
        if (!model->order().isEmpty())
            (void)ds->setOrder(model->order()); // closed: nothing to post or re-read
        ds->setPageSize(model->pageSize());
        ds->setExcludedColumns(model->excludedColumns());
    } else {
        ds->setTable(declared->table);
        if (!declared->order.isEmpty())
            (void)ds->setOrder(declared->order); // closed: nothing to post or re-read
    }
    for (const DataCatalog::LookupDef &l : DataCatalog::lookups()) {
        if (rules == QLatin1String(l.dataset))
            ds->addLookupField(QLatin1String(l.field), QLatin1String(l.keyFields), QLatin1String(l.lookupTable),
                               QLatin1String(l.lookupKeys), QLatin1String(l.resultField), l.type);
    }
    if (declared)
        aplicaForma(ds.get(), *declared);
    ligaEventos(ds.get(), rules);
    ChangeNotices::follow(ds.get());
    // The shapes above are keyed by address; a later dataset at the same address starts afresh.
    const QString prefix = QString::number(quintptr(ds.get())) + QLatin1Char('.');
    connect(ds.get(), &QObject::destroyed, this, [this, prefix] {
        m_shaped.removeIf([&](const QString &k) { return k.startsWith(prefix); });
    });
    return ds;
}

void TDM::ligaEventos(Dataset *ds, const QString &name)
{
    const TableRules *declared = TableRegistry::find(name);
    const bool handled = !declared || declared->handled;

    ds->beforePost = [this, name](Dataset &d) {
        m_wasInsert.insert(&d, d.state() == Dataset::State::Insert);
        const TableRules *rules = TableRegistry::find(name);
        if (!rules)
            return;
        if (const QString refusal = missingEmployee(*rules, d); !refusal.isEmpty()) {
            m_wasInsert.remove(&d);
            d.reportInputError(DbError::make(DbError::Kind::InvalidValue, refusal));
            return;
        }
        // The first check that refuses stops the others; the caller shows its text.
        for (const auto &check : rules->beforePost.functions()) {
            const QString refusal = check(d);
            if (!refusal.isEmpty()) {
                m_wasInsert.remove(&d);
                d.reportInputError(DbError::make(DbError::Kind::InvalidValue, refusal));
                return;
            }
            if (!d.isEditing())
                return;
        }
    };
    ds->onReadAhead = [name](Dataset &d) {
        if (const TableRules *rules = TableRegistry::find(name))
            for (const auto &fn : rules->readAhead.functions())
                fn(d);
    };
    ds->onUpdateRecord = [name](Dataset &d, Dataset::UpdateKind kind) {
        if (const TableRules *rules = TableRegistry::find(name))
            for (const auto &fn : rules->updateRecord.functions())
                fn(d, kind);
    };
    ds->afterInsert = [name](Dataset &d) {
        if (const TableRules *rules = TableRegistry::find(name))
            for (const auto &fn : rules->afterInsert.functions())
                fn(d);
    };
    if (handled) {
        ds->afterPost = [this, name](Dataset &d) { depoisDeGravar(d, name); };
        ds->beforeDelete = [this, name](Dataset &d) { antesDeExcluir(d, name); };
        ds->afterDelete = [this, name](Dataset &d) { depoisDeExcluir(d, name); };
    } else {
        ds->afterPost = nullptr;
        ds->beforeDelete = nullptr;
        ds->afterDelete = nullptr;
    }
    ds->onPostError = [this, name](Dataset &d, const DbError &e) { erroAoGravar(d, name, e); };
    if (declared && !declared->editError.isEmpty()) {
        ds->onEditError = [name](Dataset &d, const DbError &e) {
            if (const TableRules *rules = TableRegistry::find(name))
                for (const auto &fn : rules->editError.functions())
                    fn(d, e);
        };
    }
    if (declared) {
        for (const auto &change : declared->fieldChange) {
            const QString field = change.first;
            ds->setFieldChangeHandler(field, [name, field](Field f) {
                const TableRules *rules = TableRegistry::find(name);
                if (!rules)
                    return;
                for (const auto &c : rules->fieldChange) {
                    if (c.first.compare(field, Qt::CaseInsensitive) == 0)
                        for (const auto &fn : c.second.functions())
                            fn(f);
                }
            });
        }
        // Calculations are bound only where declared: a dataset without them computes nothing.
        if (!declared->calcFields.isEmpty()) {
            ds->onCalcFields = [name](CalcRow &row) {
                if (const TableRules *rules = TableRegistry::find(name))
                    for (const auto &fn : rules->calcFields.functions())
                        fn(row);
            };
        }
        if (!declared->calcBatch.isEmpty()) {
            ds->onCalcFieldsBatch = [name](Dataset &d, CalcBatch &batch) {
                if (const TableRules *rules = TableRegistry::find(name))
                    for (const auto &fn : rules->calcBatch.functions())
                        fn(d, batch);
            };
        }
    }
}

namespace {

QString auditText(const AuditText &a, Dataset &ds, Dataset *employee)
{
    return a.text + AuditTexts::keyValue(a.key, ds, employee);
}

} // namespace

void TDM::depoisDeGravar(Dataset &ds, const QString &name)
{
    const bool wasInsert = m_wasInsert.take(&ds);
    const TableRules *rules = TableRegistry::find(name);
    if (rules && rules->appliesBeforeAudit) {
        AplicaAtualizacoes(ds);
        if (rules->onPost.isSet())
            registra(auditText(rules->onPost, ds, TblRegistro));
    } else {
        // An insertion is recorded once the new row is stored, with the key it was stored with.
        if (rules && wasInsert && rules->onInsert.isSet())
            registra(auditText(rules->onInsert, ds, TblRegistro));
        if (rules && rules->onPost.isSet())
            registra(auditText(rules->onPost, ds, TblRegistro));
        AplicaAtualizacoes(ds);
    }
    if (rules)
        for (const auto &fn : rules->afterPost.functions())
            fn(ds);
}

void TDM::antesDeExcluir(Dataset &ds, const QString &name)
{
    const TableRules *rules = TableRegistry::find(name);
    if (rules && rules->onDelete.isSet())
        m_deletedKey.insert(&ds, AuditTexts::keyValue(rules->onDelete.key, ds, TblRegistro));
}

void TDM::depoisDeExcluir(Dataset &ds, const QString &name)
{
    const TableRules *rules = TableRegistry::find(name);
    if (rules && rules->onDelete.isSet() && m_deletedKey.contains(&ds))
        registra(rules->onDelete.text + m_deletedKey.take(&ds));
    AplicaAtualizacoes(ds);
    if (rules)
        for (const auto &fn : rules->afterDelete.functions())
            fn(ds);
}

void TDM::erroAoGravar(Dataset &ds, const QString &name, const DbError &error)
{
    m_wasInsert.remove(&ds);
    if (!error.isDuplicate())
        return;
    const TableRules *rules = TableRegistry::find(name);
    if (!rules || !rules->duplicate.answered)
        return;
    const QStringList fields = rules->duplicate.fields;
    QVariantList values;
    for (const QString &f : fields)
        values << ds.value(f);
    if (!rules->duplicate.message.isEmpty())
        Dialogs::information(rules->duplicate.message);
    if (rules->duplicate.keepsTyping)
        return;
    ds.cancel();
    if (fields.isEmpty())
        return;
    // The database also refuses keys that differ in letter case, accents or trailing blanks; the
    // row holding the key is looked for exactly first, then as the database compared it.
    const QString list = fields.join(QLatin1Char(';'));
    if (ds.locate(list, values))
        return;
    const QVariantList stored = chaveGravada(ds, fields, values);
    if (!stored.isEmpty())
        ds.locate(list, stored);
}

QVariantList TDM::chaveGravada(const Dataset &ds, const QStringList &fields, const QVariantList &values)
{
    // Column names come from the declared duplicate rules, never from typing.
    QStringList columns, conditions;
    QVariantMap bound;
    for (int i = 0; i < fields.size(); ++i) {
        const QString column = QLatin1Char('`') + fields[i] + QLatin1Char('`');
        columns << column;
        if (!values[i].isValid() || values[i].isNull()) {
            conditions << column + QLatin1String(" is null");
        } else {
            conditions << column + QStringLiteral(" = :k%1").arg(i);
            bound.insert(QStringLiteral("k%1").arg(i), values[i]);
        }
    }
    Statement query(QStringLiteral("select %1 from `%2` where %3 limit 1")
                        .arg(columns.join(QLatin1String(", ")), ds.table(), conditions.join(QLatin1String(" and "))),
                    ds.connectionName());
    query.bind(bound);
    QVariantList stored;
    // Not found or not readable: the dataset stays where the cancel left it.
    if (!query.exec().ok() || !query.next())
        return stored;
    for (int i = 0; i < fields.size(); ++i)
        stored << query.value(i);
    return stored;
}

// ---- posting loops ------------------------------------------------------------------------------

bool GravacaoEmLote::grava(Dataset &dataset)
{
    if (!dataset.isEditing())
        return true;
    const DbError e = dataset.post();
    if (e.ok())
        return true;
    if (dataset.isEditing())
        dataset.cancel();
    conta(e);
    return false;
}

void GravacaoEmLote::conta(const DbError &error)
{
    ++m_refused;
    const QString reason = error.message.isEmpty() ? error.databaseText : error.message;
    for (auto &r : m_reasons) {
        if (r.first == reason) {
            ++r.second;
            return;
        }
    }
    m_reasons.append({reason, 1});
}

QString GravacaoEmLote::resumo() const
{
    if (m_refused == 0)
        return QString();
    QStringList lines;
    lines << QStringLiteral("%1 registro(s) não gravado(s):").arg(m_refused);
    for (const auto &r : m_reasons)
        lines << QStringLiteral("%1 (%2)").arg(r.first).arg(r.second);
    return lines.join(QLatin1Char('\n'));
}

void GravacaoEmLote::informa(QWidget *parent) const
{
    if (m_refused > 0)
        Dialogs::warning(resumo(), parent);
}
