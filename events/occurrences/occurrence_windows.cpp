/*
 * Describes the occurrence and warning windows as configurations for the shared EventForm, and
 * implements the small dialog that asks for a period. Each configuration names its dataset, fields
 * and key columns and adds one button through extend: a search by date for occurrences, a printed
 * letter for warnings. The period dialog passes its two dates on through the working context.
 * registraJanelas ties all three windows to their command names.
 */
#include "events/occurrences/occurrence_windows.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "events/forms/event_form.h"
#include "events/occurrences/warning_letter.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Occurrences {

namespace {

using Kind = EventFormField::Kind;

// Writes the date day first, between double quotes: day 5 of month 3 starts with 05/03. An empty
// date leaves just the two quotes.
QString quotedDate(Dataset &ds, const QString &field)
{
    return QStringLiteral("\"%1\"").arg(ds.value(field).toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

EventFormConfig occurrenceForm()
{
    EventFormConfig c;
    c.className = QStringLiteral("TForm28");
    c.caption = QStringLiteral("Entrada de ocorrência");
    c.heading = QStringLiteral("Cadastramento de ocorrências");
    c.dataset = QStringLiteral("TblOcorrencias");
    c.table = QStringLiteral("ocorrencias");
    // Each entry gives the caption shown, then the column stored, then the kind of editor. The
    // first two look alike but only the second must match the table.
    c.fields = {{QStringLiteral("Data"), QStringLiteral("Data"), Kind::Date},
                {QStringLiteral("Ocorrência"), QStringLiteral("Ocorrencia"), Kind::Memo}};
    c.newCaption = QStringLiteral("Nova");
    c.numberField = QStringLiteral("Numero");
    c.companyField = QStringLiteral("Empresa");
    c.hasSave = true;
    c.deleteQuestion = [](Dataset &) { return QStringLiteral("Deseja apagar realmente esta ocorrência ?"); };
    c.extend = [](EventForm &w) {
        // The window is also the connection's context object, so the captured reference cannot be
        // used after the window is destroyed.
        QObject::connect(w.addButton(QStringLiteral("Localiza")), &QPushButton::clicked, &w, [&w] { localiza(w); });
    };
    return c;
}

// Asks for a date, posts any pending change and moves to the current employee's occurrence of that
// day, then puts the row in edit.
void localiza(EventForm &w)
{
    Dataset *ds = w.dataset();
    if (!ds)
        return;
    QString text = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    // Cancelling the box keeps today's date, as typing nothing would.
    Dialogs::input(QStringLiteral("Localiza ocorrência"), QStringLiteral("Informe data"), text, &w);
    // The text must follow the pattern and name a real day: 31/02 is refused just like text that
    // is no date.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        Dialogs::information(QStringLiteral("Data inválida"), &w);
        return;
    }
    // Posting comes before locate because moving to another row would leave the change being
    // typed. If the post fails, the search stops and the user stays on that row.
    if (ds->isEditing() && !w.postForClosing())
        return;
    if (!ds->locate(QStringLiteral("Numero;Data"), {context().MatriculaAtual, date}))
        Dialogs::information(QStringLiteral("Ocorrência não encontrada"), &w);
    if (const DbError e = ds->edit(); !e.ok())
        Dialogs::warning(e.message, &w);
}

EventFormConfig warningForm()
{
    EventFormConfig c;
    c.className = QStringLiteral("TForm74");
    c.caption = QStringLiteral("Registro de advertências");
    c.heading = QStringLiteral("Registro de Advertências");
    c.dataset = QStringLiteral("TblAdverte");
    c.table = QStringLiteral("advertencia");
    c.fields = {{QStringLiteral("Data "), QStringLiteral("Data"), Kind::Date},
                {QStringLiteral("Descrição"), QStringLiteral("Motivo"), Kind::Memo},
                {QStringLiteral("Observações (não será impressa)"), QStringLiteral("Observacao"), Kind::Memo}};
    // The employee's number is in Matricula here, while the occurrences keep it in Numero; the
    // letter below reads the same column.
    c.numberField = QStringLiteral("Matricula");
    c.companyField = QStringLiteral("Empresa");
    c.hasNavigation = true;
    // Takes the date from the row about to be deleted, so the user sees which warning the question
    // is about.
    c.deleteQuestion = [](Dataset &ds) {
        return QStringLiteral("Deseja apagar realmente esta advertência de %1 ?").arg(quotedDate(ds, QStringLiteral("Data")));
    };
    c.extend = [](EventForm &w) {
        QObject::connect(w.addButton(QStringLiteral("Imprimir")), &QPushButton::clicked, &w, [&w] {
            Dataset *ds = w.dataset();
            // The letter prints what is stored: a warning that cannot be posted is not printed.
            if (!ds || (ds->isEditing() && !w.grava().ok()))
                return;
            // Read after the post, so the letter carries the stored values. Observacao is not
            // passed, which keeps its caption's promise that it is not printed.
            WarningLetter::print(ds->value(QStringLiteral("Matricula")).toString(),
                                 ds->value(QStringLiteral("Empresa")).toString(),
                                 ds->value(QStringLiteral("Motivo")).toString(), OutputKind::Screen, &w);
        });
    };
    return c;
}

void registraJanelas()
{
    // The configuration is built anew at each opening, inside the opener, and not once at
    // registration.
    Commands::registerOpener(QStringLiteral("TForm28"), [](QWidget *) { Commands::openModal<EventForm>(occurrenceForm()); });
    Commands::registerOpener(QStringLiteral("TForm74"), [](QWidget *) { Commands::openModal<EventForm>(warningForm()); });
    Commands::registerOpener(QStringLiteral("TForm30"), [](QWidget *) { Commands::openModal<TForm30>(); });
}

} // namespace Occurrences

TForm30::TForm30(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm30"));
    setWindowTitle(QStringLiteral("Período da ocorrência"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    De = new DateEdit(this);
    Ate = new DateEdit(this);
    // The buddy ties each caption to its date field, so the two are linked for keyboard shortcuts
    // and assistive tools.
    const auto caption = [this](const QString &text, DateEdit *date) {
        auto *label = new QLabel(text, this);
        label->setBuddy(date);
        return label;
    };
    row->addWidget(caption(QStringLiteral("Período de"), De));
    row->addWidget(De);
    row->addWidget(caption(QStringLiteral("até"), Ate));
    row->addWidget(Ate);
    layout->addLayout(row);
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    // Push buttons in a dialog are auto-default, so without this Enter in a date field could press
    // "Fecha".
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &TForm30::Fecha);
}

void TForm30::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    De->setFocus();
}

void TForm30::Fecha()
{
    // A period that is none (a date empty or typed in part, or an end before the start) would
    // close the window to no page at all, or to the record of days that do not exist: the window
    // stays open on the date to correct. Closing it in any other way still hands nothing over.
    if (!periodGiven(De, Ate, this))
        return;
    WorkingContext &ctx = context();
    // Both ends are stored as the first moment of their day. The final one therefore marks the
    // start of the last day, not its end, which matters to code that compares times. They are set
    // before accept() so the opener finds them ready.
    ctx.DataInicialOcorrencia = De->date().startOfDay();
    ctx.DataFinalOcorrencia = Ate->date().startOfDay();
    accept();
}
