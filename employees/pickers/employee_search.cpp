#include "employees/pickers/employee_search.h"

#include "core/context/working_context.h"
#include "employees/pickers/query_list.h"
#include "employees/pickers/search_sql.h"
#include "employees/pickers/search_text.h"
#include "platform/desktop/enter_navigation.h"
#include "ui_employee_search.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TForm35::TForm35(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm35>())
    , m_list(new QueryList({{QStringLiteral("numero"), QStringLiteral("Registro")},
                            {QStringLiteral("funcionario"), QStringLiteral("Nome")},
                            {QStringLiteral("empresa"), QStringLiteral("Empresa")},
                            {QStringLiteral("identidade"), QStringLiteral("Identidade")},
                            {QStringLiteral("cic"), QStringLiteral("CPF")},
                            {QStringLiteral("codigofunci"), QStringLiteral("cód. FM")},
                            {QStringLiteral("chapa"), QStringLiteral("Chapa")},
                            {QStringLiteral("ri"), QStringLiteral("RI")},
                            {QStringLiteral("CodigoRef"), QStringLiteral("Cód. Ref.")}},
                           this))
{
    ui->setupUi(this);
    EnterNavigation::install(this);
    Buscar = ui->Buscar;
    Grade = ui->Grade;
    m_list->mostraEm(Grade);
    TipoBusca = new QButtonGroup(this);
    // A button's place here is its id and also the mode given to SearchSql::search, so the order
    // must match the conditions there: TipoBusca3 searches CIC.
    const QList<QRadioButton *> modes{ui->TipoBusca0, ui->TipoBusca1, ui->TipoBusca2, ui->TipoBusca3,
                                      ui->TipoBusca4, ui->TipoBusca5, ui->TipoBusca6, ui->TipoBusca7};
    for (int i = 0; i < modes.size(); ++i)
        TipoBusca->addButton(modes[i], i);
    QPushButton *todos = ui->Todos;
    QPushButton *fecha = ui->Fecha;

    connect(Buscar, &QLineEdit::textChanged, this, &TForm35::Busca);
    connect(todos, &QPushButton::clicked, this, &TForm35::Todos);
    connect(fecha, &QPushButton::clicked, this, &TForm35::Fecha);
    connect(Grade, &QTableView::doubleClicked, this, &TForm35::Fecha);
    Todos();
    Buscar->setFocus();
}

TForm35::~TForm35() = default;

std::function<void(const QString &, const QString &)> &TForm35::localiza()
{
    // One function object shared by all windows of this class. It is created on first use, can be
    // assigned through the returned reference before a window exists, and is empty until then.
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

void TForm35::Todos()
{
    // Mode -1 adds no WHERE, so there is no placeholder and no value to bind.
    m_list->fill(SearchSql::search(-1));
    if (m_list->rows() > 0)
        Grade->selectRow(0);
}

void TForm35::Busca()
{
    if (!SearchText::accept(Buscar, QStringLiteral("Buscar"), this))
        return;
    // The field is read from the buttons at each change of the text.
    m_list->fill(SearchSql::search(TipoBusca->checkedId()), SearchSql::searchValues(Buscar->text()));
    if (m_list->rows() > 0)
        Grade->selectRow(0);
}

void TForm35::Fecha()
{
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : (m_list->rows() > 0 ? 0 : -1);
    // With an empty list the context and the main window stay as they were, yet the dialog is
    // still accepted.
    if (row >= 0) {
        WorkingContext &ctx = context();
        ctx.MatriculaAtual = m_list->value(row, QStringLiteral("numero")).toString();
        ctx.EmpresaAtual = m_list->value(row, QStringLiteral("empresa")).toString();
        // The context is already up to date when the function runs. The test is needed because
        // calling an empty std::function throws.
        if (localiza())
            localiza()(ctx.MatriculaAtual, ctx.EmpresaAtual);
    }
    accept();
}
