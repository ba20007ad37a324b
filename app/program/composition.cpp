/*
 * Assembles the program from its subsystems and runs it from the splash to the exit status. run()
 * calls prepare() before the main window is constructed, because the record's tabs need the data
 * module, and then passes the window to wire(), which registers window openers under text keys and
 * gives the window two start-up callbacks. The opener and callbacks here that need the working
 * context fetch it when they run, not when they are registered. At the end the window, the
 * reconnecting watcher and the data module go in that order, the reverse of their creation.
 */
#include "app/program/composition.h"

#include "attendance/advances/advances_windows.h"
#include "attendance/banks/bank_windows.h"
#include "attendance/entry/entry_window.h"
#include "attendance/import/import_window.h"
#include "attendance/payroll/payroll_windows.h"
#include "attendance/reports/attendance_report_window.h"
#include "attendance/reports/sheet_window.h"
#include "attendance/reports/summary_window.h"
#include "attendance/rules/attendance_tables.h"
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection_recovery.h"
#include "core/general_settings/about_box.h"
#include "core/general_settings/find_pdf_printer.h"
#include "core/general_settings/general_settings_window.h"
#include "core/login/users_window.h"
#include "core/settings/rure_settings.h"
#include "core/shell/main_window.h"
#include "core/shell/splash.h"
#include "core/update/updater.h"
#include "core/wait/other_clerk_wait.h"
#include "employees/companies/companies_window.h"
#include "employees/courses/courses_by_function_window.h"
#include "employees/functions/function_registers.h"
#include "employees/record/employee_record_area.h"
#include "employees/registers/register_opener.h"
#include "employees/tables/employee_tables.h"
#include "employees/transport/transport_window.h"
#include "events/authorisations/authorisation_window.h"
#include "events/benefits/benefit_registers.h"
#include "events/items/supplier_register.h"
#include "events/leaves/leave_windows.h"
#include "events/meals/meal_listing.h"
#include "events/movements/movements_window.h"
#include "events/occurrences/occurrence_windows.h"
#include "events/openings/openings_window.h"
#include "events/protocols/protocol_windows.h"
#include "events/raises/raises_window.h"
#include "events/rules/event_tables.h"
#include "events/union/generator_window.h"
#include "events/vacations/vacation_window.h"
#include "platform/desktop/qt_translations.h"
#include "platform/desktop/single_instance.h"
#include "reports/contracts/contracts_window.h"
#include "reports/contracts/template_editor_window.h"
#include "reports/employee_documents/print_menu.h"
#include "reports/listings/listing_windows.h"
#include "reports/loan_agreement/loan_agreement_window.h"
#include "reports/menu/listings_menu.h"
#include "reports/rules/report_tables.h"
#include "reports/sheets/rest_interval_sheet.h"
#include "reports/user_report/user_report_window.h"
#include "reports/vouchers/voucher_window.h"
#include "reports/work_card_labels/work_card_window.h"

#include <QApplication>

#include <memory>

namespace {

// The windows of the application core that the main window's commands open.
void registraJanelasDoNucleo()
{
    Commands::registerOpener(QStringLiteral("TForm33"), [](QWidget *) { Commands::openModal<TForm33>(); });
    Commands::registerOpener(QStringLiteral("TForm42"), [](QWidget *) {
        WorkingContext &ctx = context();
        // A copy, not a reference: the settings window receives this same context and may change
        // NomeSkin in it. Comparing the copy after the window closes makes the configuration be
        // read again only when the skin really changed.
        const QString skin = ctx.NomeSkin;
        Commands::openModal<TForm42>(ctx);
        if (ctx.NomeSkin != skin)
            RureSettings::leConfiguracoes(ctx);
    });
    Commands::registerOpener(QStringLiteral("TAboutBox"), [](QWidget *) { Commands::openModal<TAboutBox>(); });
}

} // namespace

namespace Program {

void prepare()
{
    // Without the translations installed Qt's texts stay English; the program still works.
    QtTranslations::install();
    // Each subsystem declares its tables' rules; the data module reads them when it opens its
    // tables. The employee record binds its tabs to the data module's datasets when the main
    // window assembles it, so the module exists first (its tables open later, at start-up).
    EmployeeTables::registra();
    EventTables::registra();
    AttendanceTables::registra();
    ReportTables::registra();
    createDM();
    // Installed once the module exists and uninstalled in run() before destroyDM(), so the watcher
    // does not outlive what it reconnects.
    ConnectionRecovery::install();
    OtherClerkWait::install();
    instalaRegistroEmpregado();
}

void wire(TForm1 &window)
{
    registraJanelasDoNucleo();
    Registers::registraJanelas();
    JobFunctions::registraJanelas();
    Companies::registraJanelas();
    Transport::registraJanelas();
    Courses::registraJanelas();
    TForm65::registraJanela();
    TForm230::registraJanela();
    TForm27::registraJanela();
    TForm40::registraJanela();
    Listings::registraJanelas();
    ListingsMenu::registraJanelas();
    Sheets::registraJanelas();
    Payroll::registraJanelas();
    Advances::registraJanelas();
    BankSheet::registraJanelas();
    Leaves::registraJanelas();
    Occurrences::registraJanelas();
    Meals::registraJanelas();
    Protocols::registraJanelas();
    Items::registraJanelas();
    Benefits::registraJanelas();
    Movements::registraJanelas();
    UnionWindows::registraJanelas();
    Raises::registraJanelas();
    Vacations::registraJanelas();
    Authorisations::registraJanelas();
    Openings::registraJanelas();
    EntryWindow::registraJanelas();
    PunchImportWindow::registraJanelas();
    AttendanceReportWindow::registraJanelas();
    SummaryWindow::registraJanelas();
    SheetWindow::registraJanelas();
    Vouchers::registraJanelas();
    EmployeeDocuments::registraJanelas();
    WorkCardLabels::registraJanelas();
    // Gives false only when the updater reports Installed; every other result gives true. The
    // updater lives for this one check.
    window.verificaAtualizacao = [](TForm1 *w) {
        Updater updater(context(), w);
        return updater.verifica() != Updater::Result::Installed;
    };
    window.localizaImpressoraPDF = [] { LocalizaImpressoraPDF(context()); };
}

int run(QApplication &app)
{
    // A copy already running is remembered, to be brought to the front when this one ends.
    SingleInstance instance(QStringLiteral("tavolim-") + qEnvironmentVariable("USER"));

    auto *splash = new TForm14;
    splash->show();
    // The event loop does not run until exec(), so the splash is painted by hand: repaint() draws
    // at once and processEvents() handles the pending window events. Without them it could stay
    // blank while prepare() works.
    splash->repaint();
    QApplication::processEvents();
    // Qt builds the application's QStandardPaths locations from this name, so it is set before
    // prepare() runs the subsystems' code.
    QApplication::setApplicationName(QStringLiteral("Tavolim"));

    prepare();
    auto window = std::make_unique<TForm1>();
    // The instance is handed a plain pointer to a window it does not own, which is why it is set
    // to null again before the window is destroyed.
    instance.setWindow(window.get());
    wire(*window);
    // The splash has no parent, so nothing else would free it.
    delete splash;

    // Queued, so the exit runs from the event loop. If the signal came before exec(), a direct
    // exit(0) would find no loop to end and be lost; the queued call waits for the loop.
    QObject::connect(window.get(), &TForm1::encerrar, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window->show();
    const int rc = app.exec();
    instance.raiseOther();
    // What is bound to the data module goes before it: the main window with the record's tabs,
    // then the watcher that reconnects it, then the module itself.
    instance.setWindow(nullptr);
    // Destroyed here by hand: left to the end of the scope, the window would go after destroyDM(),
    // with its tabs still bound to the module's datasets.
    window.reset();
    ConnectionRecovery::uninstall();
    destroyDM();
    return rc;
}

} // namespace Program
