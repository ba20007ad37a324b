#include "employees/record/tabs/tab_admissionais.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "core/wait/wait_window.h"
#include "employees/cascade/key_cascade.h"
#include "employees/record/dialogs/earlier_registrations_window.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/panels/supervisor_panel.h"
#include "employees/record/tab_builder.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/choice_combo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

AdmissionaisTab::AdmissionaisTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet4"));
    TabBuilder b(this, record);
    b.heading();
    b.section(QStringLiteral("Empresa"));
    b.shown(QStringLiteral("Empresa"), QStringLiteral("Empresa"), 2);
    b.newRow();
    b.shown(QStringLiteral("Endereço"), QStringLiteral("EnderecoEmpresa"), 2);
    b.shown(QStringLiteral("Bairro"), QStringLiteral("BairroEmpresa"));
    b.shown(QStringLiteral("Cidade"), QStringLiteral("CidadeEmpresa"));
    b.shown(QStringLiteral("Gerência"), QStringLiteral("GerenciaEmpresa"), 2);
    companyChange = new QComboBox(this);
    companyChange->setObjectName(QStringLiteral("DBLookupComboBox11"));
    b.section(QStringLiteral("Para trocar a empresa verifique a lista"));
    b.place(QStringLiteral("Nova empresa"), companyChange, 2);
    b.section(QStringLiteral("Lotação"));
    b.lookup(QStringLiteral("Unidade"), QStringLiteral("lotacao"), QStringLiteral("SELECT Unidade FROM unidades ORDER BY Unidade"));
    b.text(QStringLiteral("Tarefa"), QStringLiteral("Tarefa"), 150, 2);
    ChoiceCombo *supervisor = b.lookup(QStringLiteral("Encarregado"), QStringLiteral("Encarregado"),
                                       QStringLiteral("SELECT Encarregado FROM encarregado ORDER BY Encarregado"));
    auto *supervisorsButton = new QToolButton(this);
    supervisorsButton->setText(QStringLiteral("..."));
    b.withButton(supervisor, supervisorsButton);
    supervisorPanel = new SupervisorPanel(record, this);
    supervisorPanel->hide();
    b.wide(supervisorPanel);
    // The button beside "Encarregado" (`TForm1.SpeedButton7Click`).
    connect(supervisorsButton, &QToolButton::clicked, supervisorPanel, &QWidget::show);
    b.text(QStringLiteral("Convênio"), QStringLiteral("Convenio"), 50);
    b.text(QStringLiteral("Guarda Pó/jaleco"), QStringLiteral("GuardaPO"), 4);
    b.integer(QStringLiteral("Botina nº"), QStringLiteral("botina"));
    b.text(QStringLiteral("Calça"), QStringLiteral("NCalca"), 6);
    b.text(QStringLiteral("Camisa"), QStringLiteral("NCamisa"), 6);
    b.section(QStringLiteral("Último emprego"));
    b.text(QStringLiteral("Última empresa"), QStringLiteral("ultimoemprego"), 50, 2);
    b.text(QStringLiteral("Função"), QStringLiteral("ultimafuncao"), 25);
    b.money(QStringLiteral("Salário"), QStringLiteral("ultimosalario"));
    b.date(QStringLiteral("De"), QStringLiteral("empregode"));
    b.date(QStringLiteral("Até"), QStringLiteral("empregoate"));
    auto *anteriores = new QPushButton(QStringLiteral("Registros anteriores"), this);
    anteriores->setObjectName(QStringLiteral("sBitBtn7"));
    anteriores->setAutoDefault(false);
    b.place(QString(), anteriores);
    // "Registros anteriores" (`TForm1.sBitBtn7Click`).
    connect(anteriores, &QPushButton::clicked, this, [this, &record] {
        if (!record.hasEmployee())
            return;
        context().MatriculaAtual = record.numero();
        context().EmpresaAtual = record.empresa();
        TForm34 window(record, this);
        window.exec();
    });
    b.section(QStringLiteral("Referências"));
    b.text(QStringLiteral("Pessoal"), QStringLiteral("referenciapessoal"), 50);
    b.text(QStringLiteral("Profissional"), QStringLiteral("referenciaprofissional"), 50);
    b.text(QStringLiteral("Indicação"), QStringLiteral("indicacao"), 50);
    b.text(QStringLiteral("Telefone"), QStringLiteral("telefonereferencia"), 14);
    b.choice(QStringLiteral("Carta de referência"), QStringLiteral("cartareferencia"),
             QStringList{QStringLiteral("Sim"), QStringLiteral("Não")});
    b.choice(QStringLiteral("Primeiro emprego"), QStringLiteral("PrimeiroEmprego"),
             QList<ChoiceCombo::Item>{{QStringLiteral("Não"), QStringLiteral("N")}, {QStringLiteral("Sim"), QStringLiteral("S")}});
    b.choice(QStringLiteral("Aposentado"), QStringLiteral("aposentado"), QStringList{QStringLiteral("Sim"), QStringLiteral("Não")});
    b.section(QStringLiteral("Horário de trabalho"));
    // The four times read as one sentence on one line.
    auto *hours = new QWidget(this);
    TabBuilder h(hours, record, 4);
    h.grid()->setContentsMargins(0, 0, 0, 0);
    h.time(QStringLiteral("Das"), QStringLiteral("horatrabalhode"));
    h.time(QStringLiteral("às"), QStringLiteral("intervalode"));
    h.time(QStringLiteral("e das"), QStringLiteral("intervaloate"));
    h.time(QStringLiteral("até"), QStringLiteral("horatrabalhoate"));
    for (int c = 0; c < 4; ++c)
        h.grid()->setColumnStretch(c * 2 + 1, 1);
    b.wide(hours);
    b.finish();

    fillCompanies();
    // Entering the company list (`TForm1.DBLookupComboBox11Enter`).
    onEnter(companyChange, this, [this] { fillCompanies(); });
    connect(companyChange, &QComboBox::textActivated, this, &AdmissionaisTab::companyChosen);
    connect(&record, &EmployeeRecord::employeeChanged, this, &AdmissionaisTab::showCompany);
    connect(&record.dataset(), &Dataset::fieldChanged, this, [this](int field) {
        if (field == m_record.dataset().fieldIndex(QStringLiteral("Empresa")))
            showCompany();
    });
}

AdmissionaisTab::~AdmissionaisTab()
{
    // The edits are destroyed after this tab is no longer one, and an edit that loses the focus on
    // the way out still hands its typing to the row: nothing may reach this tab any more.
    disconnect(&m_record, nullptr, this, nullptr);
    disconnect(&m_record.dataset(), nullptr, this, nullptr);
}

void AdmissionaisTab::fillCompanies()
{
    companyChange->blockSignals(true);
    companyChange->clear();
    Statement q(QStringLiteral("SELECT NomeEmpresa FROM empresas ORDER BY NomeEmpresa"));
    // Unreadable: the list stays empty and is read again when the next employee is shown.
    if (Connection::main().isOpen() && q.exec().ok())
        while (q.next())
            companyChange->addItem(q.value(0).toString());
    companyChange->blockSignals(false);
    showCompany();
}

void AdmissionaisTab::showCompany()
{
    // The list is read when the database is open: the first employee shown fills it.
    if (companyChange->count() == 0 && !m_filling && Connection::main().isOpen()) {
        m_filling = true;
        fillCompanies();
        m_filling = false;
        return;
    }
    const QString company = m_record.hasEmployee() ? m_record.empresa() : QString();
    companyChange->blockSignals(true);
    companyChange->setCurrentIndex(companyChange->findText(company));
    companyChange->blockSignals(false);
}

void AdmissionaisTab::companyChosen(const QString &name)
{
    // Whatever happens, the list ends up showing the company the employee is in: a choice that
    // moves nothing (the row not in edit, a refused move) is not left on the screen.
    struct ShowAtEnd {
        AdmissionaisTab *tab;
        ~ShowAtEnd() { tab->showCompany(); }
    } showAtEnd{this};
    Dataset &d = m_record.dataset();
    if (!d.isEditing() || !m_record.hasEmployee())
        return;
    const QString chosen = name.trimmed();
    const QString companyBefore = m_record.empresa();
    // Typing the row refuses (a date that is no date) refuses the move at once, before anything
    // else runs: the refused field's own check, waiting for the click that chose, then has
    // nothing to add.
    DbError e = m_record.binder().submit() ? DbError::success() : d.post();
    if (e.ok()) {
        WaitWindow wait(QStringLiteral("Aguarde, alteração sendo executada..."), window());
        e = Cascade::moveEmployee(d, m_record.numero(), chosen);
    }
    if (e.ok()) {
        // Choosing the company the employee already has moves nothing and says nothing.
        if (chosen != companyBefore)
            Dialogs::information(QStringLiteral("Alteração realizada com sucesso"), this);
        m_record.edit();
        return;
    }
    // Refused: the employee stays in its company with everything else that was typed.
    if (d.isEditing() && d.value(QStringLiteral("Empresa")).toString() != companyBefore)
        d.setValue(QStringLiteral("Empresa"), companyBefore);
    if (e.isDuplicate())
        Dialogs::information(QStringLiteral("Matrícula já cadastrada nesta empresa!"), this);
    else
        Dialogs::warning(errorText(e), this);
}
