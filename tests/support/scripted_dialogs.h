#pragma once

#include "platform/base/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Answers the program's dialogs from a script and records what was shown. Installed for its
// lifetime. A question with no scripted answer is recorded in `unanswered` and gets its default.
class ScriptedDialogs : public Dialogs::Provider {
public:
    struct Shown {
        Dialogs::Kind kind;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs &answer(Dialogs::Answer a) { m_answers.enqueue(a); return *this; }
    ScriptedDialogs &yes() { return answer(Dialogs::Answer::Yes); }
    ScriptedDialogs &no() { return answer(Dialogs::Answer::No); }
    // The next input box returns `value`; a null QString means the user cancelled.
    ScriptedDialogs &typeInput(const QString &value) { m_inputs.enqueue(value); return *this; }
    // The next file dialog returns `path` (empty = cancelled).
    ScriptedDialogs &chooseFile(const QString &path, int filter = 1)
    {
        m_files.enqueue(path);
        m_filters.enqueue(filter);
        return *this;
    }

    QList<Shown> shown;
    QStringList unanswered;

    QStringList texts() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); unanswered.clear(); }

    void message(Dialogs::Kind kind, const QString &text, const QString &title, QWidget *parent) override;
    Dialogs::Answer ask(const QString &text, bool withCancel, Dialogs::Answer defaultAnswer, const QString &title,
                        QWidget *parent) override;
    bool input(const QString &title, const QString &prompt, QString &value, bool password, QWidget *parent) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter, QWidget *parent,
                     int *chosenFilter) override;
    QString directory(const QString &title, const QString &dir, QWidget *parent) override;
    // Accepted for a scripted "Sim", else cancelled; never shown.
    bool execDialog(QDialog &dialog) override;

private:
    QString nextFile(int *chosenFilter);

    QQueue<Dialogs::Answer> m_answers;
    QQueue<QString> m_inputs;
    QQueue<QString> m_files;
    QQueue<int> m_filters;
};
