/*
 * Shows an employee's account entries as a list tab and adds documents and a printed statement to
 * it. The constructor passes a configuration to the base tab, then adds a row of document buttons
 * and a hidden statement panel. New entries and document changes go through the tab's dataset,
 * which has to be in insert or edit mode before a value is set. The statement takes another path:
 * it reads the chosen period, the employee and the company afresh and lays them out as a report.
 */
#include "employees/record/financial/financeiro_entries.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/output/report_output.h"
#include "employees/financial/entry_statement.h"
#include "employees/financial/financial_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/financial/financeiro_navigator.h"
#include "employees/record/panels/print_mode_choice.h"
#include "employees/scanning/scan_window.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/desktop/exec_file.h"
#include "platform/report/pages/document.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/time_edit.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Zero-padded 24-hour text, so five past nine in the morning gives "09:05". New entries and the
// filling of an empty hour share it and so store the same form.
QString nowHourText()
{
    return Clock::time().toString(QStringLiteral("HH:mm"));
}

} // namespace

// Static because the constructor needs the result for its base class, before the tab itself
// exists.
DetailTabConfig EntriesTab::description()
{
    using K = DetailField::Kind;
    DetailTabConfig c;
    c.objectName = QStringLiteral("tsAcertos");
    c.right = QStringLiteral("TabSheet18");
    c.title = QStringLiteral("Acertos diversos");
    c.dataset = QStringLiteral("TblLancamentos");
    c.showsEmployee = false;
    c.grid = {{QStringLiteral("Data")},  {QStringLiteral("Hora")}, {QStringLiteral("Conta")},
              {QStringLiteral("Valor")}, {QStringLiteral("Tipo")}, {QStringLiteral("Descricao"), QStringLiteral("Descrição")}};
    // Each field pairs a caption with a dataset column, and the two can differ: "Descrição" is
    // stored in `Descricao`. `CaminhoDocumento` gets its value from the document buttons' methods.
    c.fields = {{QStringLiteral("Data"), QStringLiteral("Data"), K::Date},
                {QStringLiteral("Hora"), QStringLiteral("Hora"), K::Time},
                {QStringLiteral("Conta"), QStringLiteral("Conta"), K::Lookup, 0,
                 QStringLiteral("SELECT Descricao FROM conta ORDER BY Descricao")},
                {QStringLiteral("Valor"), QStringLiteral("Valor"), K::Money},
                {QStringLiteral("Descrição"), QStringLiteral("Descricao"), K::Text, 120},
                {QStringLiteral("Tipo"), QStringLiteral("Tipo"), K::Shown},
                {QStringLiteral("Saldo"), QStringLiteral("Saldo"), K::Shown},
                {QStringLiteral("Caminho do documento"), QStringLiteral("CaminhoDocumento"), K::Shown}};
    // "Novo" and "Excluir" come with the navigator buttons set below, so these two captions stay
    // empty.
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.keyField = QStringLiteral("Descricao");
    // The casts here and in "Imprime" hold only while this configuration belongs to an
    // `EntriesTab`; giving it to another tab class would make them undefined.
    c.buttons = FinanceiroNavigator::buttons(QStringLiteral("Lancamento"),
                                             [](DetailTab &t) { static_cast<EntriesTab &>(t).newEntry(); });
    // "Imprime" (`TForm1.sBitBtn27Click`).
    c.buttons << DetailButton{QStringLiteral("Imprime"), QStringLiteral("sBitBtn27"),
                              [](DetailTab &t) { static_cast<EntriesTab &>(t).showStatementPanel(); }};
    return c;
}

EntriesTab::EntriesTab(EmployeeRecord &record, QWidget *parent)
    : DetailTab(description(), record, parent)
{
    buildDocumentButtons();
    buildPanel();
    // Both exits run the same check, so leaving either field fills whichever of the two is blank.
    onExit(editor(QStringLiteral("Data")), this, [this] { fillEmptyDateAndHour(); });
    onExit(editor(QStringLiteral("Hora")), this, [this] { fillEmptyDateAndHour(); });
}

void EntriesTab::buildDocumentButtons()
{
    auto *row = new QHBoxLayout;
    // Returns the button so that a caller can keep hold of it, as "Plano de contas" does to switch
    // it on and off.
    const auto add = [&](const QString &caption, const char *name, std::function<void()> action) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, an auto-default button can be pressed by Enter while the clerk is typing in
        // a field.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        row->addWidget(b);
        return b;
    };
    // "Plano de contas" (`TForm1.SpeedButton1Click`), the document path (`TForm1.SpeedButton2Click`,
    // `TForm1.SpeedButton4Click`), "Obter" (`TForm1.sBitBtn29Click`) and "Visualiza" (`TForm1.sButton57Click`).
    QPushButton *accounts = add(QStringLiteral("Plano de contas"), "SpeedButton1",
                                [this] { Commands::open(QStringLiteral("TForm97"), window()); });
    add(QStringLiteral("Documento..."), "SpeedButton2", [this] { pickDocument(); });
    add(QStringLiteral("Limpa documento"), "SpeedButton4", [this] { clearDocument(); });
    add(QStringLiteral("Obter"), "sBitBtn29", [this] { scanDocument(); });
    add(QStringLiteral("Visualiza"), "sButton57", [this] { viewDocument(); });
    // The chart of accounts registers itself with the registers; until then the button is off.
    const auto follow = [accounts] { accounts->setEnabled(Commands::hasOpener(QStringLiteral("TForm97"))); };
    // Called once for the present state, then on each registry change. With `this` as context the
    // connection ends with the tab, which also owns the captured button.
    follow();
    connect(&Commands::Registry::instance(), &Commands::Registry::changed, this, follow);
    row->addStretch();
    extraArea()->addLayout(row);
}

void EntriesTab::buildPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("PanelExtrato"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto *g = new QGridLayout(m_panel);
    g->addWidget(new QLabel(QStringLiteral("PERÍODO"), m_panel), 0, 0, 1, 4);
    m_from = new DateEdit(m_panel);
    m_from->setObjectName(QStringLiteral("DataDe"));
    m_to = new DateEdit(m_panel);
    m_to->setObjectName(QStringLiteral("DataAte"));
    // Room for 14 average characters plus 12 pixels: with a 7 pixel average, 7 * 14 + 12 = 110.
    for (DateEdit *d : {m_from, m_to})
        d->setMaximumWidth(d->fontMetrics().averageCharWidth() * 14 + 12);
    g->addWidget(m_from, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("A"), m_panel), 1, 1);
    g->addWidget(m_to, 1, 2);
    g->setColumnStretch(3, 1);
    m_mode = new PrintModeChoice(m_panel);
    m_mode->setTitle(QStringLiteral("MODALIDADE DE IMPRESSÃO "));
    g->addWidget(m_mode, 2, 0, 1, 4);
    auto *print = new QPushButton(QStringLiteral("Imprimir"), m_panel);
    print->setObjectName(QStringLiteral("sBitBtn28"));
    auto *close = new QPushButton(QStringLiteral("Fecha"), m_panel);
    g->addWidget(print, 3, 2);
    g->addWidget(close, 3, 3);
    connect(print, &QPushButton::clicked, this, [this] { printStatement(); });
    connect(close, &QPushButton::clicked, m_panel, &QWidget::hide);
    extraArea()->addWidget(m_panel);
    // Without an explicit hide the panel would appear together with the tab. "Fecha" hides it too,
    // and the dates typed stay for the next showing.
    m_panel->hide();
}

void EntriesTab::newEntry()
{
    newRow();
    // `newRow()` may end without an inserted row; going on would write the employee and today's
    // date over whatever row is current.
    if (!dataset()->isEditing() || dataset()->state() != Dataset::State::Insert)
        return;
    // The statement is read by this pair of number and company, so a new entry carries both from
    // the start.
    dataset()->setValue(QStringLiteral("Matricula"), record().numero());
    dataset()->setValue(QStringLiteral("Empresa"), record().empresa());
    dataset()->setValue(QStringLiteral("Data"), Clock::today());
    dataset()->setValue(QStringLiteral("Hora"), nowHourText());
    if (QWidget *first = editor(QStringLiteral("Data")))
        first->setFocus(Qt::OtherFocusReason);
}

void EntriesTab::fillEmptyDateAndHour()
{
    Dataset *d = dataset();
    // An empty dataset is let through while editing, since that is the first entry being typed.
    if (!d->isOpen() || (d->isEmpty() && !d->isEditing()))
        return;
    auto *hora = qobject_cast<TimeEdit *>(editor(QStringLiteral("Hora")));
    auto *data = qobject_cast<DateEdit *>(editor(QStringLiteral("Data")));
    // An untouched hour may still hold its separator: "  :  " trims to ":" and then to nothing, so
    // it counts as empty, while "08:" leaves "08" and is kept.
    const bool noHour = hora && hora->time().trimmed().remove(QLatin1Char(':')).isEmpty();
    const bool noDate = data && data->isBlank();
    if (!noHour && !noDate)
        return;
    // Edit mode starts only once something is known to be blank, so passing through a filled row
    // leaves it unedited.
    if (!d->isEditing() && !d->edit().ok())
        return;
    if (noHour)
        d->setValue(QStringLiteral("Hora"), nowHourText());
    if (noDate)
        d->setValue(QStringLiteral("Data"), Clock::today());
}

void EntriesTab::pickDocument()
{
    attach();
    const QString folder = record().dataset().value(QStringLiteral("PastaDocumentos")).toString();
    Dataset *d = dataset();
    // A row already being edited is used as it is; otherwise there must be a row and `edit()` must
    // accept it. This comes before the dialog, so no file is asked for that could not be recorded.
    if (!d->isEditing() && (d->isEmpty() || !d->edit().ok()))
        return;
    if (d->value(QStringLiteral("Matricula")).toString().isEmpty())
        d->setValue(QStringLiteral("Matricula"), record().numero());
    if (d->value(QStringLiteral("Empresa")).toString().isEmpty())
        d->setValue(QStringLiteral("Empresa"), record().empresa());
    // Cancelling gives an empty name and keeps the former path. Nothing is posted here: the row
    // stays in edit mode until it is stored or cancelled.
    const QString file = Dialogs::provider().openFile(QStringLiteral("Documento"), folder, QString(), this);
    if (!file.isEmpty())
        d->setValue(QStringLiteral("CaminhoDocumento"), file);
}

void EntriesTab::clearDocument()
{
    attach();
    Dataset *d = dataset();
    if (!d->isEditing() && (d->isEmpty() || !d->edit().ok()))
        return;
    // A null value rather than an empty text; like a picked file, it waits for the row to be
    // posted.
    d->setValue(QStringLiteral("CaminhoDocumento"), QVariant());
}

void EntriesTab::scanDocument()
{
    attach();
    Dataset *d = dataset();
    if (d->isEmpty() && !d->isEditing())
        return;
    // A new entry has its number once stored.
    if (d->state() == Dataset::State::Insert && !post())
        return;
    // The name joins the employee's number and the entry's `Registro`: number "0012" and entry 45
    // give "Lanc_001245". That is why a new entry is posted first.
    const ScanTarget target{record().dataset().value(QStringLiteral("PastaDocumentos")).toString(),
                            QStringLiteral("Lanc_") + record().numero()
                                + QString::number(d->value(QStringLiteral("Registro")).toLongLong()),
                            180}; // what `CaminhoDocumento` holds
    const QString path = TForm124::digitaliza(target, this);
    // Closed without saving (or refused, and told): the entry stays as it was.
    if (path.isEmpty())
        return;
    // Set before the row is touched, so the shared context holds the new path even when `edit()`
    // refuses.
    context().ArquivoDigitalizado = path;
    if (!d->isEditing() && !d->edit().ok())
        return;
    d->setValue(QStringLiteral("Matricula"), record().numero());
    d->setValue(QStringLiteral("Empresa"), record().empresa());
    d->setValue(QStringLiteral("CaminhoDocumento"), path);
    // Unlike a picked file, a scan is stored at once; the row then returns to edit mode so that
    // typing can go on.
    if (post())
        d->edit();
}

void EntriesTab::viewDocument()
{
    const QString path = dataset()->value(QStringLiteral("CaminhoDocumento")).toString();
    // An entry without a document does nothing, and no message is shown.
    if (!path.isEmpty())
        Desktop::execFile(path, this);
}

void EntriesTab::showStatementPanel()
{
    m_panel->show();
    m_from->setFocus(Qt::OtherFocusReason);
}

// "Imprimir" of the statement panel (`TForm1.sBitBtn28Click`).
bool EntriesTab::printStatement()
{
    if (!record().hasEmployee())
        return false;
    // A period without both ends, or ending before it starts, would print an empty statement that
    // looks like a real one.
    if (!periodGiven(m_from, m_to, this, QStringLiteral("Data inválida!")))
        return false;
    EntryStatement::Statement st;
    FinancialDocuments::Heading h;
    // `e` carries the first failure through the three reads, each of which runs only if the one
    // before succeeded. The reading takes the dates themselves, the layout further down their text
    // as shown in the editors.
    DbError e = EntryStatement::read(record().numero(), record().empresa(), m_from->date(), m_to->date(), &st);
    if (e.ok())
        e = FinancialData::readEmployee(record().numero(), record().empresa(), &h.employee);
    if (e.ok())
        e = FinancialData::readCompany(record().empresa(), &h.company);
    Report::Document doc;
    QString error = e.message;
    // A failed read skips the layout and its message is the one told; otherwise `error` is what
    // the layout reports. Either way the panel stays open with its dates.
    if (!e.ok() || !FinancialDocuments::statement(h, st, m_from->text(), m_to->text(), &doc, &error)) {
        Dialogs::error(QStringLiteral("Não foi possível gerar o relatório: ") + error, this);
        return false;
    }
    ReportOutput::print(doc, m_mode->kind(), this);
    m_panel->hide();
    return true;
}
