#pragma once

#include "core/update/ftp_client.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TfrmAtualizando;
struct WorkingContext;

// The program update over FTP, checked at start when the user chose automatic updates.
class Updater {
public:
    enum class Result {
        NoUpdate,  // nothing to do, or it failed with its message shown; the start-up goes on
        Installed, // the new program was installed and started: this one must end
    };

    Updater(WorkingContext &ctx, QWidget *parent = nullptr);

    // The server, account and folder of [Atualizado] in "Rure.ini"; false when one is missing.
    static bool leServidor(const QString &iniPath, FtpConfig *config);
    // The public key built into the program (empty when none was set at build time).
    static QByteArray chavePublicaPadrao();

    // The check of the start-up sequence.
    Result verifica();

    // The steps, for tests.
    bool ConectaFTP();
    // The server's version text ("" when it could not be read; the message is shown).
    QString VersaoServidor();
    bool BaixaAtualizacao();
    bool InstalaAtualizacao();

    // Overrides for tests.
    FtpConfig config;
    QByteArray chavePublica;                                 // 32 bytes
    std::function<bool()> conectadoInternet;                 // default: the system's state
    std::function<bool(const QString &program)> reinicia;    // default: start it detached; false when it did not start
    // Every rename of the install's swap and of its undoing goes through here (default:
    // QFile::rename), so a test can make one step fail part-way.
    std::function<bool(const QString &from, const QString &to)> renomeia;
    bool checaPasta = true;                                  // skip when the folder is read-only

    // Files in the program folder.
    static QString arquivoVersao();   // "VersaoFTP.ini"
    static QString arquivoPacote();   // "Tavolim.zip"
    static QString arquivoAssinatura(); // "Tavolim.zip.sig"

    // Progress texts for `done` of `size` bytes (empty percentage when the size is 0).
    static QStringList textosProgresso(qint64 done, qint64 size);
    // Entries that would leave the folder they are unpacked into.
    static bool entradaSegura(const QString &name);

private:
    void progresso(qint64 done);
    bool assinaturaValida(QString *why) const;

    WorkingContext &m_ctx;
    QWidget *m_parent;
    TfrmAtualizando *m_wait = nullptr;
};
