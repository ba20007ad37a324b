#include "employees/companies/companies_window.h"

#include "platform/dataset/statements/reads_together.h"
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/item_lists.h"
#include "employees/cascade/key_cascade.h"
#include "employees/companies/head_office_window.h"
#include "employees/companies/logo_field.h"
#include "employees/registers/calculator.h"
#include "employees/registers/rename_post.h"
#include "platform/base/dialogs.h"
#include "platform/base/must_hold.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/reads_together.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/dataset/views/dataset_model.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/editors/money_edit.h"
#include "ui_companies_window.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <memory>

namespace {

// The company's data, each edited by the control of the same name in the layout.
constexpr const char *companyFields[] = {
    "NomeEmpresa", "EnderecoEmpresa", "CidadeEmpresa", "BairroEmpresa", "EstadoEmpresa", "CEP", "Telefone", "FAX",
    "CNPJEmpresa", "Gerencia", "Cnae", "CodMunicipio", "CodUF", "Especie", "NomeRepresentante", "CPFrepresentante",
    "CargoRepresentante", "NumeroSeqM", "SequenciaM", "DiaFecha", "PercHoraExtra", "PrazoASO", "aliascursos", "cabecalho",
};

const QString StatesSql = QStringLiteral("SELECT UF FROM estados ORDER BY UF");

Dataset &empresas()
{
    return *DM().TblEmpresas;
}

} // namespace

// Enter moves to the next control (`TForm24.FormKeyPress`).
TForm24::TForm24(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TForm24>())
{
    m_ui->setupUi(this);
    // The companies another clerk may have changed, the states, the employees of the company shown:
    // asked together, read in one round trip when the window first shows.
    m_opening = std::make_unique<ReadsTogether>();
    const QVariant shown = empresas().valueAsStands(QStringLiteral("NomeEmpresa"));
    if (const DbError e = empresas().openFresh(); !e.ok())
        Dialogs::warning(e.message, this);
    empresas().askAhead();
    m_opening->ask(StatesSql, {}, {QStringLiteral("estados")});
    m_employeeQuery = new Dataset(empresas().connectionName(), this);
    m_employeeQuery->setSql(QStringLiteral(
        "Select Numero, Empresa, Funcionario From Registro where (Empresa = :vEmpresa) order by funcionario"));
    if (shown.isValid()) {
        m_employeeQuery->setParam(QStringLiteral("vEmpresa"), shown);
        m_employeeQuery->askAhead();
    }

    m_companies = m_ui->companies;
    m_companyModel = new DatasetModel(&empresas(), this);
    m_companyModel->setColumns({QStringLiteral("NomeEmpresa")}, {QStringLiteral("Empresa")});
    m_companyModel->setReadOnly(true);
    m_companies->setModel(m_companyModel);
    m_companies->verticalHeader()->setDefaultSectionSize(m_companies->fontMetrics().height() + 6);
    m_companyModel->attachView(m_companies);
    m_companies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_companies->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_companies->horizontalHeader()->setStretchLastSection(true);

    m_employees = m_ui->employees;
    m_employeeModel = new DatasetModel(m_employeeQuery, this);
    m_employeeModel->setColumns({QStringLiteral("Numero"), QStringLiteral("Funcionario")},
                                {QStringLiteral("Matrícula"), QStringLiteral("Nome")});
    m_employeeModel->setReadOnly(true);
    m_employees->setModel(m_employeeModel);
    m_employees->verticalHeader()->setDefaultSectionSize(m_employees->fontMetrics().height() + 6);
    m_employees->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_employees->horizontalHeader()->setStretchLastSection(true);

    // The automatic-number flag is an "S"/"N" box; the layout holds its place.
    auto *flag = new CheckSN(m_ui->SequenciaM->text(), this);
    flag->setObjectName(QStringLiteral("SequenciaM"));
    delete m_ui->settingsForm->replaceWidget(m_ui->SequenciaM, flag);
    delete m_ui->SequenciaM;
    m_ui->SequenciaM = nullptr;
    // A widget made here joins the focus chain last: Tab and Enter reach it in the place it shows.
    QWidget::setTabOrder(m_ui->NumeroSeqM, flag);
    QWidget::setTabOrder(flag, m_ui->DiaFecha);
    m_ui->EstadoEmpresa->setItemProvider(ItemLists::query(StatesSql));

    m_binder = new DatasetBinder(&empresas(), this);
    for (const char *column : companyFields) {
        const QString field = QString::fromLatin1(column);
        QWidget *editor = findChild<QWidget *>(field);
        mustHold(editor, "a company field without its editor in the form");
        if (auto *number = qobject_cast<MoneyEdit *>(editor))
            number->setDecimals(field == QLatin1String("PercHoraExtra") ? 2 : 0);
        m_binder->bind(editor, field);
        m_editors << editor;
    }
    CalculatorButton::attach(m_ui->PercHoraExtra);
    m_logo = m_ui->Logo;
    m_alteraGeral = m_ui->Button1;

    // "Nova" (`TForm24.sButton1Click`), "Exclui" (`TForm24.sButton2Click`), "Altera Geral" (`TForm24.Button1Click`),
    // "Fecha" (`TForm24.sButton5Click`), "Insere logo" (`TForm24.sButton6Click`), "Exclui logo" (`TForm24.sButton7Click`).
    connect(m_ui->sButton1, &QPushButton::clicked, this, &TForm24::nova);
    connect(m_ui->sButton2, &QPushButton::clicked, this, &TForm24::exclui);
    connect(m_alteraGeral, &QPushButton::clicked, this, &TForm24::alteraGeral);
    connect(m_ui->sButton5, &QPushButton::clicked, this, &TForm24::fecha);
    connect(m_ui->sButton6, &QPushButton::clicked, this, &TForm24::insereLogo);
    connect(m_ui->sButton7, &QPushButton::clicked, this, &TForm24::excluiLogo);
    // Whatever moves the selection (keys, mouse, the program) shows that company's employees.
    connect(&empresas(), &Dataset::currentChanged, this, [this] {
        if (!m_busy) {
            nomeEntered();
            verifica();
            showLogo();
        }
    });
    connect(&empresas(), &Dataset::stateChanged, this, [this] {
        if (!m_busy)
            nomeEntered();
    });
    connect(&empresas(), &Dataset::fieldChanged, this, [this](int index) {
        if (empresas().fieldIndex(QStringLiteral("Logo")) == index)
            showLogo();
    });
    if (QWidget *name = editor(QStringLiteral("NomeEmpresa")))
        name->installEventFilter(this);
    EnterNavigation::install(this);
}

TForm24::~TForm24() = default;

QWidget *TForm24::editor(const QString &field) const
{
    for (QWidget *w : m_editors) {
        if (w->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

// Opening the window (`TForm24.FormShow`).
void TForm24::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The choice is made once, on showing: deleting down to one company later does not offer it.
    m_alteraGeral->setVisible(false);
    empresas().first();
    nomeEntered();
    if (empresas().recordCount() == 1)
        m_alteraGeral->setVisible(true);
    verifica();
    showLogo();
    if (QWidget *name = editor(QStringLiteral("NomeEmpresa")))
        name->setFocus();
    m_opening.reset();
}

bool TForm24::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor(QStringLiteral("NomeEmpresa")) && !m_busy
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn)
                nomeEntered();
            else
                nomeLeft();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The employee list (`TForm24.Verifica`).
void TForm24::verifica()
{
    m_employeeQuery->close();
    m_employeeQuery->setParam(QStringLiteral("vEmpresa"), empresas().value(QStringLiteral("NomeEmpresa")));
    // A list that cannot be read stays empty.
    (void)m_employeeQuery->open(); // a list that cannot be read stays empty; the company itself is shown
}

void TForm24::showLogo()
{
    Logos::show(m_logo, empresas().value(QStringLiteral("Logo")).toByteArray());
}

// Entering the name (`TForm24.DBEdit1Enter`).
void TForm24::nomeEntered()
{
    // The name before any change is the stored name of the selected company.
    if (!empresas().isEditing())
        m_nomeAntigo = empresas().value(QStringLiteral("NomeEmpresa")).toString();
}

// Leaving the name (`TForm24.DBEdit1Exit`).
DbError TForm24::nomeLeft()
{
    m_binder->submit();
    const QString novo = empresas().value(QStringLiteral("NomeEmpresa")).toString();
    DbError result;
    if (!m_nomeAntigo.isEmpty() && novo != m_nomeAntigo && empresas().isEditing()) {
        m_busy = true;
        result = Registers::postCarryingRename(empresas(), QStringLiteral("NomeEmpresa"), m_nomeAntigo,
                                               [](const QString &from, const QString &to) {
                                                   return Cascade::MudaGeral(from, to);
                                               },
                                               this);
        if (result.ok()) {
            m_nomeAntigo = novo;
            // The employees now name the new company; their views re-read themselves.
            ChangeNotices::instance().announce(empresas().connectionName(), QStringLiteral("registro"));
        }
        m_busy = false;
        nomeEntered();
    }
    verifica();
    return result;
}

void TForm24::nova()
{
    m_binder->submit();
    if (const DbError e = empresas().insert(); !e.ok()) {
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, this);
        return;
    }
    m_nomeAntigo.clear();
    if (QWidget *name = editor(QStringLiteral("NomeEmpresa")))
        name->setFocus();
}

void TForm24::exclui()
{
    m_binder->submit();
    if (empresas().isEditing() && !DM().grava(empresas(), this).ok() && empresas().isEditing())
        return;
    const QString name = empresas().value(QStringLiteral("NomeEmpresa")).toString();
    if (!Dialogs::confirm(QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(name), this))
        return;
    if (empresas().isEmpty())
        return;
    // Only the company row goes: employees and their rows keep the name.
    if (const DbError e = empresas().remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::error(e.message, this);
    verifica();
}

void TForm24::insereLogo()
{
    m_binder->submit();
    Logos::chooseInto(empresas(), QStringLiteral("Logo"), m_logo, this);
}

void TForm24::excluiLogo()
{
    m_binder->submit();
    if (empresas().isEmpty() && !empresas().isEditing())
        return;
    empresas().setValue(QStringLiteral("Logo"), QVariant());
    showLogo();
}

namespace {

// Employees whose company is not written exactly `nome`: grouped by the bytes of the name too, so
// a name that differs only in letter case (equal for the server's comparison) counts as moving.
DbError employeesMovingTo(const QString &nome, int *moving)
{
    *moving = 0;
    Statement q(QStringLiteral("SELECT Empresa, COUNT(*) FROM registro GROUP BY Empresa, MD5(Empresa)"));
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        if (q.value(0).isNull() || q.value(0).toString() != nome)
            *moving += q.value(1).toInt();
    return {};
}

} // namespace

void TForm24::alteraGeral()
{
    m_binder->submit();
    if (empresas().isEditing() && !DM().grava(empresas(), this).ok() && empresas().isEditing())
        return;
    const QString nome = empresas().value(QStringLiteral("NomeEmpresa")).toString();
    int moving = 0;
    if (const DbError e = employeesMovingTo(nome, &moving); !e.ok()) {
        Dialogs::error(errorText(e), this);
        return;
    }
    // One click rewrites the company of every employee and of all their rows: the clerk sees
    // which company and how many employees first.
    if (!Dialogs::confirm(QStringLiteral("Todos os empregados de todas as empresas, com todos os seus registros, "
                                         "passarão para a empresa \"%1\".\n%2 empregado(s) mudarão de empresa.\n\n"
                                         "Deseja continuar?")
                              .arg(nome)
                              .arg(moving),
                          this, false))
        return;
    const DbError e = Cascade::AlteraGeral(nome);
    if (!e.ok())
        Dialogs::error(e.message, this);
    verifica();
}

void TForm24::fecha()
{
    close();
}

// Closing the window (`TForm24.FormClose`).
void TForm24::reject()
{
    m_binder->submit();
    if (empresas().isEditing()) {
        const QString novo = empresas().value(QStringLiteral("NomeEmpresa")).toString();
        // A name changed without leaving its edit is carried like any other.
        const DbError e = (!m_nomeAntigo.isEmpty() && novo != m_nomeAntigo) ? nomeLeft() : DM().grava(empresas(), this);
        if (!e.ok() && empresas().isEditing())
            return;
    }
    context().EmpresaAtual = empresas().value(QStringLiteral("NomeEmpresa")).toString();
    QDialog::reject();
}

namespace Companies {

void abreTForm24(QWidget *parent)
{
    auto window = std::make_unique<TForm24>(parent);
    window->exec();
}

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm18"), [](QWidget *) { HeadOffice::abreTForm18(); });
    Commands::registerOpener(QStringLiteral("TForm24"), [](QWidget *) { abreTForm24(); });
}

} // namespace Companies
