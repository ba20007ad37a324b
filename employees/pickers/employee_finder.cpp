#include "pickers/employee_finder.h"

#include "base/clock.h"
#include "context/working_context.h"
#include "database/connection.h"
#include "pickers/query_list.h"
#include "pickers/search_sql.h"
#include "rules/status_code.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QButtonGroup *radioGroup(QGroupBox *box, const QStringList &items, int columns, int checked)
{
    auto *grid = new QGridLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    group->button(checked)->setChecked(true);
    return group;
}

QStringList column(const QString &sql)
{
    QStringList out;
    QSqlQuery q(Connection::main());
    if (q.exec(sql))
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                out << q.value(0).toString();
    return out;
}

} // namespace

TForm61::TForm61(QWidget *parent)
    : QDialog(parent)
    , m_list(new QueryList({{QStringLiteral("numero"), QStringLiteral("Registro")},
                            {QStringLiteral("funcionario"), QStringLiteral("Nome")},
                            {QStringLiteral("admissao"), QStringLiteral("Dt Admissão")},
                            {QStringLiteral("Sit"), QStringLiteral("Sit")},
                            {QStringLiteral("cargo"), QStringLiteral("Cargo")},
                            {QStringLiteral("lotacao"), QStringLiteral("Lotação")},
                            {QStringLiteral("Telefone"), QStringLiteral("Telefone")},
                            {QStringLiteral("RI"), QStringLiteral("Reg Ident")},
                            {QStringLiteral("Identidade"), QStringLiteral("RG")},
                            {QStringLiteral("CartTrabalho"), QStringLiteral("CartTrab")},
                            {QStringLiteral("SerieTrabalho"), QStringLiteral("Série")},
                            {QStringLiteral("cic"), QStringLiteral("CPF")},
                            {QStringLiteral("PIS"), QStringLiteral("PIS")},
                            {QStringLiteral("Empresa"), QStringLiteral("Empresa")}},
                           this))
{
    setWindowTitle(QStringLiteral("Empregados cadastrados"));
    m_list->computed = [](const QVariantMap &row, const QString &) -> QVariant {
        StatusInput in;
        in.DtDesligamento = row.value(QStringLiteral("dtdesligamento")).toDate();
        in.ConsideraExp = row.value(QStringLiteral("consideraexp")).toString();
        in.DataDe = row.value(QStringLiteral("datade")).toDate();
        in.DataAte = row.value(QStringLiteral("dataate")).toDate();
        in.AvisoDe = row.value(QStringLiteral("avisode")).toDate();
        in.AvisoAte = row.value(QStringLiteral("avisoate")).toDate();
        return situacaoEmpregado(in, Clock::today());
    };

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *status = new QGroupBox(QStringLiteral("Filtro empregados"), this);
    FiltroEmpregados = radioGroup(status, {QStringLiteral("Total"), QStringLiteral("Ativos"),
                                           QStringLiteral("Aviso prévio"), QStringLiteral("Desligados")},
                                  2, 1);
    top->addWidget(status);
    auto *order = new QGroupBox(QStringLiteral("Ordenação"), this);
    Ordenacao = radioGroup(order, SearchSql::finderOrders(), 4, 0);
    top->addWidget(order);
    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    Empresa = new QComboBox(this);
    Empresa->addItem(QStringLiteral("Todas as empresas"));
    Empresa->addItems(column(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    boxes->addWidget(Empresa, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Lotação: Unidade / setor da empresa"), this), 1, 0);
    Unidade = new QComboBox(this);
    Unidade->addItem(QStringLiteral("Todas as unidades da empresa"));
    Unidade->addItems(column(QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade")));
    boxes->addWidget(Unidade, 1, 1);
    top->addLayout(boxes, 1);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    Grade = new QTableView(this);
    Grade->setModel(m_list);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(Grade, 1);
    auto *side = new QVBoxLayout;
    Foto = new QLabel(this);
    Foto->setFixedSize(92, 116);
    Foto->setScaledContents(true);
    Foto->setFrameShape(QFrame::Box);
    side->addWidget(Foto);
    auto *legenda = new QLabel(QStringLiteral("Legenda (Sit):\nD - Desligado\nA - Aviso prévio\nC - contrato\n"
                                              "E - experiência\n99 - qt dias"),
                               this);
    side->addWidget(legenda);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    const auto nav = [this, buttons](const QString &text, std::function<int(int, int)> to) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, to] {
            if (m_list->rows() == 0)
                return;
            const int now = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : 0;
            Grade->selectRow(qBound(0, to(now, m_list->rows()), m_list->rows() - 1));
        });
    };
    nav(QStringLiteral("|<"), [](int, int) { return 0; });
    nav(QStringLiteral("<"), [](int r, int) { return r - 1; });
    nav(QStringLiteral(">"), [](int r, int) { return r + 1; });
    nav(QStringLiteral(">|"), [](int, int n) { return n - 1; });
    buttons->addStretch();
    auto *filtra = new QPushButton(QStringLiteral("Filtra e fecha"), this);
    auto *fecha = new QPushButton(QStringLiteral("Fecha"), this);
    filtra->setAutoDefault(false);
    fecha->setAutoDefault(false);
    buttons->addWidget(filtra);
    buttons->addWidget(fecha);
    layout->addLayout(buttons);
    resize(980, 560);

    connect(FiltroEmpregados, &QButtonGroup::idClicked, this, &TForm61::Lista);
    connect(Ordenacao, &QButtonGroup::idClicked, this, &TForm61::Lista);
    connect(Empresa, qOverload<int>(&QComboBox::activated), this, &TForm61::Lista);
    connect(Unidade, qOverload<int>(&QComboBox::activated), this, &TForm61::Lista);
    connect(Grade, &QTableView::doubleClicked, this, &TForm61::FiltraEFecha);
    connect(filtra, &QPushButton::clicked, this, &TForm61::FiltraEFecha);
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TForm61::mostraFoto);
    Lista();
}

void TForm61::Lista()
{
    const bool byCompany = !Empresa->currentText().startsWith(QLatin1String("Todas"));
    const bool byUnit = !Unidade->currentText().startsWith(QLatin1String("Todas"));
    QVariantMap values;
    if (byCompany)
        values.insert(QStringLiteral("vEmpresa"), Empresa->currentText());
    if (byUnit)
        values.insert(QStringLiteral("vLotacao"), Unidade->currentText());
    m_list->fill(SearchSql::finder(FiltroEmpregados->checkedId(), byCompany, byUnit, Ordenacao->checkedId()), values);
    if (m_list->rows() > 0)
        Grade->selectRow(0);
    mostraFoto();
}

void TForm61::mostraFoto()
{
    Foto->clear();
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : -1;
    const QVariant id = m_list->value(row, QStringLiteral("id"));
    if (id.isNull())
        return;
    QSqlQuery q(Connection::main());
    q.prepare(QStringLiteral("SELECT Fotografia FROM registro WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), id);
    QPixmap pix;
    if (q.exec() && q.next() && pix.loadFromData(q.value(0).toByteArray()))
        Foto->setPixmap(pix);
}

void TForm61::FiltraEFecha()
{
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : -1;
    WorkingContext &ctx = context();
    ctx.MatriculaAtual = m_list->value(row, QStringLiteral("numero")).toString();
    ctx.EmpresaAtual = m_list->value(row, QStringLiteral("Empresa")).toString();
    ctx.ModoFiltro = FiltroEmpregados->checkedId() + 1;
    ctx.FiltroEmpresa = Empresa->currentText().startsWith(QLatin1String("Todas")) ? QStringLiteral("Todas")
                                                                                : Empresa->currentText();
    ctx.FiltroUnidade = Unidade->currentText().startsWith(QLatin1String("Todas")) ? QStringLiteral("Todas")
                                                                                : Unidade->currentText();
    accept();
}
