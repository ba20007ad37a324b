#include "employees/record/employee_record.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/derived/derived_values.h"
#include "employees/rules/employee_filter.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_binder.h"

EmployeeRecord::EmployeeRecord(Dataset *registro, QObject *parent)
    : QObject(parent)
    , m_registro(registro)
    , m_binder(new DatasetBinder(registro, this))
{
    connect(registro, &Dataset::currentChanged, this, &EmployeeRecord::empregadoMudou);
    connect(registro, &Dataset::rowsReset, this, &EmployeeRecord::empregadoMudou);
    connect(registro, &Dataset::stateChanged, this, &EmployeeRecord::estadoMudou);
}

EmployeeRecord::~EmployeeRecord() = default;

std::unique_ptr<EmployeeRecord> EmployeeRecord::abrePorChave(const QString &numero, const QString &empresa,
                                                            QObject *parent)
{
    if (!hasDM())
        return nullptr;
    auto ds = std::make_unique<Dataset>();
    ds->setObjectName(QStringLiteral("TblRegistroChave"));
    ds->setTable(QStringLiteral("registro"));
    ds->setExcludedColumns({QStringLiteral("CBO"), QStringLiteral("CBOantes")});
    ds->setFilter(QStringLiteral("numero = :vNumero and Empresa = :vEmpresa"),
                  {{QStringLiteral("vNumero"), numero}, {QStringLiteral("vEmpresa"), empresa}});
    // The same calculated fields and posting rules as the data module's employee table.
    Dataset *model = DM().TblRegistro;
    for (int i = 0; i < model->fieldCount(); ++i) {
        const FieldInfo &f = model->fieldInfo(i);
        if (f.kind == FieldKind::Calculated)
            ds->addCalculatedField(f.name, f.type, f.size);
    }
    ds->onCalcFields = model->onCalcFields;
    ds->onCalcFieldsBatch = model->onCalcFieldsBatch;
    Dataset *raw = ds.get();
    ds->beforePost = [](Dataset &d) {
        if (DM().TblRegistroBeforePost)
            DM().TblRegistroBeforePost(d);
    };
    ds->afterPost = [](Dataset &d) {
        DM().registra(QStringLiteral("INSERIDO registro na tabela de registro ") + d.value(QStringLiteral("funcionario")).toString());
        DerivedValues::VerEstabilidade(d);
    };
    for (const char *f : {"admissao", "PrazoContrato", "PrazoContrato2", "ConsideraExp"})
        ds->setFieldChangeHandler(QLatin1String(f), [raw](Field) { DerivedValues::VerExperiencia(*raw); });
    if (!ds->open().ok() || ds->isEmpty())
        return nullptr;
    // The collation ignores case; the key does not.
    if (!ds->locate(QStringLiteral("numero;Empresa"), {numero, empresa}))
        return nullptr;
    auto rec = std::unique_ptr<EmployeeRecord>(new EmployeeRecord(raw, parent));
    rec->m_own = std::move(ds);
    return rec;
}

bool EmployeeRecord::temEmpregado() const
{
    return m_registro->isOpen() && (m_registro->row() >= 0 || m_registro->state() == Dataset::State::Insert);
}

QString EmployeeRecord::numero() const
{
    return m_registro->value(QStringLiteral("numero")).toString();
}

QString EmployeeRecord::empresa() const
{
    return m_registro->value(QStringLiteral("Empresa")).toString();
}

QString EmployeeRecord::funcionario() const
{
    return m_registro->value(QStringLiteral("funcionario")).toString();
}

bool EmployeeRecord::edita()
{
    if (!m_registro->isOpen())
        return false;
    if (m_registro->isEditing())
        return true;
    if (m_registro->isEmpty())
        return false;
    return m_registro->edit().ok();
}

bool EmployeeRecord::modoEdicao()
{
    if (edita())
        return true;
    Dialogs::information(QStringLiteral("Registro não pode ser editado!"), m_parentWidget);
    return false;
}

bool EmployeeRecord::posta()
{
    if (!m_registro->isEditing()) {
        if (!m_binder->hasPendingTyping())
            return true;
        // Typing whose edit was refused (the server did not answer) is still on screen: it is
        // stored only when the row can now be put into edit; otherwise the clerk is told again.
        const DbError e = m_registro->isOpen()
            ? m_registro->edit()
            : DbError::make(DbError::Kind::ConnectionLost, QStringLiteral("A tabela não está aberta."));
        if (!e.ok()) {
            Dialogs::warning((e.message.isEmpty() ? e.databaseText : e.message)
                                 + QStringLiteral("\nO que foi digitado não foi gravado."),
                             m_parentWidget);
            return false;
        }
    }
    m_binder->submit();
    if (!m_registro->isModified() && m_registro->state() == Dataset::State::Edit) {
        m_registro->cancel();
        return true;
    }
    DbError e;
    if (hasDM() && m_registro == DM().TblRegistro) {
        e = DM().grava(*m_registro, m_parentWidget);
    } else {
        e = m_registro->post();
        if (!e.ok() && e.kind != DbError::Kind::Cancelled)
            Dialogs::warning(e.message.isEmpty() ? e.databaseText : e.message, m_parentWidget);
    }
    // A duplicate that the data module answered itself has already been dealt with.
    return e.ok() || !m_registro->isEditing();
}

bool EmployeeRecord::move(int delta)
{
    if (!posta())
        return false;
    const bool moved = delta < 0 ? m_registro->prior() : m_registro->next();
    if (m_registro->isEditing() && !m_registro->isModified())
        m_registro->cancel();
    return moved;
}

bool EmployeeRecord::localiza(const QString &numero, const QString &empresa, bool emEdicao)
{
    if (!posta())
        return false;
    const bool found = m_registro->locate(QStringLiteral("numero;Empresa"), {numero, empresa});
    if (emEdicao && m_registro->row() >= 0 && !edita())
        m_registro->cancel();
    return found;
}

bool EmployeeRecord::Filtra(QString *status)
{
    const WorkingContext &ctx = context();
    const EmployeeFilter f = buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade);
    // A row whose post was refused keeps its typing: the list stays as it is.
    if (!posta())
        return false;
    m_registro->setFilter(f.condition, f.values);
    if (!m_registro->isOpen())
        m_registro->open();
    m_registro->locate(QStringLiteral("numero;Empresa"), {ctx.MatriculaAtual, ctx.EmpresaAtual});
    if (status)
        *status = f.statusText;
    return true;
}
