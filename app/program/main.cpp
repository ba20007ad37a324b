#include "app/program/composition.h"
#include "core/data/data_module.h"
#include "core/shell/main_window.h"
#include "core/shell/splash.h"
#include "platform/desktop/single_instance.h"

#include <QApplication>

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

    Program::prepare();
    TForm1 window;
    instance.setWindow(&window);
    Program::wire(window);
    delete splash;

    QObject::connect(&window, &TForm1::encerrar, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window.show();
    const int rc = app.exec();
    instance.raiseOther();
    destroyDM();
    return rc;
}
