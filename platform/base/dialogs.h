#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Every message box, question, input box and file dialog of the program goes through this seam,
// so that tests can answer them from a script and nothing ever blocks offscreen.
namespace Dialogs {

enum class Kind { Information, Warning, Error, Question };
enum class Answer { Yes, No, Cancel };

class Provider {
public:
    virtual ~Provider() = default;
    virtual void message(Kind kind, const QString &text, const QString &title, QWidget *parent) = 0;
    virtual Answer ask(const QString &text, bool withCancel, Answer defaultAnswer, const QString &title,
                       QWidget *parent) = 0;
    // Returns false when the user cancelled; `value` then keeps what it held.
    virtual bool input(const QString &title, const QString &prompt, QString &value, bool password,
                       QWidget *parent) = 0;
    // An empty result means the user cancelled.
    virtual QString openFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent) = 0;
    virtual QString saveFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent,
                             int *chosenFilter = nullptr) = 0;
    virtual QString directory(const QString &title, const QString &dir, QWidget *parent) = 0;
    // A dialog of the toolkit's own that the program has set up (the print setup, with its printer
    // and page range): true when the user accepted it.
    virtual bool execDialog(QDialog &dialog) = 0;
};

// The provider in use; the widget-based one unless a test installed another.
Provider &provider();
// Installs `p` (not owned) or, with nullptr, goes back to the widget-based provider.
void setProvider(Provider *p);
// How many messages, questions and input boxes the program has put before the clerk so far,
// whichever provider showed them: the one count of what was said, so that a check can tell
// whether anything spoke since a moment it noted. A message answered while a mouse button is
// still held (the press took the focus from a field whose check spoke) ends that click: its
// release presses no button, as when a modal box had taken it.
int shownCount();

void information(const QString &text, QWidget *parent = nullptr, const QString &title = QString());
void warning(const QString &text, QWidget *parent = nullptr, const QString &title = QString());
void error(const QString &text, QWidget *parent = nullptr, const QString &title = QString());
// A "Sim"/"Não" question; true for "Sim".
bool confirm(const QString &text, QWidget *parent = nullptr, bool defaultYes = true,
             const QString &title = QString());
// "Sim"/"Não"/"Cancelar".
Answer askYesNoCancel(const QString &text, QWidget *parent = nullptr, const QString &title = QString());
bool input(const QString &title, const QString &prompt, QString &value, QWidget *parent = nullptr);
bool password(const QString &title, const QString &prompt, QString &value, QWidget *parent = nullptr);
QString openFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent = nullptr);
QString saveFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent = nullptr,
                 int *chosenFilter = nullptr);
QString directory(const QString &title, const QString &dir, QWidget *parent = nullptr);
// Puts a toolkit dialog the program has set up (the print setup) before the user; true when accepted.
bool execDialog(QDialog &dialog);

} // namespace Dialogs
