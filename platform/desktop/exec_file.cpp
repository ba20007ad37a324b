/*
 * Checks a path, starts xdg-open on it and turns failures into numbered messages in English or
 * Portuguese. execFile() makes the immediate checks itself and returns their code; once the opener
 * is started, its outcome arrives later through process signals, after the function has returned
 * 0. Both routes meet in report(), which looks the text up with execFileMessage(). The later route
 * needs a running event loop for its message to appear.
 */
#include "platform/desktop/exec_file.h"

#include "platform/base/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace Desktop {

namespace {

// Codes without an entry, 0 among them, give an empty text, which report() takes as nothing to
// show. A code added here needs its twin in loanAgreementMessage(), or that table stays silent for
// it.
QString mainWindowMessage(int code)
{
    switch (code) {
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("The specified path was not found.");
    case 5: return QStringLiteral("Windows 95 only: The operating system denied access to the specified file.");
    case 8: return QStringLiteral("Windows 95 only: There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
    case 26: return QStringLiteral("A sharing violation occurred.");
    case 27: return QStringLiteral("The filename association is incomplete or invalid.");
    case 28: return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral(
            "The DDE transaction could not be completed because other DDE transactions were being processed.");
    case 31: return QStringLiteral("There is no application associated with the given filename extension.");
    case 32: return QStringLiteral("Windows 95 only: The specified dynamic-link library was not found.");
    default: return QString();
    }
}

QString loanAgreementMessage(int code)
{
    switch (code) {
    case 2: return QStringLiteral("O arquivo especificado não foi encontrado.");
    case 3: return QStringLiteral("O caminho especificado não foi encontrado.");
    case 5: return QStringLiteral("Windows 95 somente: O sistema operacional negou acesso ao arquivo especificado .");
    case 8: return QStringLiteral("Windows 95 somente:. Não havia memória suficiente para concluir a operação.");
    case 11: return QStringLiteral("O arquivo EXE é inválido.");
    case 26: return QStringLiteral("Ocorreu uma violação de compartilhamento.");
    case 27: return QStringLiteral("A associação do arquivo é incompleta ou inválida.");
    case 28: return QStringLiteral("A transação DDE não pôde ser concluída porque o pedido excedeu o tempo limite.");
    case 29: return QStringLiteral("A transação DDE falhou");
    case 30:
        return QStringLiteral(
            "A transação DDE não pode ser concluída porque outras transações DDE estão sendo processadas.");
    case 31: return QStringLiteral("Não há nenhum aplicativo associado à esta extensão.");
    case 32: return QStringLiteral("Windows 95 somente:. A biblioteca de vínculo dinâmico especificado não foi encontrado.");
    default: return QString();
    }
}

} // namespace

QString execFileMessage(int code, ExecFileTexts texts)
{
    return texts == ExecFileTexts::LoanAgreement ? loanAgreementMessage(code) : mainWindowMessage(code);
}

// Translates into the numbering of the message tables: exit status 3 becomes 31 and so shows the
// text about no associated application. An unlisted status such as 1 becomes 0, for which both
// tables are empty.
int codeForOpenerExit(int exitStatus)
{
    // xdg-open: 2 a file does not exist, 3 a required tool is missing, 4 the action failed.
    switch (exitStatus) {
    case 2: return 2;
    case 3: return 31;
    case 4: return 27;
    default: return 0;
    }
}

namespace {

void report(int code, ExecFileTexts texts, QWidget *parent)
{
    const QString text = execFileMessage(code, texts);
    if (!text.isEmpty())
        Dialogs::information(text, parent);
}

} // namespace

int execFile(const QString &path, QWidget *parent, ExecFileTexts texts)
{
    const QFileInfo info(path);
    // The first test that matches sets the code, so their order matters: a file in a missing
    // folder also fails exists(), and testing the folder first gives it 3 rather than 2.
    int code = 0;
    // A blank name (the loan-agreement editor's after "new") names no file in an existing folder.
    if (path.trimmed().isEmpty())
        code = 2;
    else if (!info.absoluteDir().exists())
        code = 3;
    else if (!info.exists())
        code = 2;
    else if (!info.isReadable())
        code = 5;
    else if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        code = 31;
    if (code != 0) {
        report(code, texts, parent);
        return code;
    }
    // Owned by `parent` when there is one. The handlers free it sooner with deleteLater(), which
    // is the only release when `parent` is null.
    auto *process = new QProcess(parent);
    // Turns null if the widget is destroyed, so the handlers never pass a dangling parent to the
    // dialog.
    QPointer<QWidget> owner(parent);
    QObject::connect(process, &QProcess::finished, process, [process, owner, texts](int exitCode, QProcess::ExitStatus) {
        report(codeForOpenerExit(exitCode), texts, owner);
        process->deleteLater();
    });
    // QProcess emits no finished() when the program could not start, so that case reports and
    // frees the object here. A crash does emit finished() and is left to the handler above.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, owner, texts](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            report(31, texts, owner);
            process->deleteLater();
        }
    });
    // Started after both handlers are connected, so an early failure finds them. The path goes as
    // one argument without a shell, so spaces need no quoting, and in absolute form it cannot
    // begin with "-" and pass for an option.
    process->start(QStringLiteral("xdg-open"), {info.absoluteFilePath()});
    return 0;
}

} // namespace Desktop
