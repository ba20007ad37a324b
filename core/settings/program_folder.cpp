/*
 * Works out where the program's files live. path() gives the override or the executable's folder,
 * and the fixed names are appended to it. iniPath() and logErroPath() may fall back to per-user
 * folders, depending on writable(). Only the override is remembered, so the fallback is decided
 * again on each call.
 */
#include "core/settings/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ProgramFolder {
namespace {

// A local static is built on first use, so it does not depend on the initialisation order of other
// globals.
QString &overridden()
{
    static QString folder;
    return folder;
}

// Keeps the rule that folders end with one added "/" at most, since callers append file names
// directly: "/opt/app" becomes "/opt/app/".
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString userFolder(QStandardPaths::StandardLocation where)
{
    const QString folder = withSlash(QStandardPaths::writableLocation(where)) + QStringLiteral("tavolim/");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString path()
{
    if (!overridden().isEmpty())
        return overridden();
    return withSlash(QCoreApplication::applicationDirPath());
}

void setOverride(const QString &folder)
{
    overridden() = folder.isEmpty() ? QString() : withSlash(folder);
}

bool writable()
{
    // The directory's mode bits do not tell about read-only mounts; a real file does.
    QTemporaryFile probe(path() + QStringLiteral(".tavolim-probe-XXXXXX"));
    // The probe file is deleted when `probe` goes out of scope on return.
    return probe.open();
}

QString programFile() { return path() + QStringLiteral("tavolim"); }
QString backupFile() { return path() + QStringLiteral("tavolim_Backup"); }
QString configuraPath() { return path() + QStringLiteral("Configura.cfg"); }
QString skinsFolder() { return path() + QStringLiteral("Skins/"); }
QString userConfigFolder() { return userFolder(QStandardPaths::GenericConfigLocation); }
QString userDataFolder() { return userFolder(QStandardPaths::GenericDataLocation); }

QString iniPath()
{
    const QString beside = path() + QStringLiteral("Rure.ini");
    // With the file present, the short circuit skips the write probe.
    if (QFileInfo::exists(beside) || writable())
        return beside;
    return userConfigFolder() + QStringLiteral("Rure.ini");
}

QString logErroPath()
{
    // Unlike iniPath(), this ignores a file already present: in a folder that cannot be written,
    // the log goes to the user's data folder.
    return (writable() ? path() : userDataFolder()) + QStringLiteral("LogErro.txt");
}

} // namespace ProgramFolder
