#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The windows and actions that the main window's menus, tool buttons and keys reach. Each module
// registers its own openers at start (from main()); a command whose opener is not registered is
// shown disabled. The opener follows the opening rule: it creates its window with the
// application as owner, shows it modally and releases it when it closes.
namespace Commands {

using Opener = std::function<void(QWidget *mainWindow)>;

// `id` is the window's class name ("TForm8", "TCadastraUnidades") or the name of an action of
// the main window ("NovoEmpregado", "geraaso"). A later registration replaces an earlier one.
void registerOpener(const QString &id, Opener opener);
void unregisterOpener(const QString &id);
bool hasOpener(const QString &id);
// Runs the opener; false when none is registered.
bool open(const QString &id, QWidget *mainWindow);

// Emits changed() whenever an opener is registered or removed.
class Registry : public QObject {
    Q_OBJECT
public:
    static Registry &instance();
signals:
    void changed();
};

// Creates a window of class T with the application as owner, shows it modally and deletes it.
template <typename T, typename... Args>
void openModal(Args &&...args)
{
    T window(std::forward<Args>(args)...);
    window.exec();
}

} // namespace Commands
