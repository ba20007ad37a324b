/*
 * Picks one employee of the current company by part of the name. Each change in the search box
 * runs Lista, which reads EmpresaAtual from the working context, refills the grid and highlights
 * the first match. Fecha writes the highlighted row back to that same context, EmpresaAtual
 * included, and escolhe wraps the whole in one modal call.
 */
#include "employees/pickers/employee_picker.h"

#include "core/context/working_context.h"
#include "employees/pickers/query_list.h"
#include "employees/pickers/search_sql.h"
#include "employees/pickers/search_text.h"
#include "platform/desktop/enter_navigation.h"
#include "ui_employee_picker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TForm53::TForm53(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm53>())
    , m_list(new QueryList({{QStringLiteral("Numero"), QStringLiteral("Registro")},
                            {QStringLiteral("funcionario"), QStringLiteral("Nome")},
                            {QStringLiteral("Empresa"), QStringLiteral("Empresa")}},
                           this))
{
    ui->setupUi(this);
    EnterNavigation::install(this);
    Busca = ui->Busca;
    Grade = ui->Grade;
    m_list->mostraEm(Grade);
    QPushButton *fecha = ui->Fecha;

    connect(Busca, &QLineEdit::textChanged, this, &TForm53::Lista);
    connect(Grade, &QTableView::doubleClicked, this, &TForm53::Fecha);
    connect(fecha, &QPushButton::clicked, this, &TForm53::Fecha);
    Lista();
    Busca->setFocus();
}

TForm53::~TForm53() = default;

void TForm53::Lista()
{
    // After a refusal the list has already been refilled by the nested run that the corrected text
    // set off.
    if (!SearchText::accept(Busca, QStringLiteral("Busca"), this))
        return;
    m_list->fill(SearchSql::picker(), SearchSql::pickerValues(context().EmpresaAtual, Busca->text()));
    if (m_list->rows() > 0)
        Grade->selectRow(0);
}

void TForm53::Fecha()
{
    // Without a current row the first one is taken; on an empty list -1 makes value return nulls.
    const int row = Grade->currentIndex().isValid() ? Grade->currentIndex().row() : (m_list->rows() > 0 ? 0 : -1);
    WorkingContext &ctx = context();
    ctx.MatriculaAtual = m_list->value(row, QStringLiteral("Numero")).toString();
    ctx.NomeEmpregadoAtual = m_list->value(row, QStringLiteral("funcionario")).toString();
    ctx.EmpresaAtual = m_list->value(row, QStringLiteral("Empresa")).toString();
    accept();
}

bool TForm53::escolhe(QWidget *parent)
{
    // The window can go out of scope here because the choice is kept in the working context.
    TForm53 w(parent);
    return w.exec() == QDialog::Accepted;
}
