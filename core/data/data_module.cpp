#include "core/data/data_module.h"

#include "core/context/working_context.h"
#include "core/data/audit_texts.h"
#include "core/data/calculations.h"
#include "core/data/catalog.h"
#include "core/data/duplicate_keys.h"
#include "core/database/connection.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/money/money.h"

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

// Tables whose posts and deletes go to the database with no handler at all.
bool semManipuladores(const QString &name)
{
    return name == QLatin1String("TblCadRubricas") || name == QLatin1String("TblDespesasMes");
}

QString texto(const char *text) { return QString::fromUtf8(text); }

} // namespace

TDM &DM()
{
    Q_ASSERT(g_dm);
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
    criaTabelas();
    criaQueries();
    for (Dataset *ds : std::as_const(m_tables))
        ligaEventos(ds);
    ligaGanchos();
    ligaCalculos();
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
            ds->setOrder(QLatin1String(def.order));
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

    for (const DataCatalog::LookupDef &l : DataCatalog::lookups()) {
        m_byName.value(QLatin1String(l.dataset))
            ->addLookupField(QLatin1String(l.field), QLatin1String(l.keyFields), QLatin1String(l.lookupTable),
                             QLatin1String(l.lookupKeys), QLatin1String(l.resultField), l.type);
    }
    for (const DataCatalog::MoneyDef &money : DataCatalog::money()) {
        Dataset *ds = m_byName.value(QLatin1String(money.dataset));
        for (const QString &field : DataCatalog::columns(money.fields))
            ds->setFieldFormat(field, FieldFormat::Money);
    }
    for (const DataCatalog::DisplayFormatDef &format : DataCatalog::displayFormats()) {
        Dataset *ds = m_byName.value(QLatin1String(format.dataset));
        for (const QString &field : DataCatalog::columns(format.fields))
            ds->setDisplayFormat(field, QLatin1String(format.pattern));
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

    m_audit = new Dataset(this);
    m_audit->setObjectName(QStringLiteral("qRegistraAcesso"));
    m_audit->setSql(QStringLiteral(
        "insert into acessos (Data, Hora, Usuario, Acao) values (:vData, :vHora, :vUsuario, :vAcao)"));

    for (const DataCatalog::CalcDef &c : DataCatalog::calculated()) {
        Dataset *ds = m_byName.value(QLatin1String(c.dataset));
        ds->addCalculatedField(QLatin1String(c.field), c.type, c.size);
        if (c.money)
            ds->setFieldFormat(QLatin1String(c.field), FieldFormat::Money);
    }
}

Dataset *TDM::dataset(const QString &name) const { return m_byName.value(name); }

// ---- opening and closing ------------------------------------------------------------------------

QStringList TDM::abreTabelas()
{
    // The tables are described afresh at every start: the database may be another one, or the
    // schema update that runs before may have changed it.
    fechaTabelas();
    Dataset::forgetTableInfo(QLatin1String(Connection::MainName));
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
    if (dataset.isOpen())
        dataset.applyUpdates();
}

void TDM::RegistraAcesso()
{
    const QTime agora = Clock::time();
    m_audit->clearParams();
    m_audit->setParam(QStringLiteral("vData"), Clock::today());
    m_audit->setParam(QStringLiteral("vHora"), QTime(agora.hour(), agora.minute(), agora.second()));
    m_audit->setParam(QStringLiteral("vUsuario"), context().Usuario.left(15));
    m_audit->setParam(QStringLiteral("vAcao"), context().AcaoAcesso.left(200));
    m_audit->execSql();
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
    if (e.isDuplicate() && trataDuplicidade(dataset))
        return e;
    Dialogs::warning(e.message.isEmpty() ? e.databaseText : e.message, parent);
    return e;
}

bool TDM::trataDuplicidade(const Dataset &dataset) const
{
    return DuplicateKeys::find(dataset.objectName()) != nullptr;
}

// ---- events -------------------------------------------------------------------------------------

void TDM::ligaEventos(Dataset *ds)
{
    const QString name = ds->objectName();
    const bool semNada = semManipuladores(name);

    ds->beforePost = [this](Dataset &d) {
        m_wasInsert.insert(&d, d.state() == Dataset::State::Insert);
        if (&d == TblFuncao) {
            // A function without a salary takes its starting salary.
            if (d.fieldByName(QStringLiteral("salario")).asFloat() == 0)
                d.setValue(QStringLiteral("salario"), d.value(QStringLiteral("SalarioInicial")));
        } else if (&d == TblLinhas) {
            if (d.fieldByName(QStringLiteral("Trajeto")).asString().isEmpty())
                d.setValue(QStringLiteral("Trajeto"), QStringLiteral("N/C"));
        } else if (&d == TblDissidios) {
            // A collective raise needs a salary and a percentage; the clerk is told which is missing.
            if (d.fieldByName(QStringLiteral("Salario")).asFloat() == 0) {
                Dialogs::information(QStringLiteral("Informe o salário!"));
                d.cancel();
            } else if (d.fieldByName(QStringLiteral("Percentual")).asFloat() == 0) {
                Dialogs::information(QStringLiteral("Informe percentual!"));
                d.cancel();
            }
        } else if (&d == TblRegistro) {
            if (TblRegistroBeforePost)
                TblRegistroBeforePost(d);
        } else if (&d == TblEscala) {
            if (TblEscalaBeforePost)
                TblEscalaBeforePost(d);
        } else if (&d == TblEntradaHora) {
            if (TblEntradaHoraBeforePost)
                TblEntradaHoraBeforePost(d);
        } else if (&d == TblPagamentoBanco) {
            if (TblPagamentoBancoBeforePost)
                TblPagamentoBancoBeforePost(d);
        }
    };

    if (!semNada) {
        ds->afterPost = [this](Dataset &d) { depoisDeGravar(d); };
        ds->beforeDelete = [this](Dataset &d) { antesDeExcluir(d); };
        ds->afterDelete = [this](Dataset &d) { depoisDeExcluir(d); };
    }
    if (DuplicateKeys::find(name))
        ds->onPostError = [this](Dataset &d, const DbError &e) { erroAoGravar(d, e); };
}

void TDM::ligaGanchos()
{
    // Putting the current employee into edit failed because the row is gone: leave whatever was
    // pending and go on to the next employee. With the connection lost the employee is still
    // there: stay on him, so the clerk's typing stays on screen for when the server answers again.
    TblRegistro->onEditError = [](Dataset &d, const DbError &e) {
        if (e.kind == DbError::Kind::ConnectionLost)
            return;
        d.cancel();
        d.next();
    };
    TblRegistro->onUpdateRecord = [this](Dataset &d, Dataset::UpdateKind k) {
        if (TblRegistroUpdateRecord)
            TblRegistroUpdateRecord(d, k);
    };
    TblEscala->onUpdateRecord = [this](Dataset &d, Dataset::UpdateKind k) {
        if (TblEscalaUpdateRecord)
            TblEscalaUpdateRecord(d, k);
    };
    const auto change = [](Dataset *ds, const char *field, std::function<void(Field)> TDM::*hook, TDM *self) {
        ds->setFieldChangeHandler(QLatin1String(field), [self, hook](Field f) {
            if (self->*hook)
                (self->*hook)(f);
        });
    };
    change(TblRegistro, "admissao", &TDM::TblRegistroadmissaoChange, this);
    change(TblRegistro, "PrazoContrato", &TDM::TblRegistroPrazoContratoChange, this);
    change(TblRegistro, "PrazoContrato2", &TDM::TblRegistroPrazoContrato2Change, this);
    change(TblRegistro, "ConsideraExp", &TDM::TblRegistroConsideraExpChange, this);
    change(TblRegistro, "PossuiDefi", &TDM::TblRegistroPossuiDefiChange, this);
    change(TblPagamentoBanco, "Minutos", &TDM::TblPagamentoBancoMinutosChange, this);

    const auto calc = [this](Dataset *ds, CalcHook TDM::*hook) {
        ds->onCalcFields = [this, hook](CalcRow &row) {
            if ((this->*hook).perRow)
                (this->*hook).perRow(row);
        };
        ds->onCalcFieldsBatch = [this, hook](Dataset &d, CalcBatch &batch) {
            if ((this->*hook).batch)
                (this->*hook).batch(d, batch);
        };
    };
    calc(TblRegistro, &TDM::TblRegistroCalcFields);
    calc(TblASO, &TDM::TblASOCalcFields);
    calc(qAso, &TDM::qAsoCalcFields);
    calc(qASO2, &TDM::qASO2CalcFields);
    calc(Tblferias, &TDM::TblferiasCalcFields);
    calc(TblEscala, &TDM::CalculaDiaEscala);
    calc(qSaldoEscala, &TDM::qSaldoEscalaCalcFields);
}

void TDM::ligaCalculos()
{
    // Each batch calculation reads through a query of its own.
    const auto consulta = [this](const char *name) {
        auto *q = new Dataset(this);
        q->setObjectName(QLatin1String(name));
        q->setPageSize(100000);
        return q;
    };
    TblLicencas->onCalcFields = Calculos::licencas;
    TblOcorrencias->onCalcFields = Calculos::ocorrencias;
    tblBeneficio->onCalcFields = Calculos::beneficios;
    TblFolha->onCalcFields = Calculos::folha;

    Dataset *qRefeicao = consulta("qCalculoRefeicao");
    TblRefeicao->onCalcFieldsBatch = [qRefeicao](Dataset &, CalcBatch &b) {
        Calculos::nomeEmpregado(*qRefeicao, b, "funcionario");
    };
    Dataset *qProtocolo = consulta("qCalculoProtocolo");
    TblProtocolo->onCalcFieldsBatch = [qProtocolo](Dataset &, CalcBatch &b) {
        Calculos::nomeEmpregado(*qProtocolo, b, "Empregado");
    };
    Dataset *qItens = consulta("qCalculoItens");
    TblItens->onCalcFieldsBatch = [qItens](Dataset &, CalcBatch &b) { Calculos::itens(*qItens, b); };
    Dataset *qDissidios = consulta("qCalculoDissidios");
    TblDissidios->onCalcFieldsBatch = [qDissidios](Dataset &, CalcBatch &b) { Calculos::dissidios(*qDissidios, b); };
    Dataset *qLancamentos = consulta("qCalculoLancamentos");
    TblLancamentos->onCalcFieldsBatch = [qLancamentos](Dataset &, CalcBatch &b) {
        Calculos::lancamentos(*qLancamentos, b);
    };
    Dataset *qFolha = consulta("qCalculoFolha");
    TblFolha->onCalcFieldsBatch = [qFolha](Dataset &, CalcBatch &b) { Calculos::folhaDescontos(*qFolha, b); };
}

void TDM::depoisDeGravar(Dataset &ds)
{
    const QString name = ds.objectName();
    const bool wasInsert = m_wasInsert.take(&ds);
    const AuditTexts::Entry *audit = AuditTexts::find(name);

    if (&ds == tblBeneficio) {
        AplicaAtualizacoes(ds);
        registra(texto(audit->postText) + AuditTexts::keyValue(audit->postKey, ds, TblRegistro));
        ds.refresh();
        return;
    }
    // An insertion is recorded once the new row is stored, with the key it was stored with.
    if (audit && wasInsert && audit->insertText)
        registra(texto(audit->insertText) + AuditTexts::keyValue(audit->insertKey, ds, TblRegistro));
    if (audit && audit->postText)
        registra(texto(audit->postText) + AuditTexts::keyValue(audit->postKey, ds, TblRegistro));
    AplicaAtualizacoes(ds);

    if (&ds == TblRegistro) {
        if (VerEstabilidade)
            VerEstabilidade();
    } else if (&ds == TblEmpresas) {
        // The employee shows company data through lookups.
        if (TblRegistro->isOpen())
            TblRegistro->refresh();
    } else if (&ds == TblFuncao) {
        sincronizaFuncao(ds);
    } else if (&ds == TblEntradaItens) {
        if (TblItens->isOpen())
            TblItens->refresh();
    }
}

void TDM::antesDeExcluir(Dataset &ds)
{
    const AuditTexts::Entry *audit = AuditTexts::find(ds.objectName());
    if (audit && audit->deleteText)
        m_deletedKey.insert(&ds, AuditTexts::keyValue(audit->deleteKey, ds, TblRegistro));
}

void TDM::depoisDeExcluir(Dataset &ds)
{
    const AuditTexts::Entry *audit = AuditTexts::find(ds.objectName());
    if (audit && audit->deleteText && m_deletedKey.contains(&ds))
        registra(texto(audit->deleteText) + m_deletedKey.take(&ds));
    AplicaAtualizacoes(ds);
    if (&ds == TblEntradaItens && TblItens->isOpen())
        TblItens->refresh();
}

void TDM::erroAoGravar(Dataset &ds, const DbError &error)
{
    if (!error.isDuplicate())
        return;
    const DuplicateKeys::Rule *rule = DuplicateKeys::find(ds.objectName());
    if (!rule)
        return;
    const QStringList fields = DataCatalog::columns(rule->fields);
    QVariantList values;
    for (const QString &f : fields)
        values << ds.value(f);
    if (rule->message)
        Dialogs::information(texto(rule->message));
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
    // Column names come from the fixed duplicate rules, never from typing.
    QStringList columns, conditions;
    Dataset query(ds.connectionName());
    for (int i = 0; i < fields.size(); ++i) {
        const QString column = QLatin1Char('`') + fields[i] + QLatin1Char('`');
        columns << column;
        if (!values[i].isValid() || values[i].isNull()) {
            conditions << column + QLatin1String(" is null");
        } else {
            conditions << column + QStringLiteral(" = :k%1").arg(i);
            query.setParam(QStringLiteral("k%1").arg(i), values[i]);
        }
    }
    query.setSql(QStringLiteral("select %1 from `%2` where %3 limit 1")
                     .arg(columns.join(QLatin1String(", ")), ds.table(), conditions.join(QLatin1String(" and "))));
    QVariantList stored;
    if (!query.open().ok() || !query.first())
        return stored;
    for (const QString &f : fields)
        stored << query.value(f);
    return stored;
}

void TDM::sincronizaFuncao(Dataset &funcao)
{
    // Every employee of the function takes its current salary and occupation codes.
    qSincroniza->close();
    qSincroniza->setSql(QStringLiteral(
        "Update Registro Set Salario= :vSalario, CBO= :vCBO, CBOantes= :vCBOa where cargo= :vCargo"));
    qSincroniza->clearParams();
    qSincroniza->setParam(QStringLiteral("vSalario"),
                          Money::roundHalfEven(funcao.fieldByName(QStringLiteral("salario")).asFloat(), 4));
    qSincroniza->setParam(QStringLiteral("vCBO"), funcao.fieldByName(QStringLiteral("CBO")).asString());
    qSincroniza->setParam(QStringLiteral("vCBOa"), funcao.fieldByName(QStringLiteral("CBOAntes")).asString());
    qSincroniza->setParam(QStringLiteral("vCargo"), funcao.fieldByName(QStringLiteral("Funcao")).asString());
    qSincroniza->execSql();
    if (TblRegistro->isOpen())
        TblRegistro->refresh();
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
