#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection_recovery.h"
#include "core/general_settings/about_box.h"
#include "core/general_settings/general_settings_window.h"
#include "core/general_settings/pdf_printer.h"
#include "core/login/login_window.h"
#include "core/login/users_window.h"
#include "core/settings/rure_settings.h"
#include "core/shell/main_window.h"
#include "core/shell/splash.h"
#include "core/update/updater.h"
#include "employees/companies/companies_window.h"
#include "employees/courses/courses_by_function_window.h"
#include "employees/functions/function_registers.h"
#include "employees/record/employee_record_area.h"
#include "employees/registers/register_opener.h"
#include "employees/transport/transport_window.h"
#include "platform/desktop/single_instance.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

// The windows of the application core that the main window's commands open.
void registraJanelasDoNucleo()
{
    Commands::registerOpener(QStringLiteral("TForm33"), [](QWidget *) { Commands::openModal<TForm33>(); });
    Commands::registerOpener(QStringLiteral("TForm42"), [](QWidget *) {
        WorkingContext &ctx = context();
        const QString skin = ctx.NomeSkin;
        Commands::openModal<TForm42>(ctx);
        if (ctx.NomeSkin != skin)
            RureSettings::leConfiguracoes(ctx);
    });
    Commands::registerOpener(QStringLiteral("TAboutBox"), [](QWidget *) { Commands::openModal<TAboutBox>(); });
}

// TAVOLIM_SNAPSHOT=<prefix>: pictures of the login window and of the main window for checking a
// start under a virtual display; TAVOLIM_SNAPSHOT_LOGIN=<user>:<password> then logs in.
void preparaFotos(TForm1 &window)
{
    const QString prefix = qEnvironmentVariable("TAVOLIM_SNAPSHOT");
    if (prefix.isEmpty())
        return;
    TForm1::setModalDriver([prefix, &window](QDialog *dialog) {
        auto *login = qobject_cast<TForm32 *>(dialog);
        if (!login)
            return;
        QTimer::singleShot(700, login, [login, prefix, &window] {
            login->grab().save(prefix + QStringLiteral("-login.png"));
            const QString credentials = qEnvironmentVariable("TAVOLIM_SNAPSHOT_LOGIN");
            if (credentials.isEmpty())
                return;
            login->userEdit()->setText(credentials.section(QLatin1Char(':'), 0, 0));
            login->passwordEdit()->setText(credentials.section(QLatin1Char(':'), 1));
            login->sButton1Click();
            QTimer::singleShot(1500, &window, [&window, prefix] {
                window.grab().save(prefix + QStringLiteral("-main.png"));
            });
        });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // A copy already running is remembered, to be brought to the front when this one ends.
    QApplication app(argc, argv);
    SingleInstance instance(QStringLiteral("tavolim-") + qEnvironmentVariable("USER"));

    auto *splash = new TForm14;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationName(QStringLiteral("Tavolim"));

    // The employee record binds its tabs to the data module's datasets when the main window
    // assembles it, so the module exists first (its tables open later, in the start-up sequence).
    createDM();
    ConnectionRecovery::install();
    instalaRegistroEmpregado();
    TForm1 window;
    instance.setWindow(&window);
    registraJanelasDoNucleo();
    Registers::registraJanelas();
    JobFunctions::registraJanelas();
    Companies::registraJanelas();
    Transport::registraJanelas();
    Courses::registraJanelas();
    window.verificaAtualizacao = [](TForm1 *w) {
        Updater updater(context(), w);
        return updater.verifica() != Updater::Result::Installed;
    };
    window.localizaImpressoraPDF = [] { LocalizaImpressoraPDF(context()); };
    preparaFotos(window);
    delete splash;

    QObject::connect(&window, &TForm1::encerrar, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window.show();
    const int rc = app.exec();
    instance.raiseOther();
    destroyDM();
    return rc;
}
