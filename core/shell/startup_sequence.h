#pragma once

#include <QList>
#include <QString>

#include <functional>

// The start-up sequence as an ordered list of named steps. A step returns false to end the
// program; no later step then runs. Other parts of the program replace a step's body or add
// steps by name.
class StartupSequence {
public:
    struct Step {
        QString name;
        std::function<bool()> run;
    };

    void add(const QString &name, std::function<bool()> run);
    // Replaces the body of step `name`; false when there is no such step.
    bool replace(const QString &name, std::function<bool()> run);
    bool insertAfter(const QString &after, const QString &name, std::function<bool()> run);
    QStringList names() const;

    // Runs every step in order; false when a step ended the program. `ran` gets the names of the
    // steps that ran.
    bool run(QStringList *ran = nullptr) const;

private:
    QList<Step> m_steps;
};
