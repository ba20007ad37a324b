/*
 * Hands a path to an installed handler if there is one, otherwise to xdg-open, unless the
 * environment variable suppresses it.
 */
#include "platform/desktop/desktop.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
std::function<void(const QString &)> &handler()
{
    static std::function<void(const QString &)> h;
    return h;
}
} // namespace

namespace Desktop {

bool openDocument(const QString &path)
{
    if (handler()) {
        handler()(path);
        return true;
    }
    if (qEnvironmentVariableIsSet("TAVOLIM_NO_OPEN"))
        return true;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    // True means the opener was started; whether it could show the document is not known here.
    return QProcess::startDetached(opener, {path});
}

void setOpenHandler(std::function<void(const QString &)> h)
{
    handler() = std::move(h);
}

} // namespace Desktop
