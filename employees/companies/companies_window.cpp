#include "companies/companies_window.h"

#include "base/dialogs.h"
#include "commands/command_registry.h"
#include "cascade/key_cascade.h"
#include "companies/head_office_window.h"
#include "companies/logo_field.h"
#include "context/working_context.h"
#include "data/data_module.h"
#include "dataset/dataset.h"
#include "dataset/dataset_binder.h"
#include "dataset/dataset_model.h"
#include "desktop/enter_navigation.h"
#include "registers/rename_post.h"
#include "widgets/check_sn.h"
#include "widgets/choice_combo.h"
#include "widgets/money_edit.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

enum class Kind { Text, State, Integer, Percent, Flag };

struct FieldDef {
    const char *label;
    const char *field;
    int width;
    Kind kind;
    int group; // 0 company data, 1 contract representative, 2 company settings
};

constexpr FieldDef companyFields[] = {
    {"Razão Social", "NomeEmpresa", 50, Kind::Text, 0},
    {"Endereco", "EnderecoEmpresa", 50, Kind::Text, 0},
    {"Cidade", "CidadeEmpresa", 30, Kind::Text, 0},
    {"Bairro", "BairroEmpresa", 30, Kind::Text, 0},
    {"Estado", "EstadoEmpresa", 2, Kind::State, 0},
    {"CEP", "CEP", 9, Kind::Text, 0},
    {"Telefone", "Telefone", 16, Kind::Text, 0},
    {"FAX", "FAX", 20, Kind::Text, 0},
    {"CNPJ", "CNPJEmpresa", 18, Kind::Text, 0},
    {"Gerência", "Gerencia", 50, Kind::Text, 0},
    {"CNAE", "Cnae", 10, Kind::Text, 0},
    {"Cód. Município", "CodMunicipio", 4, Kind::Text, 0},
    {"Cód. UF", "CodUF", 3, Kind::Text, 0},
    {"Espécie de estabelecimento (informação para carteira de trabalho)", "Especie", 50, Kind::Text, 0},
    {"Nome", "NomeRepresentante", 50, Kind::Text, 1},
    {"CPF", "CPFrepresentante", 14, Kind::Text, 1},
    {"Cargo", "CargoRepresentante", 50, Kind::Text, 1},
    {"Sequência", "NumeroSeqM", 0, Kind::Integer, 2},
    {"Sequência automática para a matrícula ?", "SequenciaM", 1, Kind::Flag, 2},
    {"Dia fecha folha", "DiaFecha", 0, Kind::Integer, 2},
    {"Percentual Hora Extra", "PercHoraExtra", 0, Kind::Percent, 2},
    {"Prazo deslig após ASO", "PrazoASO", 0, Kind::Integer, 2},
    {"Alias sistema de cursos", "aliascursos", 30, Kind::Text, 2},
    {"Cabecalho", "cabecalho", 50, Kind::Text, 2},
};

Dataset &empresas()
{
    return *DM().TblEmpresas;
}

} // namespace

TForm24::TForm24(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm24"));
    setWindowTitle(QStringLiteral("Cadastramento de Empresas do Grupo (filiais)"));
    if (!empresas().isOpen())
        empresas().open();

    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    m_companies = new QTableView(this);
    m_companies->setObjectName(QStringLiteral("companies"));
    m_companyModel = new DatasetModel(&empresas(), this);
    m_companyModel->setColumns({QStringLiteral("NomeEmpresa")}, {QStringLiteral("Empresa")});
    m_companyModel->setReadOnly(true);
    m_companies->setModel(m_companyModel);
    m_companyModel->attachView(m_companies);
    m_companies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_companies->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_companies->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(m_companies, 2);
    left->addWidget(new QLabel(QStringLiteral("Empregados"), this));
    m_employeeQuery = new Dataset(empresas().connectionName(), this);
    m_employeeQuery->setSql(QStringLiteral(
        "Select Numero, Empresa, Funcionario From Registro where (Empresa = :vEmpresa) order by funcionario"));
    m_employees = new QTableView(this);
    m_employees->setObjectName(QStringLiteral("employees"));
    m_employeeModel = new DatasetModel(m_employeeQuery, this);
    m_employeeModel->setColumns({QStringLiteral("Numero"), QStringLiteral("Funcionario")},
                                {QStringLiteral("Matrícula"), QStringLiteral("Nome")});
    m_employeeModel->setReadOnly(true);
    m_employees->setModel(m_employeeModel);
    m_employees->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_employees->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(m_employees, 3);
    layout->addLayout(left, 1);

    m_binder = new DatasetBinder(&empresas(), this);
    auto *right = new QVBoxLayout;
    QFormLayout *forms[3] = {new QFormLayout, new QFormLayout, new QFormLayout};
    for (const FieldDef &def : companyFields) {
        const QString field = QString::fromLatin1(def.field);
        const QString label = QString::fromUtf8(def.label);
        QWidget *editor = nullptr;
        switch (def.kind) {
        case Kind::Text: {
            auto *edit = new QLineEdit(this);
            edit->setMaxLength(def.width);
            edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * (qMin(def.width, 50) + 2) + 12);
            m_binder->bind(edit, field);
            editor = edit;
            break;
        }
        case Kind::State: {
            auto *combo = new ChoiceCombo(this);
            combo->fillFromQuery(QStringLiteral("SELECT UF FROM estados ORDER BY UF"));
            m_binder->bind(combo, field);
            editor = combo;
            break;
        }
        case Kind::Integer:
        case Kind::Percent: {
            auto *edit = new MoneyEdit(this);
            edit->setDecimals(def.kind == Kind::Integer ? 0 : 2);
            edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * 14);
            m_binder->bind(edit, field);
            editor = edit;
            break;
        }
        case Kind::Flag: {
            auto *check = new CheckSN(label, this);
            m_binder->bind(check, field);
            editor = check;
            break;
        }
        }
        editor->setObjectName(field);
        m_editors << editor;
        if (def.kind == Kind::Flag)
            forms[def.group]->addRow(editor);
        else
            forms[def.group]->addRow(label, editor);
    }
    right->addLayout(forms[0]);
    auto *representative = new QGroupBox(QStringLiteral("REPRESENTANTE PARA CONTRATOS"), this);
    representative->setLayout(forms[1]);
    right->addWidget(representative);
    auto *settings = new QGroupBox(QStringLiteral("CONFIGURAÇÕES DA EMPRESA"), this);
    settings->setLayout(forms[2]);
    right->addWidget(settings);

    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(new QLabel(QStringLiteral("Logo"), this));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Logo"));
    m_logo->setFixedSize(160, 110);
    m_logo->setFrameShape(QFrame::Box);
    logoRow->addWidget(m_logo);
    auto *logoButtons = new QVBoxLayout;
    auto *insere = new QPushButton(QStringLiteral("Insere logo"), this);
    auto *excluiLogoButton = new QPushButton(QStringLiteral("Exclui logo"), this);
    logoButtons->addWidget(insere);
    logoButtons->addWidget(excluiLogoButton);
    logoButtons->addStretch();
    logoRow->addLayout(logoButtons);
    logoRow->addStretch();
    right->addLayout(logoRow);

    auto *buttons = new QHBoxLayout;
    auto *novaButton = new QPushButton(QStringLiteral("Nova"), this);
    auto *excluiButton = new QPushButton(QStringLiteral("Exclui"), this);
    m_alteraGeral = new QPushButton(QStringLiteral("Altera Geral"), this);
    auto *fechaButton = new QPushButton(QStringLiteral("Fecha"), this);
    buttons->addStretch();
    for (QPushButton *b : {novaButton, excluiButton, m_alteraGeral, fechaButton})
        buttons->addWidget(b);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    right->addLayout(buttons);
    layout->addLayout(right, 2);

    connect(novaButton, &QPushButton::clicked, this, &TForm24::nova);
    connect(excluiButton, &QPushButton::clicked, this, &TForm24::exclui);
    connect(m_alteraGeral, &QPushButton::clicked, this, &TForm24::alteraGeral);
    connect(fechaButton, &QPushButton::clicked, this, &TForm24::fecha);
    connect(insere, &QPushButton::clicked, this, &TForm24::insereLogo);
    connect(excluiLogoButton, &QPushButton::clicked, this, &TForm24::excluiLogo);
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

void TForm24::verifica()
{
    m_employeeQuery->close();
    m_employeeQuery->setParam(QStringLiteral("vEmpresa"), empresas().value(QStringLiteral("NomeEmpresa")));
    // A list that cannot be read stays empty.
    m_employeeQuery->open();
}

void TForm24::showLogo()
{
    Logos::show(m_logo, empresas().value(QStringLiteral("Logo")).toByteArray());
}

void TForm24::nomeEntered()
{
    // The name before any change is the stored name of the selected company.
    if (!empresas().isEditing())
        m_nomeAntigo = empresas().value(QStringLiteral("NomeEmpresa")).toString();
}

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
            if (DM().TblRegistro && DM().TblRegistro->isOpen())
                DM().TblRegistro->refresh();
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

void TForm24::alteraGeral()
{
    m_binder->submit();
    if (empresas().isEditing() && !DM().grava(empresas(), this).ok() && empresas().isEditing())
        return;
    const DbError e = Cascade::AlteraGeral(empresas().value(QStringLiteral("NomeEmpresa")).toString());
    if (!e.ok())
        Dialogs::error(e.message, this);
    verifica();
}

void TForm24::fecha()
{
    close();
}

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
