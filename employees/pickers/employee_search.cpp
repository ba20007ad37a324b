#include "pickers/employee_search.h"

#include "context/working_context.h"
#include "pickers/query_list.h"
#include "pickers/search_sql.h"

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
    setWindowTitle(QStringLiteral("Busca empregado"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Buscar"), this));
    Buscar = new QLineEdit(this);
    top->addWidget(Buscar, 1);
    layout->addLayout(top);

    auto *group = new QGroupBox(QStringLiteral("Tipo de busca"), this);
    auto *row = new QHBoxLayout(group);
    TipoBusca = new QButtonGroup(this);
    const QStringList modes = SearchSql::searchModes();
    for (int i = 0; i < modes.size(); ++i) {
        auto *b = new QRadioButton(modes[i], group);
        TipoBusca->addButton(b, i);
        row->addWidget(b);
    }
    TipoBusca->button(1)->setChecked(true);
    layout->addWidget(group);

    Grade = new QTableView(this);
    Grade->setModel(m_list);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(Grade, 1);

    auto *buttons = new QHBoxLayout;
    auto *todos = new QPushButton(QStringLiteral("Todos"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    todos->setAutoDefault(false);
    fecha->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(todos);
    buttons->addWidget(fecha);
    layout->addLayout(buttons);
    resize(820, 480);

    connect(Buscar, &QLineEdit::textChanged, this, &TForm35::Busca);
    connect(todos, &QPushButton::clicked, this, &TForm35::Todos);
    connect(fecha, &QPushButton::clicked, this, &TForm35::Fecha);
    connect(Grade, &QTableView::doubleClicked, this, &TForm35::Fecha);
    Todos();
    Buscar->setFocus();
}

std::function<void(const QString &, const QString &)> &TForm35::localiza()
{
    static std::function<void(const QString &, const QString &)> f;
    return f;
}

void TForm35::Todos()
{
    m_list->fill(SearchSql::search(-1));
    if (m_list->rows() > 0)
        Grade->selectRow(0);
}

void TForm35::Busca()
{
    m_list->fill(SearchSql::search(TipoBusca->checkedId()), SearchSql::searchValues(Buscar->text()));
    if (m_list->rows() > 0)
        Grade->selectRow(0);
}

void TForm35::Fecha()
{
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : (m_list->rows() > 0 ? 0 : -1);
    if (row >= 0) {
        WorkingContext &ctx = context();
        ctx.MatriculaAtual = m_list->value(row, QStringLiteral("numero")).toString();
        ctx.EmpresaAtual = m_list->value(row, QStringLiteral("empresa")).toString();
        if (localiza())
            localiza()(ctx.MatriculaAtual, ctx.EmpresaAtual);
    }
    accept();
}
