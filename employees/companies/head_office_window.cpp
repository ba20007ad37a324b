#include "companies/head_office_window.h"

#include "base/dialogs.h"
#include "companies/logo_field.h"
#include "data/data_module.h"
#include "dataset/dataset.h"
#include "dataset/dataset_binder.h"
#include "desktop/enter_navigation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <memory>

namespace {

struct FieldDef {
    const char *label;
    const char *field;
    int width;
};

// The head office's identity, in the order of the window.
constexpr FieldDef headOfficeFields[] = {
    {"Razão Social", "Empresa", 50},  {"Endereco", "Endereco", 50}, {"Cidade", "Cidade", 30},
    {"Bairro", "Bairro", 30},         {"Estado", "Estado", 2},      {"CEP", "CEP", 9},
    {"Telefone", "Telefone", 16},     {"CNPJ", "CNPJ", 18},         {"Responsável", "Gerencia", 50},
    {"CNAE", "Cnae", 10},             {"Cód. Município", "CodMunicipio", 4}, {"Cód. UF", "CodUF", 3},
};

Dataset &titular()
{
    return *DM().TblTitular;
}

} // namespace

TForm18::TForm18(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm18"));
    setWindowTitle(QStringLiteral("Cadastramento da empresa (Matriz)"));
    setStyleSheet(QStringLiteral("QDialog#TForm18 { background: silver; }"));
    if (!titular().isOpen())
        titular().open();

    auto *layout = new QHBoxLayout(this);
    auto *form = new QFormLayout;
    m_binder = new DatasetBinder(&titular(), this);
    for (const FieldDef &def : headOfficeFields) {
        const QString field = QString::fromLatin1(def.field);
        QWidget *editor = nullptr;
        if (field == QLatin1String("Estado")) {
            // A free-text state with an empty list, as the clerks always had it.
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            combo->lineEdit()->setMaxLength(def.width);
            combo->setMaximumWidth(combo->fontMetrics().averageCharWidth() * 8 + 30);
            m_binder->bind(combo, field, "currentText");
            editor = combo;
        } else {
            auto *edit = new QLineEdit(this);
            edit->setMaxLength(def.width);
            edit->setMaximumWidth(edit->fontMetrics().averageCharWidth() * (def.width + 2) + 12);
            m_binder->bind(edit, field);
            editor = edit;
        }
        editor->setObjectName(field);
        m_editors << editor;
        form->addRow(QString::fromUtf8(def.label), editor);
    }
    layout->addLayout(form, 1);

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Logo "), this));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Logo"));
    m_logo->setFixedSize(180, 140);
    m_logo->setFrameShape(QFrame::Box);
    side->addWidget(m_logo);
    auto *insere = new QPushButton(QStringLiteral("Insere logo"), this);
    auto *exclui = new QPushButton(QStringLiteral("Exclui logo"), this);
    auto *fechaButton = new QPushButton(QStringLiteral("Fecha"), this);
    for (QPushButton *b : {insere, exclui, fechaButton}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addStretch();
    layout->addLayout(side);
    connect(insere, &QPushButton::clicked, this, &TForm18::insereLogo);
    connect(exclui, &QPushButton::clicked, this, &TForm18::excluiLogo);
    connect(fechaButton, &QPushButton::clicked, this, &TForm18::fecha);
    EnterNavigation::install(this);
}

QWidget *TForm18::editor(const QString &field) const
{
    for (QWidget *w : m_editors) {
        if (w->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

void TForm18::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Dataset &ds = titular();
    ds.first();
    const DbError e = ds.isEmpty() ? ds.insert() : ds.edit();
    if (!e.ok())
        Dialogs::error(e.message, this);
    m_binder->revert();
    showLogo();
    if (QWidget *name = editor(QStringLiteral("Empresa")))
        name->setFocus();
}

void TForm18::showLogo()
{
    Logos::show(m_logo, titular().value(QStringLiteral("Logo")).toByteArray());
}

void TForm18::insereLogo()
{
    m_binder->submit();
    titular().first();
    Logos::chooseInto(titular(), QStringLiteral("Logo"), m_logo, this);
}

void TForm18::excluiLogo()
{
    m_binder->submit();
    if (titular().isEmpty() && !titular().isEditing())
        return;
    titular().setValue(QStringLiteral("Logo"), QVariant());
    showLogo();
}

void TForm18::fecha()
{
    close();
}

void TForm18::reject()
{
    if (!encerra())
        return;
    QDialog::reject();
}

bool TForm18::encerra()
{
    m_binder->submit();
    Dataset &ds = titular();
    if (ds.isEditing()) {
        const DbError e = DM().grava(ds, this);
        if (!e.ok() && ds.isEditing())
            return false; // the reason was shown; the typing stays for another try
    }
    HeadOffice::ensureBranchRow(this);
    ds.first();
    HeadOffice::purgeAccessLog(ds.value(QStringLiteral("TempoHist")).toDate());
    return true;
}

namespace HeadOffice {

bool ensureBranchRow(QWidget *parent)
{
    Dataset &head = titular();
    head.first();
    if (head.isEmpty())
        return true;
    const QString name = head.value(QStringLiteral("Empresa")).toString();
    QSqlQuery exists(QSqlDatabase::database(head.connectionName()));
    // An empty name is stored as NULL; looking it up must find that row too, or every closing
    // would add one more nameless company.
    exists.prepare(name.isEmpty()
                       ? QStringLiteral("SELECT COUNT(*) FROM empresas WHERE NomeEmpresa IS NULL OR NomeEmpresa = ''")
                       : QStringLiteral("SELECT COUNT(*) FROM empresas WHERE NomeEmpresa = :nome"));
    if (!name.isEmpty())
        exists.bindValue(QStringLiteral(":nome"), name);
    if (!exists.exec() || !exists.next()) {
        Dialogs::error(QStringLiteral("Não foi possível consultar as empresas do grupo."), parent);
        return false;
    }
    if (exists.value(0).toInt() > 0)
        return true;

    Dialogs::information(QStringLiteral("Empresa filial como este nome não cadastrada\n"
                                        "Será incluída no cadastro como filial"),
                         parent);
    Dataset &companies = *DM().TblEmpresas;
    if (!companies.isOpen())
        companies.open();
    if (companies.isEditing() && !DM().grava(companies, parent).ok())
        companies.cancel();
    if (const DbError e = companies.insert(); !e.ok()) {
        Dialogs::error(e.message, parent);
        return false;
    }
    const std::pair<const char *, const char *> copied[] = {
        {"NomeEmpresa", "Empresa"}, {"EnderecoEmpresa", "Endereco"}, {"BairroEmpresa", "Bairro"},
        {"CidadeEmpresa", "Cidade"}, {"EstadoEmpresa", "Estado"},    {"CEP", "CEP"},
        {"Gerencia", "Gerencia"},   {"Telefone", "Telefone"},       {"Logo", "Logo"},
        {"CNPJEmpresa", "CNPJ"},
    };
    for (const auto &[to, from] : copied)
        companies.setValue(QString::fromLatin1(to), head.value(QString::fromLatin1(from)));
    const DbError e = companies.post();
    if (!e.ok()) {
        companies.cancel();
        if (e.kind != DbError::Kind::Cancelled)
            Dialogs::error(e.message, parent);
        return false;
    }
    return true;
}

int purgeAccessLog(const QDate &keepFrom)
{
    if (!keepFrom.isValid())
        return 0;
    // "Keep the access records from this date on": only older rows go.
    Dataset &remove = *DM().qRemove;
    remove.setSql(QStringLiteral("DELETE FROM acessos WHERE Data < :vData"));
    remove.clearParams();
    remove.setParam(QStringLiteral("vData"), keepFrom);
    int rows = 0;
    if (!remove.execSql(&rows).ok())
        return -1;
    if (DM().TblAcessos && DM().TblAcessos->isOpen())
        DM().TblAcessos->refresh();
    return rows;
}

void abreTForm18(QWidget *parent)
{
    auto window = std::make_unique<TForm18>(parent);
    window->exec();
}

} // namespace HeadOffice
