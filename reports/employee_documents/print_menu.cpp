/*
 * Offers the documents of the current employee as a list of radio buttons and prints or opens the
 * chosen one. A single table drives the list: each entry gives the caption, the window to open, if
 * there is one, and whether a PDF is offered. An entry with an opener goes through the command
 * registry, while one without is printed here from the employee row. That row is read once the
 * window is on screen, and the window closes again if no single employee is found. The function at
 * the end registers the openers for three of the windows.
 */
#include "reports/employee_documents/print_menu.h"

#include "reports/employee_documents/employee_reports.h"
#include "reports/employee_documents/employee_source.h"
#include "reports/employee_documents/form_output.h"
#include "reports/employee_documents/memos_window.h"
#include "reports/employee_documents/record_card_window.h"
#include "reports/employee_documents/sender_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/layout/button_row.h"
#include "platform/widgets/layout/window_heading.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

struct Choice {
    const char *caption;
    const char *opener; // the window it opens; empty: printed here or not offered
    bool pdf;           // "Gera PDF" offered for it
};

// The position in this table is the button's id and also the number in the enum below, so a row
// inserted in the middle shifts both. The enum names just the rows with an empty opener:
// "Comprovante de recebimento" is the sixth row and therefore Comprovante = 5.
const Choice choices[] = {
    {"Comunicação para Setores: Segurança, Ferramenta e Treinnamento ", "TForm15", false},
    {"Ficha de Concessão do vale transporte", "", true},
    {"Declaração de não beneficiário do vale transporte", "", true},
    {"Ficha de admissão de empregado", "", true},
    {"Ficha de proposta de admissão de sócio no sindicato", "", true},
    {"Comprovante de recebimento/devolução documentos p/ admissão", "", true},
    {"Ficha de registro de empregado", "TForm11", false},
    {"Recibo de entrega/devolução de  Cart. Profissional p/ anotações", "", true},
    {"Etiqueta para carteira de trabalho", "TForm43", false},
    {"Relação de frequência e horas trabalhadas", "TForm49", false},
    {"Ficha de cadastro de empregado", "", true},
    {"DCT - Documento de Cadastramento do Trabalhador no PIS", "", true},
    {"Recibo de Concessão de Vale Transporte", "TForm73", true},
};
constexpr int choiceCount = int(std::size(choices));
enum : int { ValeTransporte = 1, DeclaraNaoVale = 2, FichaAdmissao = 3, FichaSindicato = 4, Comprovante = 5, ReciboCTPS = 7, FichaCadastro = 10, DCT = 11 };

} // namespace

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Escolha de impressão"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Relatórios e listagens "), this));
    m_heading = EmployeeDocuments::employeeHeading(this);
    DBText1 = m_heading.numero;
    DBText2 = m_heading.nome;
    DBImage1 = m_heading.photo;
    layout->addLayout(m_heading.layout);

    auto *box = new QGroupBox(QStringLiteral("Escoha uma das opções"), this);
    auto *items = new QVBoxLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    for (int i = 0; i < choiceCount; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(choices[i].caption), box);
        RadioGroup1->addButton(b, i);
        items->addWidget(b);
    }
    layout->addWidget(box);
    const QList<QPushButton *> buttons =
        addButtonRow(layout, {QStringLiteral("Imprimir"), QStringLiteral("Gera PDF"), QStringLiteral("Fecha")}, this);
    sButton1 = buttons[0];
    sButton3 = buttons[1];
    QPushButton *close = buttons[2];
    // "Imprimir" (`TForm3.sButton1Click`) and "Gera PDF" (`TForm3.sButton3Click`); the choice (`TForm3.RadioGroup1Click`).
    connect(sButton1, &QPushButton::clicked, this, [this] { run(OutputKind::Screen); });
    connect(sButton3, &QPushButton::clicked, this, [this] { run(OutputKind::Pdf); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The group signals both the button that goes off and the one that goes on; acting only on the
    // latter refreshes once per change, when the new choice is already in place.
    connect(RadioGroup1, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            enableItems();
    });
    // An entry's window may be registered while this one is open, so the buttons are worked out
    // again whenever the registry reports a change.
    connect(&Commands::Registry::instance(), &Commands::Registry::changed, this, [this] { enableItems(); });
    enableItems();
    EnterNavigation::install(this);
}

TForm3::~TForm3() = default;

// A number outside the table, such as the -1 of an empty choice, gives an empty string just like
// an entry printed here. Callers that must tell the two apart check the number first, as run does.
QString TForm3::openerOf(int choice)
{
    return choice >= 0 && choice < choiceCount ? QString::fromUtf8(choices[choice].opener) : QString();
}

void TForm3::enableItems()
{
    for (int i = 0; i < choiceCount; ++i) {
        const QString opener = openerOf(i);
        // Entries printed here are always enabled; the others only while the registry knows their
        // window.
        RadioGroup1->button(i)->setEnabled(opener.isEmpty() || Commands::hasOpener(opener));
    }
    // When nothing is chosen, or the choice has just been disabled, the first enabled entry takes
    // over. If TForm15 has no opener, that is row 1, which needs none. Checking it emits idToggled
    // and so enters this method again, but the nested call finds an enabled choice and goes no
    // deeper.
    if (!RadioGroup1->checkedButton() || !RadioGroup1->checkedButton()->isEnabled())
        for (QAbstractButton *b : RadioGroup1->buttons())
            if (b->isEnabled()) {
                b->setChecked(true);
                break;
            }
    const int choice = RadioGroup1->checkedId();
    sButton1->setEnabled(choice >= 0);
    // The test for a negative id comes first because it guards the access to the table.
    sButton3->setEnabled(choice >= 0 && choices[choice].pdf && ReportOutput::pdfAvailable());
}

// Opening the window (`TForm3.FormShow`); the employee is located once it is shown (`TForm3.FormActivate`).
void TForm3::showEvent(QShowEvent *event)
{
    enableItems();
    QDialog::showEvent(event);
    // The zero timer lets the show event finish first, so a message from locate appears over a
    // visible window and reject does not run in the middle of showing. Once an employee has been
    // found, showing the window again does not read the row anew.
    if (!m_located)
        QTimer::singleShot(0, this, [this] {
            if (!locate())
                reject();
        });
}

bool TForm3::locate()
{
    QString error;
    // There are three outcomes: one row fills the heading and sets m_located, a null pointer means
    // the reading failed and its error is shown, and any other number of rows leads to the
    // messages below.
    m_row = EmployeeDocuments::readEmployee(context().MatriculaAtual, context().EmpresaAtual, &error);
    if (m_row && m_row->rowCount() == 1) {
        m_located = true;
        m_heading.show(*m_row);
        return true;
    }
    if (!m_row) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    // The whole table is counted to tell an empty register from a key that does not match exactly
    // one employee.
    QVariant any;
    (void)Statement::scalar(QStringLiteral("select count(*) from registro"), {}, &any);
    Dialogs::information(any.toInt() == 0 ? QStringLiteral("Nenhum registro cadastrado")
                                          : QStringLiteral("Não  foi possível localizar registro"),
                         this);
    return false;
}

bool TForm3::run(OutputKind kind)
{
    const int choice = RadioGroup1->checkedId();
    if (choice < 0 || !RadioGroup1->button(choice)->isEnabled())
        return false;
    const QString opener = openerOf(choice);
    // Both buttons open the window, whatever the output kind. This comes before the check for the
    // row because the opened window gets nothing from this one; TForm15, for one, reads the
    // employee itself.
    if (!opener.isEmpty())
        return Commands::open(opener, this);
    // printReport takes the first row without checking, so a row must have been located before it
    // is called.
    if (!m_located && !locate())
        return false;
    return printReport(choice, kind);
}

// The chosen document; the three previews (`TForm3.ReciboCTPSPreviewFormCreate`, `TForm3.FichaCadastroPreviewFormCreate`,
// `TForm3.DCTPreviewFormCreate`) follow the shared output.
bool TForm3::printReport(int choice, OutputKind kind)
{
    const QVariantList &row = m_row->rows().first();
    // Looks a column of the employee row up by its name, so the code does not depend on the column
    // order of the query.
    const auto value = [&](const char *field) { return row.value(m_row->indexOf(QLatin1String(field))); };
    using EmployeeDocuments::Form;
    switch (choice) {
    case ValeTransporte:
        return EmployeeDocuments::printForm(Form::ValeTransporte, m_row, kind, this);
    case DeclaraNaoVale:
        return EmployeeDocuments::printForm(Form::DeclaraNaoVale, m_row, kind, this);
    case FichaSindicato:
        return EmployeeDocuments::printForm(Form::FichaSindicato, m_row, kind, this);
    case FichaAdmissao: {
        // The result of exec is not looked at: the form is printed with whatever the two names
        // hold when the window closes.
        TForm6 names(this);
        names.exec();
        return EmployeeDocuments::printAdmissionForm(m_row, names.Remetente, names.Destinatario, kind, this);
    }
    case Comprovante:
        return EmployeeDocuments::printForm(Form::Comprovante, m_row, kind, this);
    default:
        break;
    }
    // Exactly one branch below fills this with its layout; a path that leaves it empty returns
    // before the shared output at the end.
    std::optional<Report::Run> run;
    if (choice == ReciboCTPS) {
        QString typed = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
        // Cancelling keeps the offered date, as the box always gave it back.
        const QString offered = typed;
        if (!Dialogs::input(QStringLiteral("Data emissão"), QStringLiteral("Informe a data de emissão"), typed, this))
            typed = offered;
        // Blanks around the date are accepted, but it must exist in the calendar: 31/02/2024 gives
        // an invalid QDate and nothing is printed.
        const QDate date = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid()) {
            Dialogs::warning(QStringLiteral("Data não é válida"), this);
            return false;
        }
        run.emplace(EmployeeDocuments::reciboCTPS());
        run->setText(QStringLiteral("ppLabel4"), EmployeeDocuments::issueDateText(date));
    } else if (choice == FichaCadastro) {
        run.emplace(EmployeeDocuments::fichaCadastro());
        // The children are a second source, found by employee number and company and bound by name
        // beside the main row set at the end.
        run->setSource(QStringLiteral("SalFamilia"),
                       EmployeeDocuments::children(value("numero").toString(), value("Empresa").toString()));
        run->setElementVisible(QStringLiteral("Estrangeiro"),
                               EmployeeDocuments::showsForeignerBlock(value("nacionalidade").toString()));
    } else if (choice == DCT) {
        // This form is for registering a worker in the PIS, so an employee who already has a
        // number is turned away before anything is built.
        if (EmployeeDocuments::hasPis(value("pis").toString())) {
            Dialogs::information(QStringLiteral("Empregado possui PIS cadastrado. Verifique..."), this);
            return false;
        }
        run.emplace(EmployeeDocuments::dct());
        run->setText(QStringLiteral("Endereco"), EmployeeDocuments::dctAddress(value("endereco").toString(), value("numcasa"),
                                                                                value("Complemento").toString()));
        // The copies share one layout and differ in this text, so it is looked up by copy number
        // each time the band is about to print.
        run->beforePrint(QStringLiteral("Via"), [](Report::BandContext &c) {
            c.setText(QStringLiteral("Via"), EmployeeDocuments::DctCopies.value(c.copyNumber()));
        });
    } else {
        return false;
    }
    // The three documents built above all take the employee row as their unnamed main source.
    run->setSource(m_row);
    return ReportOutput::print(*run, kind, this);
}

// Until this has run, the menu keeps the entries for TForm15 and TForm11 disabled. TForm43,
// TForm49 and TForm73 likewise depend on an opener registered under exactly the name in the table.
void EmployeeDocuments::registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm3"), [](QWidget *) { Commands::openModal<TForm3>(); });
    Commands::registerOpener(QStringLiteral("TForm15"), [](QWidget *) { Commands::openModal<TForm15>(); });
    Commands::registerOpener(QStringLiteral("TForm11"), [](QWidget *) { Commands::openModal<TForm11>(); });
}
