/*
 * Writes the two configuration files that make SANE offer a simulated scanner or none, after
 * pinning the backend's module in memory.
 */
#include "tests/support/sane_test_backend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

namespace {

void keepBackendLoaded()
{
    // The static runs dlopen() once per process, however many tests call in.
    static const bool pinned = [] {
        // The same file SANE's dll backend opens; RTLD_NODELETE keeps it mapped after its dlclose.
        void *module = dlopen(TAVOLIM_SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_LAZY | RTLD_NODELETE);
        return module != nullptr;
    }();
    if (!pinned)
        qWarning("SANE's test backend could not be kept loaded: %s", dlerror());
}

} // namespace

// A QVERIFY that fails returns from this function only; the calling test goes on. Truncating lets
// a later call on the same folder replace the earlier choice.
void saneTestBackend(const QTemporaryDir &config, bool withBackend)
{
    keepBackendLoaded();
    QFile dll(config.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dll.write(withBackend ? "test\n" : "\n");
    dll.close();
    QFile conf(config.filePath(QStringLiteral("test.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(QByteArrayLiteral("number_of_devices 1\nmode Color\ndepth 8\nresolution 50.0\n"
                                 "test-picture \"Color pattern\"\n"));
    conf.close();
}
