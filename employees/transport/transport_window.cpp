#include "employees/transport/transport_window.h"

#include "core/commands/command_registry.h"
#include "core/data/data_module.h"
#include "employees/registers/calculator.h"
#include "employees/registers/rename_post.h"
#include "employees/transport/voucher_slots.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/reads_together.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_model.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/editors/money_edit.h"
#include "ui_transport_window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>

#include <memory>

namespace {

Dataset &companies()
{
    return *DM().TblTransporte;
}

Dataset &lines()
{
    return *DM().TblLinhas;
}

void showGrid(QTableView *view, Dataset &ds, const QStringList &fields)
{
    auto *model = new DatasetModel(&ds, view);
    model->setColumns(fields, fields);
    model->setReadOnly(true);
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    model->attachView(view);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The name takes the room; the fare needs little.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace

// Enter moves to the next control (`TForm4.FormKeyPress`).
TForm4::TForm4(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TForm4>())
{
    m_ui->setupUi(this);
    // Another clerk may have added, renamed or removed companies, lines and fares since the program
    // read them: they are read again at their first use. A line is stored only under a company
    // that still holds its name. Both are read together, in one round trip.
    const ReadsTogether together;
    for (const DbError &e : {companies().openFresh(), lines().openFresh()}) {
        if (!e.ok())
            Dialogs::warning(e.message, this);
    }
    companies().askAhead();
    lines().askAhead();
    m_companies = m_ui->companies;
    m_lines = m_ui->lines;
    showGrid(m_companies, companies(), {QStringLiteral("Empresa")});
    showGrid(m_lines, lines(), {QStringLiteral("Trajeto"), QStringLiteral("Valor")});
    m_companyBinder = new DatasetBinder(&companies(), this);
    m_companyBinder->bind(m_ui->Empresa, QStringLiteral("Empresa"));
    m_lineBinder = new DatasetBinder(&lines(), this);
    m_lineBinder->bind(m_ui->Trajeto, QStringLiteral("Trajeto"));
    m_ui->Valor->setDecimals(2);
    m_lineBinder->bind(m_ui->Valor, QStringLiteral("Valor"));
    CalculatorButton::attach(m_ui->Valor);
    m_empresa = m_ui->Empresa;
    m_trajeto = m_ui->Trajeto;
    m_valor = m_ui->Valor;

    // "Novo" and "Exclui" of a company (`TForm4.Button1Click`, `TForm4.Button3Click`), "Grava" (`TForm4.Button2Click`),
    // "Fecha" (`TForm4.Button4Click`), "Novo" and "Exclui" of a line (`TForm4.Button5Click`, `TForm4.Button6Click`).
    connect(m_ui->Button1, &QPushButton::clicked, this, &TForm4::novaEmpresa);
    connect(m_ui->Button2, &QPushButton::clicked, this, [this] { grava(); });
    connect(m_ui->Button3, &QPushButton::clicked, this, &TForm4::excluiEmpresa);
    connect(m_ui->Button4, &QPushButton::clicked, this, &TForm4::fecha);
    connect(m_ui->Button5, &QPushButton::clicked, this, &TForm4::novaLinha);
    connect(m_ui->Button6, &QPushButton::clicked, this, &TForm4::excluiLinha);
    connect(&lines(), &Dataset::currentChanged, this, [this] { syncLineName(); });
    connect(&lines(), &Dataset::stateChanged, this, [this] { syncLineName(); });
    connect(&lines(), &Dataset::rowsReset, this, [this] { syncLineName(); });
    syncLineName();
    m_trajeto->installEventFilter(this);
    EnterNavigation::install(this);
}

TForm4::~TForm4() = default;

QWidget *TForm4::editor(const QString &field) const
{
    if (field.compare(QLatin1String("Empresa"), Qt::CaseInsensitive) == 0)
        return m_empresa;
    if (field.compare(QLatin1String("Trajeto"), Qt::CaseInsensitive) == 0)
        return m_trajeto;
    if (field.compare(QLatin1String("Valor"), Qt::CaseInsensitive) == 0)
        return m_valor;
    return nullptr;
}

void TForm4::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_empresa->setFocus();
}

// The first activation (`TForm4.FormActivate`).
bool TForm4::event(QEvent *event)
{
    // The first activation only: coming back from a message box keeps the focus where it was.
    if (event->type() == QEvent::WindowActivate && !m_busy && !m_activated) {
        m_activated = true;
        m_empresa->setFocus();
    }
    return QDialog::event(event);
}

bool TForm4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_trajeto && event->type() == QEvent::FocusOut && !m_busy) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            trajetoLeft();
    }
    return QDialog::eventFilter(watched, event);
}

// Entering the line name (`TForm4.DBEdit2Enter`): the name it had.
void TForm4::syncLineName()
{
    // The name before any change is the stored name of the line the window stands on.
    if (!m_busy && !lines().isEditing())
        m_trajetoAntigo = lines().value(QStringLiteral("Trajeto")).toString();
}

// Leaving the line name (`TForm4.DBEdit2Exit`).
DbError TForm4::trajetoLeft()
{
    m_lineBinder->submit();
    const QString novo = lines().value(QStringLiteral("Trajeto")).toString();
    if (m_trajetoAntigo.isEmpty() || novo == m_trajetoAntigo || !lines().isEditing())
        return DbError::success();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
    const QString empresa = lines().value(QStringLiteral("Empresa")).toString();
    const QString connection = lines().connectionName();
    // The line and the slots that name it change together; a refused line renames nothing.
    const DbError e = Registers::postCarryingRename(
        lines(), QStringLiteral("Trajeto"), m_trajetoAntigo,
        [empresa, connection](const QString &from, const QString &to) {
            QString why;
            if (TransportLines::carryRename(QSqlDatabase::database(connection), empresa, from, to, &why))
                return DbError::success();
            return DbError::make(DbError::Kind::Database, why);
        },
        this);
    m_busy = false;
    QApplication::restoreOverrideCursor();
    syncLineName();
    if (e.ok())
        ChangeNotices::instance().announce(lines().connectionName(), QStringLiteral("registro"));
    return e;
}

void TForm4::novaEmpresa()
{
    m_companyBinder->submit();
    if (const DbError e = companies().insert(); !e.ok()) {
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    m_empresa->setFocus();
}

void TForm4::novaLinha()
{
    m_lineBinder->submit();
    if (companies().isEditing() && !DM().grava(companies(), this).ok() && companies().isEditing())
        return;
    if (const DbError e = lines().insert(); !e.ok()) {
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    lines().setValue(QStringLiteral("Empresa"), companies().value(QStringLiteral("Empresa")));
    m_trajeto->setFocus();
}

DbError TForm4::grava()
{
    m_lineBinder->submit();
    m_companyBinder->submit();
    if (lines().isEditing()) {
        const QString novo = lines().value(QStringLiteral("Trajeto")).toString();
        const DbError e = (!m_trajetoAntigo.isEmpty() && novo != m_trajetoAntigo) ? trajetoLeft()
                                                                                    : DM().grava(lines(), this);
        if (!e.ok() && lines().isEditing())
            return e;
    }
    if (companies().isEditing()) {
        const DbError e = DM().grava(companies(), this);
        if (!e.ok() && companies().isEditing())
            return e;
    }
    return DbError::success();
}

void TForm4::excluiEmpresa()
{
    m_companyBinder->submit();
    const QString name = companies().value(QStringLiteral("Empresa")).toString();
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(name), this))
        return;
    if (companies().isEmpty() && !companies().isEditing())
        return;
    // The company row only: its lines and the slots that name it stay.
    if (const DbError e = companies().remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::error(e.message, this);
}

void TForm4::excluiLinha()
{
    m_lineBinder->submit();
    const QString name = lines().value(QStringLiteral("Trajeto")).toString();
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(name), this))
        return;
    if (lines().isEmpty() && !lines().isEditing())
        return;
    if (const DbError e = lines().remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::error(e.message, this);
}

void TForm4::fecha()
{
    close();
}

// "Fecha", Esc and the title bar end here alike: what was typed is saved first, and a refused row
// keeps the window open on it.
void TForm4::reject()
{
    if (!grava().ok())
        return;
    QDialog::reject();
}

// Closing the window (`TForm4.FormClose`).
void TForm4::done(int result)
{
    // Closing in any way: the fares stored in the lines reach every slot that uses them.
    if (!m_closing) {
        m_closing = true;
        pushFares();
    }
    QDialog::done(result);
}

void TForm4::pushFares()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why;
    const bool ok = TransportLines::pushFares(QSqlDatabase::database(lines().connectionName()), &why,
                                              &m_pushStatements);
    ChangeNotices::instance().announce(lines().connectionName(), QStringLiteral("registro"));
    QApplication::restoreOverrideCursor();
    if (!ok)
        Dialogs::error(QStringLiteral("Os valores das linhas não foram levados aos empregados: %1").arg(why), this);
}

namespace Transport {

void abreTForm4(QWidget *parent)
{
    auto window = std::make_unique<TForm4>(parent);
    window->exec();
}

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm4"), [](QWidget *) { abreTForm4(); });
}

} // namespace Transport
