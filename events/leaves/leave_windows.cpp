/*
 * Describes the form that records an employee's leaves and registers the openers of that form and
 * of the leave listing. The form is pure configuration handed to EventForm; the listing goes the
 * same way through ListingWindow. Both work on the licencas table, so a field renamed here has to
 * be followed in the listing's query.
 */
#include "events/leaves/leave_windows.h"

#include "core/commands/command_registry.h"
#include "core/listing/listing_window.h"
#include "events/forms/event_form.h"
#include "events/leaves/leave_listing.h"
#include "platform/dataset/dataset.h"

namespace Leaves {

EventFormConfig leaveForm()
{
    using Kind = EventFormField::Kind;
    EventFormConfig c;
    c.className = QStringLiteral("TForm57");
    c.caption = QStringLiteral("Registro de licenças");
    c.heading = QStringLiteral("Registro de Licenças");
    c.dataset = QStringLiteral("TblLicencas");
    c.table = QStringLiteral("licencas");
    // Each entry is the label, then the dataset field, the kind and, for text, a size. The second
    // "Nº dias " ends in a space, which keeps its label different from the first one.
    c.fields = {{QStringLiteral("Data registro"), QStringLiteral("Data"), Kind::Date},
                {QStringLiteral("Descrição"), QStringLiteral("Descricao"), Kind::Text, 60},
                {QStringLiteral("CID"), QStringLiteral("GrupoCid"), Kind::Text, 15},
                {QStringLiteral("Médico/Responsável"), QStringLiteral("Medico"), Kind::Suggest, 50},
                {QStringLiteral("Hospital"), QStringLiteral("Hospital"), Kind::Suggest, 50},
                {QStringLiteral("De"), QStringLiteral("DataDe"), Kind::Date},
                {QStringLiteral("Até"), QStringLiteral("DataAte"), Kind::Date},
                {QStringLiteral("Nº dias"), QStringLiteral("DiasLicenca"), Kind::Shown},
                {QStringLiteral("Dt retorno"), QStringLiteral("DataRetorno"), Kind::Date},
                {QStringLiteral("Nº dias "), QStringLiteral("DiasRetorno"), Kind::Shown},
                {QStringLiteral("Horas (caso mesmo dia)"), QStringLiteral("HorasFora"), Kind::Time},
                {QStringLiteral("Abonada"), QStringLiteral("Abonada"), Kind::Flag},
                {QStringLiteral("Observações"), QStringLiteral("Observacao"), Kind::Memo}};
    // Number and company go together: the listing also joins licencas to registro on both.
    c.numberField = QStringLiteral("Matricula");
    c.companyField = QStringLiteral("Empresa");
    c.defaultsOnNew = {{QStringLiteral("Abonada"), QStringLiteral("S")}};
    c.hasNavigation = true;
    // The question reads the dataset's current record when it is called: a leave registered on 5
    // March 2026 shows "05/03/2026", and an empty date leaves the quotes empty.
    c.deleteQuestion = [](Dataset &ds) {
        return QStringLiteral("Deseja apagar realmente a licença registrada em \"%1\" ?")
            .arg(ds.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    };
    return c;
}

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm58"),
                             [](QWidget *) { Commands::openModal<ListingWindow>(leaveListing()); });
    Commands::registerOpener(QStringLiteral("TForm57"), [](QWidget *) { Commands::openModal<EventForm>(leaveForm()); });
}

} // namespace Leaves
