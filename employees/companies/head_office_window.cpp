#include "employees/companies/head_office_window.h"

#include "core/data/data_module.h"
#include "employees/companies/logo_field.h"
#include "platform/base/dialogs.h"
#include "platform/base/must_hold.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/reads_together.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/text/text_room.h"
#include "ui_head_office_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>

#include <memory>

namespace {

struct FieldDef {
    const char *field; // the column, and the name of its edit in the layout
    int width;
};

// The head office's identity, in the order of the window.
constexpr FieldDef headOfficeFields[] = {
    {"Empresa", 50}, {"Endereco", 50}, {"Cidade", 30}, {"Bairro", 30},   {"Estado", 2},        {"CEP", 9},
    {"Telefone", 16}, {"CNPJ", 18},    {"Gerencia", 50}, {"Cnae", 10}, {"CodMunicipio", 4}, {"CodUF", 3},
};

Dataset &titular()
{
    return *DM().TblTitular;
}

} // namespace

// Enter moves to the next control (`TForm18.FormKeyPress`).
TForm18::TForm18(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TForm18>())
{
    m_ui->setupUi(this);
    // The row another clerk may have changed and its logo: read in one round trip when the window
    // first shows.
    m_opening = std::make_unique<ReadsTogether>();
    if (const DbError e = titular().openFresh(); !e.ok())
        Dialogs::warning(e.message, this);
    titular().askAhead();
    m_binder = new DatasetBinder(&titular(), this);
    for (const FieldDef &def : headOfficeFields) {
        const QString field = QString::fromLatin1(def.field);
        QWidget *editor = findChild<QWidget *>(field);
        mustHold(editor, "a head office field without its editor in the form");
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A free-text state with an empty list, as the clerks always had it.
            TextRoom::limit(combo, def.width);
            m_binder->bind(combo, field, "currentText");
        } else {
            m_binder->bind(editor, field);
        }
        m_editors << editor;
    }
    m_logo = m_ui->Logo;
    // "Insere logo" (`TForm18.sButton1Click`), "Exclui logo" (`TForm18.sButton2Click`), "Fecha" (`TForm18.sButton3Click`).
    connect(m_ui->sButton1, &QPushButton::clicked, this, &TForm18::insereLogo);
    connect(m_ui->sButton2, &QPushButton::clicked, this, &TForm18::excluiLogo);
    connect(m_ui->sButton3, &QPushButton::clicked, this, &TForm18::fecha);
    EnterNavigation::install(this);
}

TForm18::~TForm18() = default;

QWidget *TForm18::editor(const QString &field) const
{
    for (QWidget *w : m_editors) {
        if (w->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

// Opening the window (`TForm18.FormShow`).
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
    m_opening.reset();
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

// Closing the window (`TForm18.FormClose`).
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
    // An empty name is stored as NULL; looking it up must find that row too, or every closing
    // would add one more nameless company.
    Statement exists(name.isEmpty()
                         ? QStringLiteral("SELECT COUNT(*) FROM empresas WHERE NomeEmpresa IS NULL OR NomeEmpresa = ''")
                         : QStringLiteral("SELECT COUNT(*) FROM empresas WHERE NomeEmpresa = :nome"),
                     head.connectionName());
    if (!name.isEmpty())
        exists.bind(QStringLiteral("nome"), name);
    if (!exists.exec().ok() || !exists.next()) {
        Dialogs::error(QStringLiteral("Não foi possível consultar as empresas do grupo."), parent);
        return false;
    }
    if (exists.value(0).toInt() > 0)
        return true;

    Dialogs::information(QStringLiteral("Empresa filial como este nome não cadastrada\n"
                                        "Será incluída no cadastro como filial"),
                         parent);
    Dataset &companies = *DM().TblEmpresas;
    if (!companies.isOpen()) {
        if (const DbError e = companies.open(); !e.ok()) {
            Dialogs::warning(e.message, parent);
            return false;
        }
    }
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
        // Another clerk closing his head office window at the same moment stored it first: the
        // branch is there, as this one wanted.
        if (e.isDuplicate())
            return true;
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
    int rows = 0;
    if (!Statement::run(QStringLiteral("DELETE FROM acessos WHERE Data < :vData"), {{QStringLiteral("vData"), keepFrom}}, &rows)
             .ok())
        return -1;
    ChangeNotices::instance().announce(mainConnection(), QStringLiteral("acessos"), Dataset::UpdateKind::Delete);
    return rows;
}

void abreTForm18(QWidget *parent)
{
    auto window = std::make_unique<TForm18>(parent);
    window->exec();
}

} // namespace HeadOffice
