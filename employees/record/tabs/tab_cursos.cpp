/*
 * Shows the employee's schooling, the courses taken and the courses the job function requires. The
 * courses taken sit in an embedded DetailTab, and the dialog opened by registraCurso works on that
 * tab's own dataset, so both share one set of rows. The required courses are a plain list filled
 * by a query, read again when the tab appears and, while it is visible, when the employee changes.
 */
#include "employees/record/tabs/tab_cursos.h"

#include "employees/record/dialogs/course_dialog.h"
#include "employees/record/employee_record.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tab_opener.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

CursosTab::CursosTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet13"));
    auto *layout = new QVBoxLayout(this);
    TabBuilder::listHeading(layout, record, {}, [](TabBuilder &b) {
        b.choice(QStringLiteral("Escolaridade"), QStringLiteral("escolaridade"),
                 QStringList{QStringLiteral("1º grau completo"), QStringLiteral("1º grau incompl"),
                             QStringLiteral("2º grau completo"), QStringLiteral("2º grau incompl"),
                             QStringLiteral("4a.série 1º  compl"), QStringLiteral("4a.série 1º incomp"),
                             QStringLiteral("Analfabeto"), QStringLiteral("Superior compl"), QStringLiteral("Superior incompl")});
        b.choice(QStringLiteral("Formação"), QStringLiteral("Formacao"),
                 QStringList{QStringLiteral("Administrativo"), QStringLiteral("Operacional"), QStringLiteral("Profissional"),
                             QStringLiteral("Técnico")});
    });

    auto *bar = new QHBoxLayout;
    auto *anterior = new QToolButton(this);
    anterior->setText(QStringLiteral("◀"));
    anterior->setToolTip(QStringLiteral("Empregado anterior"));
    auto *proximo = new QToolButton(this);
    proximo->setText(QStringLiteral("▶"));
    proximo->setToolTip(QStringLiteral("Próximo empregado"));
    connect(anterior, &QToolButton::clicked, this, [this] { m_record.move(-1); });
    connect(proximo, &QToolButton::clicked, this, [this] { m_record.move(1); });
    auto *registra = new QPushButton(QStringLiteral("Registra curso "), this);
    registra->setObjectName(QStringLiteral("sButton25"));
    registra->setAutoDefault(false);
    connect(registra, &QPushButton::clicked, this, &CursosTab::registraCurso);
    bar->addWidget(anterior);
    bar->addWidget(proximo);
    bar->addWidget(registra);
    bar->addStretch();
    layout->addLayout(bar);

    auto *pages = new QTabWidget(this);
    DetailTabConfig c;
    c.objectName = QStringLiteral("CursosRealizados");
    c.right = QStringLiteral("TabSheet13");
    c.dataset = QStringLiteral("TblCursosRealizados");
    c.showsEmployee = false;
    // The captions for new and delete are left empty; courses are entered through the dialog
    // behind "Registra curso".
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.grid = {{QStringLiteral("Curso"), {}},
              {QStringLiteral("RealizadoPor"), QStringLiteral("Realizado por")},
              {QStringLiteral("DataConclusao"), QStringLiteral("Dt concl")},
              {QStringLiteral("CargaHoraria"), QStringLiteral("CH")},
              {QStringLiteral("DtVencimento"), QStringLiteral("DtVencto")}};
    realizados = new DetailTab(c, record, pages);
    pages->addTab(realizados, QStringLiteral("Cursos realizados"));
    necessarios = new QListWidget(pages);
    necessarios->setObjectName(QStringLiteral("CursosNecessarios"));
    pages->addTab(necessarios, QStringLiteral("Cursos necessários a função"));
    layout->addWidget(pages, 1);
    // While the tab is hidden, moving through employees runs no query here; showEvent catches up
    // when the tab is next shown.
    connect(&record, &EmployeeRecord::employeeChanged, this, [this] {
        if (isVisible())
            fillRequired();
    });
}

void CursosTab::showEvent(QShowEvent *event)
{
    fillRequired();
    QWidget::showEvent(event);
}

// The list is cleared before anything can fail, so without an employee or after a failed query it
// is empty rather than showing the courses of the previous function.
void CursosTab::fillRequired()
{
    necessarios->clear();
    if (!m_record.hasEmployee())
        return;
    const QString cargo = m_record.dataset().value(QStringLiteral("cargo")).toString();
    Statement q(QStringLiteral("SELECT Funcao, Curso FROM cursosporcargo WHERE Funcao = :vFuncao ORDER BY Curso"));
    q.bind(QStringLiteral("vFuncao"), cargo);
    if (!q.exec().ok())
        return;
    // The database may compare more loosely than Qt, depending on its collation. The test here is
    // exact: a row for "motorista" returned for the function "Motorista" is dropped.
    while (q.next())
        if (q.value(0).toString() == cargo)
            necessarios->addItem(q.value(1).toString());
}

// The tab's dataset is attached first because the dialog works on it. The dialog is created inside
// the callback, so it takes the employee's number and name as they are when TabOpener runs it, and
// it is gone when the callback returns.
void CursosTab::registraCurso()
{
    realizados->attach();
    TabOpener o;
    o.relocate = false;
    o.window = [this](QWidget *parent) {
        TForm38 dialog(*realizados->dataset(), m_record.numero(), m_record.funcionario(), parent);
        dialog.exec();
    };
    o.run(m_record, this);
}
