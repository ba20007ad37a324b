/*
 * Builds a small window in which the user picks a sector and prints that sector's admission memo.
 * The constructor reads the employee row of the working context once, fills the heading from it
 * and keeps it in a shared pointer. Both output buttons lead to the same print method, which
 * differs only in the output kind and hands the kept row to the shared form printing.
 */
#include "reports/employee_documents/memos_window.h"

#include "reports/employee_documents/employee_heading.h"
#include "reports/employee_documents/employee_source.h"
#include "reports/employee_documents/form_output.h"

#include "core/context/working_context.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/widgets/layout/button_row.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm15::TForm15(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm15"));
    setWindowTitle(QStringLiteral("Comunicações aos setores"));
    auto *layout = new QVBoxLayout(this);
    const EmployeeDocuments::EmployeeHeading who = EmployeeDocuments::employeeHeading(this);
    DBText2 = who.nome;
    layout->addLayout(who.layout);
    auto *box = new QGroupBox(QStringLiteral("Comunicação de Admissão para o Setor"), this);
    auto *items = new QVBoxLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("Segurança do Trabalho"), QStringLiteral("Almoxarifado Ferramentas"),
                                  QStringLiteral("Centro de Treinamento - CTP")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        // The index becomes the button's id, and print uses that id to pick the form.
        RadioGroup1->addButton(b, i);
        items->addWidget(b);
    }
    layout->addWidget(box);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, {QStringLiteral("Imprimir"), QStringLiteral("Gera PDF"), QStringLiteral("Fecha")}, this);
    QPushButton *print = buttons[0], *close = buttons[2];
    m_pdf = buttons[1];

    QString error;
    m_row = EmployeeDocuments::readEmployee(context().MatriculaAtual, context().EmpresaAtual, &error);
    // The heading is filled only when the key matched exactly one employee; otherwise its labels
    // stay as they were built.
    if (m_row && m_row->rowCount() == 1)
        who.show(*m_row);
    // "Imprimir" (`TForm15.sBitBtn1Click`), "Gera PDF" (`TForm15.sBitBtn2Click`), "Fecha" (`TForm15.sButton1Click`).
    connect(print, &QPushButton::clicked, this, [this] { this->print(OutputKind::Screen); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { this->print(OutputKind::Pdf); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);
}

TForm15::~TForm15() = default;

// Opening the window (`TForm15.FormShow`).
void TForm15::showEvent(QShowEvent *event)
{
    m_pdf->setEnabled(ReportOutput::pdfAvailable());
    QDialog::showEvent(event);
}

bool TForm15::print(OutputKind kind)
{
    using EmployeeDocuments::Form;
    // QButtonGroup gives -1 while nothing is chosen, which must not reach the array below.
    const int sector = RadioGroup1->checkedId();
    if (sector < 0)
        return false;
    // Keep this in the order of the captions in the constructor: the second button has id 1 and so
    // prints MemoFerramenta.
    const Form forms[] = {Form::MemoSeguranca, Form::MemoFerramenta, Form::MemoTreinamento};
    return EmployeeDocuments::printForm(forms[sector], m_row, kind, this);
}
