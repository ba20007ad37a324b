// Starts the program as its entry point does and saves pictures of the login window and, after
// logging in, of the main window, for checking a start under a virtual display:
//
//   tavolim-snapshot <prefix> [<user>:<password>]
//
// writes <prefix>-login.png and, with a user given, <prefix>-main.png, then ends. The settings
// are the program's own ("Rure.ini" beside this program or in ~/.config/tavolim/). A password that
// is still the built-in one is asked to be replaced first, which this program does not answer.

#include "app/program/composition.h"
#include "core/login/login_window.h"
#include "core/shell/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "uso: tavolim-snapshot <prefixo> [<usuario>:<senha>]" << Qt::endl;
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const QString credentials = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QApplication::setApplicationName(QStringLiteral("Tavolim"));

    // The program's own start and end; the login is answered from here.
    TForm1::setModalDriver([prefix, credentials](QDialog *dialog) {
        auto *login = qobject_cast<TForm32 *>(dialog);
        if (!login)
            return;
        QTimer::singleShot(700, login, [login, prefix, credentials] {
            login->grab().save(prefix + QStringLiteral("-login.png"));
            if (credentials.isEmpty()) {
                login->sButton2Click();
                return;
            }
            login->userEdit()->setText(credentials.section(QLatin1Char(':'), 0, 0));
            login->passwordEdit()->setText(credentials.section(QLatin1Char(':'), 1));
            login->sButton1Click();
            QTimer::singleShot(1500, qApp, [prefix] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *window = qobject_cast<TForm1 *>(w)) {
                        window->grab().save(prefix + QStringLiteral("-main.png"));
                        window->close();
                    }
            });
        });
    });
    return Program::run(app);
}
