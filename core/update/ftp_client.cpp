/*
 * Talks to an FTP server through libcurl's easy interface, one blocking transfer per call. Each
 * public operation creates its own handle, applies the shared settings, adds its URL and
 * callbacks, and performs the transfer. No handle is kept between calls, so the operations can be
 * called in any order. Failure shows in the return value, with the reason written only when the
 * caller passed a string for it.
 */
#include "core/update/ftp_client.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// The static local makes global initialisation happen once, at the first client; cleanup runs at
// program exit.
void ensureGlobal()
{
    static CurlGlobal global;
}

struct Easy {
    CURL *h;
    Easy() : h(curl_easy_init()) {}
    ~Easy() { curl_easy_cleanup(h); }
};

// libcurl treats a count other than the one delivered as a write error, so the full size is
// claimed. Without a callback the data would go to standard output.
size_t discard(char *, size_t size, size_t n, void *) { return size * n; }

size_t toFile(char *data, size_t size, size_t n, void *user)
{
    auto *file = static_cast<QFile *>(user);
    // A short write, or -1 turned into a huge unsigned value, differs from the size delivered and
    // makes libcurl abort the transfer.
    return size_t(file->write(data, qint64(size * n)));
}

// The second number is the bytes downloaded so far. libcurl may call this repeatedly with the same
// value, and a nonzero return would abort the transfer.
int onProgress(void *user, curl_off_t, curl_off_t done, curl_off_t, curl_off_t)
{
    auto *cb = static_cast<const std::function<void(qint64)> *>(user);
    if (cb && *cb)
        (*cb)(qint64(done));
    return 0;
}

// Prefers the detailed message in the buffer and falls back to the generic text for the code when
// the buffer is empty.
QString text(CURLcode code, const char *buffer)
{
    return buffer && *buffer ? QString::fromLocal8Bit(buffer) : QString::fromLatin1(curl_easy_strerror(code));
}

} // namespace

FtpClient::FtpClient(FtpConfig config)
    : m_config(std::move(config))
{
    ensureGlobal();
}

// Folder "/a/b" and file "x y.zip" give "a/b/x%20y.zip" after the host; slashes stay unescaped as
// separators. An empty file name leaves the folder's trailing slash, which makes libcurl list a
// directory.
QString FtpClient::url(const QString &file) const
{
    QString folder = m_config.folder;
    while (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString path = folder + file;
    return QStringLiteral("ftp://") + m_config.host + QLatin1Char('/')
           + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

static void common(CURL *h, const FtpConfig &c, char *errors)
{
    // The temporary byte arrays may die after each call because libcurl copies string options.
    curl_easy_setopt(h, CURLOPT_USERNAME, c.user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, c.password.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(c.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(c.stallTimeoutSeconds));
    // Together with the next option, this fails a transfer that stays below 1 byte per second for
    // the stall time; the option above bounds the wait for a server reply.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(c.stallTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    // Keeps libcurl from using signals for timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    // The password goes under TLS whenever the server offers it; a server without TLS is still
    // served in clear, and the archive's signature stays the guard of what is installed.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
    errors[0] = 0;
}

bool FtpClient::conecta(QString *error)
{
    Easy e;
    char errors[CURL_ERROR_SIZE];
    common(e.h, m_config, errors);
    const QByteArray u = url(QString()).toUtf8();
    curl_easy_setopt(e.h, CURLOPT_URL, u.constData());
    // Asks for names only; the listing is thrown away, since just the result code matters here.
    curl_easy_setopt(e.h, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode rc = curl_easy_perform(e.h);
    if (rc != CURLE_OK) {
        if (error)
            *error = text(rc, errors);
        return false;
    }
    return true;
}

qint64 FtpClient::tamanho(const QString &file, QString *error)
{
    Easy e;
    char errors[CURL_ERROR_SIZE];
    common(e.h, m_config, errors);
    const QByteArray u = url(file).toUtf8();
    curl_easy_setopt(e.h, CURLOPT_URL, u.constData());
    // Queries the file without transferring its content.
    curl_easy_setopt(e.h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode rc = curl_easy_perform(e.h);
    // Starts at -1, which is also what libcurl reports for an unknown length; 0 is a valid size
    // for an empty file.
    curl_off_t size = -1;
    if (rc == CURLE_OK)
        curl_easy_getinfo(e.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (rc != CURLE_OK || size < 0) {
        if (error)
            *error = rc != CURLE_OK ? text(rc, errors) : QStringLiteral("tamanho desconhecido");
        return -1;
    }
    return qint64(size);
}

bool FtpClient::baixa(const QString &file, const QString &localPath, const std::function<void(qint64)> &progress,
                      QString *error)
{
    QFile out(localPath);
    // Opened before any network work, so a bad local path fails at once. Truncation means earlier
    // content is lost even if the download then fails.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    Easy e;
    char errors[CURL_ERROR_SIZE];
    common(e.h, m_config, errors);
    const QByteArray u = url(file).toUtf8();
    curl_easy_setopt(e.h, CURLOPT_URL, u.constData());
    curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &out);
    // Progress calls are off by default in libcurl; without this the callback is never invoked.
    curl_easy_setopt(e.h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e.h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e.h, CURLOPT_XFERINFODATA, &progress);
    const CURLcode rc = curl_easy_perform(e.h);
    // Closed before the removal below, because Windows refuses to delete an open file; a partial
    // download is not left behind as if complete.
    out.close();
    if (rc != CURLE_OK) {
        if (error)
            *error = text(rc, errors);
        QFile::remove(localPath);
        return false;
    }
    return true;
}
