/*
 * Starts Qt, shows one empty main window and runs the event loop until the program quits.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolim"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavolim"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
