#pragma once

#include <QString>

#include <functional>

// A small FTP client over libcurl: passive mode, binary transfers, bounded waits.
struct FtpConfig {
    QString host;          // "server" or "server:port"
    QString user;
    QString password;
    QString folder;        // the product's folder on the server
    int connectTimeoutSeconds = 30;
    int stallTimeoutSeconds = 60; // a transfer that moves no byte for this long fails
};

class FtpClient {
public:
    explicit FtpClient(FtpConfig config);

    // Reaches the server and its folder; false with the reason.
    bool conecta(QString *error);
    // Size in bytes of `file` in the folder; -1 with the reason.
    qint64 tamanho(const QString &file, QString *error);
    // Downloads `file` of the folder into `localPath` (replacing it). `progress` gets the bytes
    // transferred so far.
    bool baixa(const QString &file, const QString &localPath, const std::function<void(qint64)> &progress,
               QString *error);

private:
    QString url(const QString &file) const;
    FtpConfig m_config;
};
