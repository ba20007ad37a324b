/*
 * Lists employees by status, company and unit, shows the photo of the highlighted one, and hands
 * the choice to the shared working context. A click on a radio button or a new combo box entry
 * runs Lista, which builds the statement afresh from the state of the controls; a change of row
 * runs mostraFoto. The context stays untouched until FiltraEFecha copies the current row and the
 * filter into it and accepts the dialog.
 */
#include "employees/pickers/employee_finder.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "employees/pickers/query_list.h"
#include "employees/pickers/search_sql.h"
#include "employees/rules/status_code.h"
#include "platform/base/clock.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "ui_employee_finder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Returns the first field of each row of the statement. Null and empty values are left out, so a
// blank record adds no empty entry to a combo box.
QStringList column(const QString &sql)
{
    QStringList out;
    Statement q(sql);
    // An unreadable list offers nothing to choose; the search itself still works.
    if (q.exec().ok())
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                out << q.value(0).toString();
    return out;
}

} // namespace

TForm61::TForm61(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm61>())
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
    // QueryList calls this for a shown column that the statement did not return. Here that is just
    // "Sit", so the field name is ignored. The keys are in lower case because fill stores them so:
    // DtDesligamento is found as "dtdesligamento". It must be set before the first Lista, or the
    // column would stay blank.
    m_list->computed = [](const QVariantMap &row, const QString &) -> QVariant {
        StatusInput in;
        in.DtDesligamento = row.value(QStringLiteral("dtdesligamento")).toDate();
        in.ConsideraExp = row.value(QStringLiteral("consideraexp")).toString();
        in.DataDe = row.value(QStringLiteral("datade")).toDate();
        in.DataAte = row.value(QStringLiteral("dataate")).toDate();
        in.AvisoDe = row.value(QStringLiteral("avisode")).toDate();
        in.AvisoAte = row.value(QStringLiteral("avisoate")).toDate();
        // The code depends on today's date as well as on the record, so it is worked out at each
        // fill.
        return situacaoEmpregado(in, Clock::today());
    };

    ui->setupUi(this);
    EnterNavigation::install(this);
    FiltroEmpregados = new QButtonGroup(this);
    // A button's place in this list becomes its id, which Lista passes to SearchSql::finder as the
    // status. Filtro3 gets id 3 and so selects the employees with a DtDesligamento. Reordering the
    // list would change what each button finds.
    const QList<QRadioButton *> status{ui->Filtro0, ui->Filtro1, ui->Filtro2, ui->Filtro3};
    for (int i = 0; i < status.size(); ++i)
        FiltroEmpregados->addButton(status[i], i);
    Ordenacao = new QButtonGroup(this);
    // The ids here index the ORDER BY table in SearchSql::finder: Ordem2 gets id 2 and sorts by
    // CIC.
    const QList<QRadioButton *> orders{ui->Ordem0, ui->Ordem1, ui->Ordem2, ui->Ordem3, ui->Ordem4, ui->Ordem5, ui->Ordem6};
    for (int i = 0; i < orders.size(); ++i)
        Ordenacao->addButton(orders[i], i);
    Empresa = ui->Empresa;
    // This entry stands for no restriction. Lista and FiltraEFecha know it by its first word, so
    // its caption, like that of the unit box, has to go on beginning with "Todas".
    Empresa->addItem(QStringLiteral("Todas as empresas"));
    Empresa->addItems(column(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa")));
    Unidade = ui->Unidade;
    Unidade->addItem(QStringLiteral("Todas as unidades da empresa"));
    Unidade->addItems(column(QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade")));
    Grade = ui->Grade;
    m_list->mostraEm(Grade);
    Foto = ui->Foto;
    // Ties a button to a function that gets the current row and the row count and returns the row
    // wanted. The result is clamped to the list: with 5 rows, Proximo on row 4 asks for 5 and
    // stays on 4, and Anterior on row 0 asks for -1 and stays on 0. An empty list returns early,
    // since its last row would be -1, below the lower bound.
    const auto nav = [this](QPushButton *b, std::function<int(int, int)> to) {
        connect(b, &QPushButton::clicked, this, [this, to] {
            if (m_list->rows() == 0)
                return;
            const int now = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : 0;
            Grade->selectRow(qBound(0, to(now, m_list->rows()), m_list->rows() - 1));
        });
    };
    nav(ui->Primeiro, [](int, int) { return 0; });
    nav(ui->Anterior, [](int r, int) { return r - 1; });
    nav(ui->Proximo, [](int r, int) { return r + 1; });
    nav(ui->Ultimo, [](int, int n) { return n - 1; });
    QPushButton *filtra = ui->FiltraEFechaButton;
    QPushButton *fecha = ui->Fecha;

    // Connected after the combo boxes are filled; otherwise adding their first entries would
    // already run Lista.
    connect(FiltroEmpregados, &QButtonGroup::idClicked, this, &TForm61::Lista);
    connect(Ordenacao, &QButtonGroup::idClicked, this, &TForm61::Lista);
    connect(Empresa, &QComboBox::currentIndexChanged, this, &TForm61::Lista);
    connect(Unidade, &QComboBox::currentIndexChanged, this, &TForm61::Lista);
    connect(Grade, &QTableView::doubleClicked, this, &TForm61::FiltraEFecha);
    connect(filtra, &QPushButton::clicked, this, &TForm61::FiltraEFecha);
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    // setModel gives a view a new selection model, so this connection has to come after mostraEm.
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TForm61::mostraFoto);
    Lista();
}

TForm61::~TForm61() = default;

// `TForm61.Lista`.
void TForm61::Lista()
{
    // The same two flags decide which conditions finder adds and which values are bound, which
    // keeps placeholders and values in step.
    const bool byCompany = !Empresa->currentText().startsWith(QLatin1String("Todas"));
    const bool byUnit = !Unidade->currentText().startsWith(QLatin1String("Todas"));
    QVariantMap values;
    if (byCompany)
        values.insert(QStringLiteral("vEmpresa"), Empresa->currentText());
    if (byUnit)
        values.insert(QStringLiteral("vLotacao"), Unidade->currentText());
    // checkedId gives -1 when no button is checked; finder then adds no status condition and sorts
    // by name.
    m_list->fill(SearchSql::finder(FiltroEmpregados->checkedId(), byCompany, byUnit, Ordenacao->checkedId()), values);
    if (m_list->rows() > 0)
        Grade->selectRow(0);
    // Called directly too, so that the photo follows the list even when there was no row to
    // select.
    mostraFoto();
}

void TForm61::mostraFoto()
{
    // Cleared first, so that none of the early ways out leaves the previous employee's picture on
    // show.
    Foto->clear();
    // For row -1 value returns a null QVariant, so "no current row" ends at the same test as a
    // missing id.
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : -1;
    const QVariant id = m_list->value(row, QStringLiteral("id"));
    if (id.isNull())
        return;
    Statement q(QStringLiteral("SELECT Fotografia FROM registro WHERE id = :id"));
    q.bind(QStringLiteral("id"), id);
    QPixmap pix;
    // No photo shown when it cannot be read, as when there is none.
    if (q.exec().ok() && q.next() && pix.loadFromData(q.value(0).toByteArray()))
        Foto->setPixmap(pix);
}

void TForm61::FiltraEFecha()
{
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : -1;
    WorkingContext &ctx = context();
    // Without a current row both values come back null, and the two fields become empty strings.
    ctx.MatriculaAtual = m_list->value(row, QStringLiteral("numero")).toString();
    ctx.EmpresaAtual = m_list->value(row, QStringLiteral("Empresa")).toString();
    // The button ids start at 0 and ModoFiltro at 1: Ativos has id 1 and is stored as 2.
    ctx.ModoFiltro = FiltroEmpregados->checkedId() + 1;
    // The context gets the bare word "Todas" for both boxes, not their longer captions.
    ctx.FiltroEmpresa = Empresa->currentText().startsWith(QLatin1String("Todas")) ? QStringLiteral("Todas")
                                                                                : Empresa->currentText();
    ctx.FiltroUnidade = Unidade->currentText().startsWith(QLatin1String("Todas")) ? QStringLiteral("Todas")
                                                                                : Unidade->currentText();
    accept();
}
