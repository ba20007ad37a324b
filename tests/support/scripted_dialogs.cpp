/*
 * Plays the user in tests: each dialog the program asks for is logged in `shown` and answered at
 * once from queues the test filled beforehand. Questions and whole dialogs draw on one answer
 * queue, and the three file pickers share another, so a script must be written in the order in
 * which the program will ask. Messages are only logged and use up nothing.
 */
#include "tests/support/scripted_dialogs.h"

#include <QDialog>

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setProvider(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setProvider(nullptr);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const Shown &s : shown)
        result << s.text;
    return result;
}

void ScriptedDialogs::message(Dialogs::Kind kind, const QString &text, const QString &, QWidget *)
{
    shown.append({kind, text});
}

Dialogs::Answer ScriptedDialogs::ask(const QString &text, bool, Dialogs::Answer defaultAnswer, const QString &,
                                     QWidget *)
{
    shown.append({Dialogs::Kind::Question, text});
    if (m_answers.isEmpty()) {
        unanswered << text;
        return defaultAnswer;
    }
    return m_answers.dequeue();
}

bool ScriptedDialogs::input(const QString &, const QString &prompt, QString &value, bool, QWidget *)
{
    shown.append({Dialogs::Kind::Question, prompt});
    if (m_inputs.isEmpty()) {
        unanswered << prompt;
        return false;
    }
    const QString next = m_inputs.dequeue();
    // A scripted cancel is used up and leaves the caller's `value` as it was; an empty but
    // non-null string counts as typed text.
    if (next.isNull())
        return false;
    value = next;
    return true;
}

QString ScriptedDialogs::nextFile(int *chosenFilter)
{
    if (m_files.isEmpty())
        return {};
    if (chosenFilter)
        *chosenFilter = m_filters.head();
    // Path and filter were queued as a pair, so the filter goes even when the caller did not ask
    // for it; left behind, it would be given to the next file.
    m_filters.dequeue();
    return m_files.dequeue();
}

QString ScriptedDialogs::openFile(const QString &title, const QString &, const QString &, QWidget *)
{
    shown.append({Dialogs::Kind::Question, title});
    return nextFile(nullptr);
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &, const QString &, QWidget *,
                                  int *chosenFilter)
{
    shown.append({Dialogs::Kind::Question, title});
    return nextFile(chosenFilter);
}

QString ScriptedDialogs::directory(const QString &title, const QString &, QWidget *)
{
    shown.append({Dialogs::Kind::Question, title});
    return nextFile(nullptr);
}

bool ScriptedDialogs::execDialog(QDialog &dialog)
{
    shown.append({Dialogs::Kind::Question, dialog.windowTitle()});
    if (m_answers.isEmpty()) {
        unanswered << dialog.windowTitle();
        return false;
    }
    return m_answers.dequeue() == Dialogs::Answer::Yes;
}
