/*
 * Fills the WorkingContext with connection, skin and update settings from the ini file and sets
 * the skin as the application's style sheet. leConfiguracoes makes the full pass, from loading the
 * file to calling aplicaSkin; mudando stores the skin held in the context and then repeats that
 * pass. Empty connection values and a missing update answer are settled on the way and written
 * back to the file. nomeSkinDoArquivo goes the other way from arquivoSkin, from a picked path to a
 * skin name.
 */
#include "core/settings/rure_settings.h"

#include "core/context/working_context.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "platform/base/dialogs.h"

#include <QApplication>
#include <QFile>

namespace RureSettings {

void leConfiguracoes(WorkingContext &ctx)
{
    ctx.BaseDados.clear();
    ctx.Servidor.clear();
    ctx.Porta.clear();
    ctx.UsuarioBanco.clear();
    ctx.Senha.clear();
    ctx.ArquivoIni = ProgramFolder::iniPath();

    IniFile ini(ctx.ArquivoIni);
    ini.load();
    ctx.NomeSkin = ini.value(SecaoSkin, QStringLiteral("Skin"));
    ctx.BaseDados = ini.value(SecaoBase, QStringLiteral("DataBase"));
    ctx.Servidor = ini.value(SecaoBase, QStringLiteral("Server"));
    ctx.Porta = ini.value(SecaoBase, QStringLiteral("Porta"));
    ctx.UsuarioBanco = ini.value(SecaoBase, QStringLiteral("UserID"));
    ctx.Senha = ini.value(SecaoBase, QStringLiteral("Password"));
    ctx.AcessaFTP = ini.value(SecaoAtualizado, QStringLiteral("AcessaFTP"));

    bool changed = false;
    const struct {
        QString *field;
        const char *key;
        const char *fallback;
    } defaults[] = {{&ctx.BaseDados, "DataBase", "tavolim"},
                    {&ctx.Servidor, "Server", "localhost"},
                    {&ctx.Porta, "Porta", "3306"},
                    {&ctx.UsuarioBanco, "UserID", "root"},
                    {&ctx.Senha, "Password", "@Pivodrune"}};
    for (const auto &d : defaults) {
        if (!d.field->isEmpty())
            continue;
        *d.field = QLatin1String(d.fallback);
        // The default goes into the loaded ini as well as into the context; the flag lets one save
        // cover however many keys were empty.
        ini.setValue(SecaoBase, QLatin1String(d.key), *d.field);
        changed = true;
    }
    if (changed)
        ini.save();

    if (ctx.AcessaFTP.isEmpty()) {
        const Dialogs::Answer a = Dialogs::provider().ask(
            QStringLiteral("Deseja receber atualizações automaticamente?"), false, Dialogs::Answer::Cancel,
            QString(), nullptr);
        // Cancel writes nothing, so the key stays missing and the question comes back at the next
        // reading.
        if (a != Dialogs::Answer::Cancel) {
            ini.setValue(SecaoAtualizado, QStringLiteral("AcessaFTP"),
                         a == Dialogs::Answer::Yes ? QStringLiteral("sim") : QStringLiteral("não"));
            ini.save();
        }
        // The answer is read back from the file, so the context holds what was stored rather than
        // what was clicked.
        IniFile again(ctx.ArquivoIni);
        again.load();
        ctx.AcessaFTP = again.value(SecaoAtualizado, QStringLiteral("AcessaFTP"));
    }

    aplicaSkin(ctx.NomeSkin);
}

void gravaSkin(const QString &name)
{
    IniFile::write(ProgramFolder::iniPath(), SecaoSkin, QStringLiteral("Skin"), name);
}

void mudando(WorkingContext &ctx)
{
    // The skin must be stored first: leConfiguracoes overwrites ctx.NomeSkin from the file, and
    // the new choice would be lost the other way round.
    gravaSkin(ctx.NomeSkin);
    leConfiguracoes(ctx);
}

QString arquivoSkin(const QString &name)
{
    return ProgramFolder::skinsFolder() + name + QStringLiteral(".qss");
}

bool aplicaSkin(const QString &name)
{
    QString sheet;
    bool loaded = false;
    if (!name.isEmpty()) {
        QFile file(arquivoSkin(name));
        // size() is 0 for a missing file, so it is open() that refuses one. A sheet of 4194304
        // bytes or more is not read.
        if (file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
            sheet = QString::fromUtf8(file.readAll());
            loaded = true;
        }
    }
    // An empty sheet is set as well, which takes off the skin applied before. Without a
    // QApplication there is nothing to style, yet the result still tells whether the file was
    // read.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(sheet);
    return loaded;
}

QStringList breakText(const QString &text, const QString &separator)
{
    // Cut points are 0, each later place of the separator and the end of the text.
    // "Skins/azul.qss" cut at "/" gives 0, 5 and 14, so the pieces are "Skins" and "/azul.qss":
    // the separator stays at the head of the piece it opens.
    QList<qsizetype> positions{0};
    if (!separator.isEmpty()) {
        for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1))
            if (at != 0)
                positions << at;
    }
    positions << text.size();
    QStringList pieces;
    for (qsizetype i = 0; i + 1 < positions.size(); ++i) {
        const QString piece = text.mid(positions[i], positions[i + 1] - positions[i]).trimmed();
        if (piece != separator)
            pieces << piece;
    }
    return pieces;
}

QString nomeSkinDoArquivo(const QString &path)
{
    const QStringList pieces = breakText(path, QStringLiteral("/"));
    // A path of just "/" leaves no piece, and last() must not be called on an empty list.
    if (pieces.isEmpty())
        return QString();
    QString last = pieces.last();
    if (last.startsWith(QLatin1Char('/')))
        last.remove(0, 1);
    // "azul.qss" has 8 characters, so left(4) gives "azul". A shorter piece such as "abc" is held
    // at 0, because left() with a negative count returns the whole string.
    return last.left(std::max<qsizetype>(0, last.size() - 4));
}

} // namespace RureSettings
