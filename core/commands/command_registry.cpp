/*
 * Maps command ids to the functions that open them, and announces changes of that map through one
 * shared signal object.
 */
#include "core/commands/command_registry.h"

#include <QHash>

namespace Commands {
namespace {

QHash<QString, Opener> &openers()
{
    // Created at first use, so registering does not depend on the initialization order of other
    // static objects.
    static QHash<QString, Opener> map;
    return map;
}

} // namespace

Registry &Registry::instance()
{
    static Registry registry;
    return registry;
}

void registerOpener(const QString &id, Opener opener)
{
    openers().insert(id, std::move(opener));
    emit Registry::instance().changed();
}

void unregisterOpener(const QString &id)
{
    // An unknown id changes nothing and emits nothing.
    if (openers().remove(id))
        emit Registry::instance().changed();
}

bool hasOpener(const QString &id)
{
    return openers().contains(id);
}

bool open(const QString &id, QWidget *mainWindow)
{
    const auto it = openers().constFind(id);
    if (it == openers().cend())
        return false;
    const Opener opener = it.value(); // the opener may register others while it runs
    opener(mainWindow);
    return true;
}

} // namespace Commands
