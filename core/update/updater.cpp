/*
 * Checks an FTP server for a newer program and, when there is one, downloads it, verifies its
 * signature and swaps it into the program folder. verifica() drives the steps: BaixaAtualizacao()
 * leaves the package and its signature in the program folder and InstalaAtualizacao() reads them
 * from there, so the second needs the first. Failed steps show a dialog and return false or an
 * empty text. m_ctx.TamanhoAtualizacao carries the server's file size from the download to the
 * progress callback, and m_wait is set only while verifica() downloads and installs.
 */
#include "core/update/updater.h"

#include "core/context/working_context.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "core/settings/rure_settings.h"
#include "core/version/version_info.h"
#include "core/wait/wait_window.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/network_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

#include <sodium.h>
#include <zip.h>

namespace {

// The build's key, as a constant rather than a fallback macro: a macro defined here would reach
// the files compiled after this one in its batch.
#ifdef TAVOLIM_UPDATE_PUBLIC_KEY
const char *const UpdatePublicKey = TAVOLIM_UPDATE_PUBLIC_KEY;
#else
const char *const UpdatePublicKey = "";
#endif

const QString ErroAcesso = QStringLiteral("Erro ao acessar o servidor de atualização: ");
const QString ErroBaixa = QStringLiteral("Erro ao baixar a atualização: ");
const QString ErroInstala = QStringLiteral("Erro ao instalar a atualização: ");

bool isVersionText(const QString &v)
{
    if (v.isEmpty())
        return false;
    for (const QString &part : v.split(QLatin1Char('.'))) {
        bool ok = false;
        part.toULongLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// Moves `from` onto `to`, replacing it.
bool moveOver(const std::function<bool(const QString &, const QString &)> &rename, const QString &from,
              const QString &to)
{
    // QFile::rename, the default behind `rename`, does not overwrite an existing file, so the
    // target has to go first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return rename(from, to);
}

// Makes `dir` and notes the folders that did not exist, outermost first, so that undoing can
// remove them again.
bool makeFolder(const QString &dir, QStringList *made)
{
    QStringList missing;
    // Climbs from `dir` to the nearest folder that exists. With only /p present, "/p/a/b" gives
    // the list "/p/a", "/p/a/b".
    for (QFileInfo d(dir); !d.exists(); d = QFileInfo(d.absolutePath())) {
        missing.prepend(d.absoluteFilePath());
        if (d.isRoot())
            break;
    }
    const bool ok = QDir().mkpath(dir);
    // Runs even when mkpath() failed, because it may have made the outer folders before stopping;
    // isDir() picks out those that are really there. A folder already noted for an earlier file is
    // not added twice.
    for (const QString &m : missing)
        if (!made->contains(m) && QFileInfo(m).isDir())
            made->append(m);
    return ok;
}

} // namespace

Updater::Updater(WorkingContext &ctx, QWidget *parent)
    : chavePublica(chavePublicaPadrao())
    , m_ctx(ctx)
    , m_parent(parent)
{
    // The result is not needed here: an incomplete section still fills `config`, and verifica()
    // tests the host and the user itself.
    leServidor(ProgramFolder::iniPath(), &config);
    conectadoInternet = [] { return Desktop::conectadoInternet(); };
    reinicia = [](const QString &program) { return QProcess::startDetached(program, {}); };
    renomeia = [](const QString &from, const QString &to) { return QFile::rename(from, to); };
}

QString Updater::arquivoVersao() { return QStringLiteral("VersaoFTP.ini"); }
QString Updater::arquivoPacote() { return QStringLiteral("Tavolim.zip"); }
QString Updater::arquivoAssinatura() { return QStringLiteral("Tavolim.zip.sig"); }

// The host and the user must have text, while the password and the folder only have to be present
// as keys and may be empty. `config` is overwritten even when the answer is false.
bool Updater::leServidor(const QString &iniPath, FtpConfig *config)
{
    IniFile ini(iniPath);
    ini.load();
    const QString s = RureSettings::SecaoAtualizado;
    config->host = ini.value(s, QStringLiteral("ServidorFTP"));
    config->user = ini.value(s, QStringLiteral("UsuarioFTP"));
    config->password = ini.value(s, QStringLiteral("SenhaFTP"));
    config->folder = ini.value(s, QStringLiteral("PastaFTP"));
    return !config->host.isEmpty() && !config->user.isEmpty() && ini.contains(s, QStringLiteral("SenhaFTP"))
           && ini.contains(s, QStringLiteral("PastaFTP"));
}

// The constant is hexadecimal text, two digits per byte, so a 32-byte key takes 64 digits. Another
// length yields an empty array, which assinaturaValida() turns down, so no package can then be
// installed.
QByteArray Updater::chavePublicaPadrao()
{
    const QByteArray key = QByteArray::fromHex(UpdatePublicKey);
    return key.size() == crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

Updater::Result Updater::verifica()
{
    // The tests run from the cheapest to the one that needs the server, and each ends the check
    // quietly until ConectaFTP(), the first step that shows a message.
    if (m_ctx.AcessaFTP != QLatin1String("sim"))
        return Result::NoUpdate;
    if (config.host.isEmpty() || config.user.isEmpty())
        return Result::NoUpdate;
    // A program installed where the user cannot write is updated by its installer, not here.
    if (checaPasta && !ProgramFolder::writable())
        return Result::NoUpdate;
    // An empty function counts as connected, so the check can be left out.
    if (conectadoInternet && !conectadoInternet())
        return Result::NoUpdate;
    if (!ConectaFTP())
        return Result::NoUpdate;
    const QString servidor = VersaoServidor();
    if (servidor.isEmpty())
        return Result::NoUpdate;
    QString local = VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), QStringLiteral("FileVersion"));
    if (!isVersionText(local))
        local = QStringLiteral("0");
    if (VersionInfo::compare(servidor, local) <= 0)
        return Result::NoUpdate;

    TfrmAtualizando wait(m_parent);
    // progresso() and BaixaAtualizacao() reach the window through this pointer. It points at a
    // local object, so it must be cleared before this method returns.
    m_wait = &wait;
    wait.ProgressBar1->show();
    wait.show();
    wait.MostraMensagem(QStringLiteral("Aguarde, existe uma versão mais recente. O sistema será atualizado!"));
    // The installation is tried only after a complete download; either step has already shown its
    // own message when it fails.
    const bool ok = BaixaAtualizacao() && InstalaAtualizacao();
    m_wait = nullptr;
    if (!ok)
        return Result::NoUpdate;
    // The new program is in place either way; when it does not start by itself the user must know
    // to start it, instead of seeing the program simply vanish.
    if (reinicia && !reinicia(ProgramFolder::programFile()))
        Dialogs::information(QStringLiteral("O sistema foi atualizado. Inicie o programa novamente."), m_parent);
    return Result::Installed;
}

// Original name: `TForm1.ConectaFTP`.
bool Updater::ConectaFTP()
{
    FtpClient ftp(config);
    QString why;
    if (ftp.conecta(&why))
        return true;
    Dialogs::information(ErroAcesso + why, m_parent);
    return false;
}

// Original name: `TForm1.VersaoServidor`.
QString Updater::VersaoServidor()
{
    const QString local = ProgramFolder::path() + arquivoVersao();
    // A file left by an earlier check is removed, so that the number read below comes from this
    // download.
    QFile::remove(local);
    FtpClient ftp(config);
    QString why;
    if (!ftp.baixa(arquivoVersao(), local, {}, &why)) {
        Dialogs::information(why, m_parent);
        return QString();
    }
    const QString numero = IniFile::read(local, QStringLiteral("VersaoFTP"), QStringLiteral("Numero"));
    // An empty or malformed number stops here with a message, so a text returned to verifica() can
    // be compared part by part.
    if (!isVersionText(numero)) {
        Dialogs::information(QStringLiteral("'%1' is not a valid integer value").arg(numero), m_parent);
        return QString();
    }
    return numero;
}

QStringList Updater::textosProgresso(qint64 done, qint64 size)
{
    // The C locale leaves out group separators by default; restoring the default options brings
    // them back, so 1500 is written "1,500".
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    const qint64 total = size / 1024;
    const qint64 feito = done / 1024;
    // Works in whole KB: 1,536,000 of 3,072,000 bytes is 1500 of 3000 KB, hence 50%. A size below
    // 1024 bytes makes `total` 0, and the percentage is left empty instead of dividing by zero.
    const QString porcentagem =
        total > 0 ? QStringLiteral("Porcentagem: ") + QString::number(feito * 100 / total) + QLatin1Char('%') : QString();
    return {porcentagem, QStringLiteral("Transmitidos: ") + c.toString(feito) + QStringLiteral(" KB de ")
                             + c.toString(total) + QStringLiteral(" KB")};
}

// Progress of a transfer (`TForm1.IdFTP1WorkBegin`, `TForm1.IdFTP1Work`).
void Updater::progresso(qint64 done)
{
    // There is no window when the download step is called on its own, and a size of 0 gives
    // nothing to measure against.
    if (!m_wait || m_ctx.TamanhoAtualizacao == 0)
        return;
    const QStringList t = textosProgresso(done, m_ctx.TamanhoAtualizacao);
    m_wait->Label2->setText(t[0]);
    m_wait->Label3->setText(t[1]);
    // The bar counts in KB, like its maximum set in BaixaAtualizacao(), and the cap keeps the
    // value inside an int.
    m_wait->ProgressBar1->setValue(int(std::min<qint64>(done / 1024, INT_MAX)));
    // The transfer is running inside this callback's caller, so pending events are handled here to
    // let the window repaint.
    QCoreApplication::processEvents();
}

// Original name: `TForm1.BaixaAtualizacao`.
bool Updater::BaixaAtualizacao()
{
    const QString pacote = ProgramFolder::path() + arquivoPacote();
    const QString assinatura = ProgramFolder::path() + arquivoAssinatura();
    // Leftovers of an earlier attempt must not be paired with the new files: an old signature
    // would not match a new package.
    QFile::remove(pacote);
    QFile::remove(assinatura);
    FtpClient ftp(config);
    QString why;
    m_ctx.TamanhoAtualizacao = ftp.tamanho(arquivoPacote(), &why);
    if (m_ctx.TamanhoAtualizacao < 0) {
        // A negative size means the request failed. It is reset to 0, the value progresso() treats
        // as unknown, because the context outlives this call.
        m_ctx.TamanhoAtualizacao = 0;
        Dialogs::information(ErroBaixa + why, m_parent);
        return false;
    }
    if (m_wait)
        m_wait->ProgressBar1->setMaximum(int(std::min<qint64>(m_ctx.TamanhoAtualizacao / 1024, INT_MAX)));
    // Only the package reports progress; the bar's maximum is the package's size. If either file
    // fails, both are removed, since one is useless without the other.
    if (!ftp.baixa(arquivoPacote(), pacote, [this](qint64 done) { progresso(done); }, &why)
        || !ftp.baixa(arquivoAssinatura(), assinatura, {}, &why)) {
        QFile::remove(pacote);
        QFile::remove(assinatura);
        Dialogs::information(ErroBaixa + why, m_parent);
        return false;
    }
    // Compares the file on disk with the size the server gave before the transfer, which catches a
    // transfer that ended early without an error.
    if (QFileInfo(pacote).size() != m_ctx.TamanhoAtualizacao) {
        QFile::remove(pacote);
        QFile::remove(assinatura);
        Dialogs::information(ErroBaixa + QStringLiteral("o arquivo recebido não tem o tamanho do servidor."), m_parent);
        return false;
    }
    return true;
}

bool Updater::assinaturaValida(QString *why) const
{
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure. The key's length must be tested because the verification reads a fixed number
    // of bytes from it.
    if (sodium_init() < 0 || chavePublica.size() != crypto_sign_PUBLICKEYBYTES) {
        *why = QStringLiteral("o programa não tem a chave de verificação das atualizações.");
        return false;
    }
    QFile pacote(ProgramFolder::path() + arquivoPacote());
    QFile assinatura(ProgramFolder::path() + arquivoAssinatura());
    if (!pacote.open(QIODevice::ReadOnly) || !assinatura.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("a assinatura do arquivo não foi recebida.");
        return false;
    }
    // The detached check takes the message as one block, so the whole package is held in memory.
    const QByteArray data = pacote.readAll();
    // Asks for one byte more than a signature has: a 64-byte file gives 64, a longer one gives 65
    // and is refused by the size test.
    const QByteArray sig = assinatura.read(crypto_sign_BYTES + 1);
    if (sig.size() != crypto_sign_BYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       quint64(data.size()),
                                       reinterpret_cast<const unsigned char *>(chavePublica.constData()))
               != 0) {
        *why = QStringLiteral("a assinatura do arquivo não confere.");
        return false;
    }
    return true;
}

// Returns true for a name that stays inside the folder. Whole parts are compared, so "a/../b" is
// refused but "a..b" passes, and the empty last part of a folder entry such as "dir/" is accepted.
bool Updater::entradaSegura(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    for (const QString &part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Original name: `TForm1.InstalaAtualizacao`.
bool Updater::InstalaAtualizacao()
{
    const QString folder = ProgramFolder::path();
    const QString pacote = folder + arquivoPacote();
    // Every failure from here on goes through this: the package and signature are deleted, the
    // reason is shown and false comes back for the caller to return. Later calls must come after
    // zip_close(), when the archive is no longer in use.
    auto falha = [&](const QString &why) {
        QFile::remove(pacote);
        QFile::remove(folder + arquivoAssinatura());
        Dialogs::information(ErroInstala + why, m_parent);
        return false;
    };
    QString why;
    // Must stay ahead of zip_open(), so that no archive is parsed before its signature matches.
    if (!assinaturaValida(&why))
        return falha(why);

    // Unpacked beside the program first, so that a damaged archive changes nothing.
    QTemporaryDir staging(folder + QStringLiteral(".tavolim-atualizacao-XXXXXX"));
    if (!staging.isValid())
        return falha(staging.errorString());
    int zerr = 0;
    zip_t *archive = zip_open(QFile::encodeName(pacote).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive)
        return falha(QStringLiteral("o arquivo compactado está danificado."));
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // An archive without entries leaves `ok` false and `why` empty, which selects the "vazio"
    // message after the loop.
    bool ok = count > 0;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        // A name that cannot be read comes back null and becomes an empty text, which
        // entradaSegura() refuses.
        const QString name = QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        if (!entradaSegura(name)) {
            why = QStringLiteral("caminho não permitido no arquivo: ") + name;
            ok = false;
            break;
        }
        const QString target = staging.path() + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(target);
            continue;
        }
        // An archive may list "a/b.txt" without an entry for "a/", so the parent folder is made
        // for each file.
        QDir().mkpath(QFileInfo(target).absolutePath());
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QFile out(target);
        if (!entry || !out.open(QIODevice::WriteOnly)) {
            why = QStringLiteral("não foi possível extrair ") + name;
            ok = false;
            if (entry)
                zip_fclose(entry);
            break;
        }
        char buffer[65536];
        zip_int64_t n;
        bool written = true;
        // zip_fread() gives 0 at the end of the entry and a negative number on damaged data, so
        // `n` is looked at again after the loop to tell the two apart.
        while (written && (n = zip_fread(entry, buffer, sizeof buffer)) > 0)
            written = out.write(buffer, n) == n;
        // A file cut short by a full disk must not be installed as if it were whole.
        if (!written || !out.flush()) {
            why = QStringLiteral("não foi possível extrair ") + name + QStringLiteral(": ") + out.errorString();
            ok = false;
        } else if (n < 0) {
            why = QStringLiteral("o arquivo compactado está danificado.");
            ok = false;
        }
        out.close();
        zip_fclose(entry);
    }
    zip_close(archive);
    if (!ok)
        return falha(why.isEmpty() ? QStringLiteral("o arquivo compactado está vazio.") : why);

    const QString novo = staging.path() + QStringLiteral("/tavolim");
    if (!QFileInfo::exists(novo))
        return falha(QStringLiteral("o arquivo não contém o programa."));
    // The number in "VersaoFTP.ini" is not covered by the signature, so the version is read again
    // from the unpacked program. An equal or older one is refused whatever the server announced.
    const QString versaoNova = VersionInfo::VerificaVersaoArquivo(novo, QStringLiteral("FileVersion"));
    QString versaoLocal = VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), QStringLiteral("FileVersion"));
    if (!isVersionText(versaoLocal))
        versaoLocal = QStringLiteral("0");
    if (!isVersionText(versaoNova) || VersionInfo::compare(versaoNova, versaoLocal) <= 0)
        return falha(QStringLiteral("o programa recebido não é mais recente que o instalado."));
    // The extraction writes plain files without the archive's permissions, so the program needs
    // its execute bits before it is moved into place.
    if (!QFile::setPermissions(novo, QFile::permissions(novo) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                         | QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
        return falha(QStringLiteral("não foi possível tornar executável ") + novo);

    // The swap: the program becomes the backup, the unpacked files take their places; files they
    // replace are kept aside and put back if any step fails. A fixed order keeps a failure's
    // leftovers predictable.
    QStringList novos;
    // Lists files alone, hidden ones included; a folder that holds no file is therefore not
    // carried over to the program folder.
    QDirIterator it(staging.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        novos << QDir(staging.path()).relativeFilePath(it.next());
    novos.sort();
    const QString programa = ProgramFolder::programFile();
    const QString backup = ProgramFolder::backupFile();
    QTemporaryDir aside(folder + QStringLiteral(".tavolim-anterior-XXXXXX"));
    if (!aside.isValid())
        return falha(aside.errorString());
    const QString oldBackup = aside.path() + QStringLiteral("/.backup");
    bool backupAside = false;  // the previous backup is in `aside`
    bool programMoved = false; // the program is the backup now
    QStringList placed;        // relative names now in the folder
    QStringList keptAside;     // relative names of replaced files
    QStringList madeFolders;   // folders the new files needed
    bool swapped = true;
    // The old backup has to leave its place before the program can take that name. One call sets
    // both flags: `swapped` steers the loop, `backupAside` tells the undoing what was done.
    if (QFileInfo::exists(backup))
        swapped = backupAside = renomeia(backup, oldBackup);
    if (swapped)
        swapped = programMoved = renomeia(programa, backup);
    for (const QString &rel : std::as_const(novos)) {
        if (!swapped)
            break;
        const QString to = folder + rel;
        if (!makeFolder(QFileInfo(to).absolutePath(), &madeFolders)) {
            swapped = false;
            break;
        }
        // A replaced file keeps its relative path under `aside`: "dados/a.ini" goes to
        // "dados/a.ini" there, so the undoing can rebuild both paths from one name.
        if (QFileInfo::exists(to)) {
            const QString keep = aside.path() + QLatin1Char('/') + rel;
            QDir().mkpath(QFileInfo(keep).absolutePath());
            if (!renomeia(to, keep)) {
                swapped = false;
                break;
            }
            // Noted before the new file arrives, so that the old one is put back even if the next
            // rename fails.
            keptAside << rel;
        }
        if (!renomeia(staging.path() + QLatin1Char('/') + rel, to)) {
            swapped = false;
            break;
        }
        placed << rel;
    }
    if (!swapped) {
        // Undone in reverse; whatever cannot be put back stays where the message says.
        bool filesBack = true;
        // Deletes new files that replaced nothing. Those with a kept original are left to the next
        // loop, where moveOver() removes the new file and returns the old one.
        for (const QString &rel : std::as_const(placed))
            if (!keptAside.contains(rel) && !QFile::remove(folder + rel))
                filesBack = false;
        for (const QString &rel : std::as_const(keptAside))
            if (!moveOver(renomeia, aside.path() + QLatin1Char('/') + rel, folder + rel))
                filesBack = false;
        const bool programBack = !programMoved || moveOver(renomeia, backup, programa);
        // The older backup returns only once the program has left that name; otherwise `backup`
        // still holds the previous program, and the older one stays in `aside`.
        if (backupAside && !(programBack && renomeia(oldBackup, backup)))
            filesBack = false;
        // Innermost folders go first, because rmdir() removes only empty ones; a folder still
        // holding a file stays.
        for (auto d = madeFolders.crbegin(); d != madeFolders.crend(); ++d)
            QDir().rmdir(*d);
        if (programBack && filesBack)
            return falha(QStringLiteral("não foi possível copiar os arquivos; o programa anterior foi mantido."));
        QString why = QStringLiteral("não foi possível copiar os arquivos nem desfazer a cópia.");
        if (!programBack)
            why += QStringLiteral(" O programa anterior está em ") + backup + QLatin1Char('.');
        if (!filesBack) {
            // Without this the folder's destructor would delete the replaced files the message
            // points to.
            aside.setAutoRemove(false);
            why += QStringLiteral(" Os arquivos substituídos estão em ") + aside.path() + QLatin1Char('.');
        }
        return falha(why);
    }
    // On success `aside` is deleted on return with the replaced files and the older backup; the
    // previous program remains as the backup.
    QFile::remove(pacote);
    QFile::remove(folder + arquivoAssinatura());
    return true;
}
