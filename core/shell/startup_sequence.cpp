/*
 * Keeps the steps in a list and runs them front to back until one returns false. Lookups by name
 * take the first exact match, and add accepts duplicates.
 */
#include "core/shell/startup_sequence.h"

#include <QStringList>

void StartupSequence::add(const QString &name, std::function<bool()> run)
{
    m_steps.append({name, std::move(run)});
}

bool StartupSequence::replace(const QString &name, std::function<bool()> run)
{
    for (Step &s : m_steps) {
        if (s.name == name) {
            s.run = std::move(run);
            return true;
        }
    }
    return false;
}

bool StartupSequence::insertAfter(const QString &after, const QString &name, std::function<bool()> run)
{
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].name == after) {
            // From A, B, inserting X after A and then Y after A gives A, Y, X, B.
            m_steps.insert(i + 1, {name, std::move(run)});
            return true;
        }
    }
    return false;
}

QStringList StartupSequence::names() const
{
    QStringList result;
    for (const Step &s : m_steps)
        result << s.name;
    return result;
}

bool StartupSequence::run(QStringList *ran) const
{
    for (const Step &s : m_steps) {
        // Recorded before the body runs, so a step that ends the sequence is the last name listed.
        if (ran)
            *ran << s.name;
        if (s.run && !s.run())
            return false;
    }
    return true;
}
