#include "employees/record/employee_record.h"

#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "employees/rules/employee_filter.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/parts/gone_row.h"
#include "platform/dataset/views/dataset_binder.h"

#include <utility>

EmployeeRecord::EmployeeRecord(Dataset *registro, QObject *parent)
    : QObject(parent)
    , m_registro(registro)
    , m_binder(new DatasetBinder(registro, this))
{
    connect(registro, &Dataset::currentChanged, this, &EmployeeRecord::employeeChanged);
    connect(registro, &Dataset::rowsReset, this, &EmployeeRecord::employeeChanged);
    connect(registro, &Dataset::stateChanged, this, &EmployeeRecord::stateChanged);
}

EmployeeRecord::~EmployeeRecord() = default;

std::unique_ptr<EmployeeRecord> EmployeeRecord::openByKey(const QString &numero, const QString &empresa,
                                                         QObject *parent)
{
    if (!hasDM())
        return nullptr;
    // The same calculated fields and posting rules as the data module's employee table.
    std::unique_ptr<Dataset> ds = DM().ownDataset(QStringLiteral("TblRegistro"));
    if (!ds)
        return nullptr;
    ds->setObjectName(QStringLiteral("TblRegistroChave"));
    (void)ds->setFilter(QStringLiteral("numero = :vNumero and Empresa = :vEmpresa"), // closed: only kept for the open
                        {{QStringLiteral("vNumero"), numero}, {QStringLiteral("vEmpresa"), empresa}});
    Dataset *raw = ds.get();
    if (!ds->open().ok() || ds->isEmpty())
        return nullptr;
    // The collation ignores case; the key does not.
    if (!ds->locate(QStringLiteral("numero;Empresa"), {numero, empresa}))
        return nullptr;
    auto rec = std::unique_ptr<EmployeeRecord>(new EmployeeRecord(raw, parent));
    rec->m_own = std::move(ds);
    return rec;
}

bool EmployeeRecord::hasEmployee() const
{
    // Not the row's position: after a post that would count the rows before it.
    return m_registro->isOpen() && !m_registro->isEmpty();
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

bool EmployeeRecord::edit()
{
    if (!m_registro->isOpen())
        return false;
    if (m_registro->isEditing())
        return true;
    if (m_registro->isEmpty())
        return false;
    return m_registro->edit().ok();
}

bool EmployeeRecord::editMode()
{
    if (edit())
        return true;
    Dialogs::information(QStringLiteral("Registro não pode ser editado!"), m_parentWidget);
    return false;
}

void EmployeeRecord::addDetailPost(QObject *owner, std::function<bool()> post)
{
    m_detailPosts.append({QPointer<QObject>(owner), std::move(post)});
}

bool EmployeeRecord::post()
{
    // The details after their employee: a new employee's rows need it stored first.
    return postEmployee() && postDetails();
}

bool EmployeeRecord::postDetails()
{
    // A detail left pending would be posted silently (or dropped) when the employee moves.
    for (const auto &[owner, postDetail] : m_detailPosts)
        if (owner && !postDetail())
            return false;
    return true;
}

bool EmployeeRecord::postEmployee()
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
            Dialogs::warning(errorText(e)
                                 + QStringLiteral("\nO que foi digitado não foi gravado."),
                             m_parentWidget);
            return false;
        }
    }
    // Typing that is no value ("31/02/2024") is not in the row yet: the post below refuses it
    // with its reason rather than the edit being dropped as unchanged.
    const bool submitted = m_binder->submit();
    if (submitted && !m_registro->isModified() && m_registro->state() == Dataset::State::Edit) {
        m_registro->cancel();
        return true;
    }
    DbError e;
    if (hasDM()) {
        e = DM().grava(*m_registro, m_parentWidget);
    } else {
        e = m_registro->post();
        if (!e.ok() && e.kind != DbError::Kind::Cancelled)
            Dialogs::warning(errorText(e), m_parentWidget);
    }
    // A duplicate that the data module answered itself has already been dealt with, and so has
    // a row deleted by another user whose typing the clerk dropped.
    m_leftGoneRow = e.kind == DbError::Kind::RowGone && !m_registro->isEditing();
    return e.ok() || !m_registro->isEditing();
}

bool EmployeeRecord::discardGone()
{
    if (!GoneRow::pending(*m_registro))
        return false;
    m_registro->cancel();
    return true;
}

bool EmployeeRecord::move(int delta)
{
    m_leftGoneRow = false;
    if (!post())
        return false;
    if (std::exchange(m_leftGoneRow, false) && delta > 0)
        return true;
    const bool moved = delta < 0 ? m_registro->prior() : m_registro->next();
    if (m_registro->isEditing() && !m_registro->isModified())
        m_registro->cancel();
    return moved;
}

bool EmployeeRecord::locate(const QString &numero, const QString &empresa, bool inEdit)
{
    if (!post())
        return false;
    const bool found = m_registro->locate(QStringLiteral("numero;Empresa"), {numero, empresa});
    if (inEdit && m_registro->row() >= 0 && !edit())
        m_registro->cancel();
    return found;
}

bool EmployeeRecord::Filtra(QString *status)
{
    const WorkingContext &ctx = context();
    const EmployeeFilter f = buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade);
    // A row whose post was refused keeps its typing: the list stays as it is.
    if (!post())
        return false;
    if (const DbError e = m_registro->setFilter(f.condition, f.values); !e.ok()) {
        Dialogs::warning(e.message);
        return false;
    }
    if (!m_registro->isOpen()) {
        if (const DbError e = m_registro->open(); !e.ok()) {
            Dialogs::warning(e.message);
            return false;
        }
    }
    m_registro->locate(QStringLiteral("numero;Empresa"), {ctx.MatriculaAtual, ctx.EmpresaAtual});
    if (status)
        *status = f.statusText;
    return true;
}
