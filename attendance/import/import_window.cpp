#include "attendance/import/import_window.h"

#include "attendance/import/punch_import.h"
#include "core/commands/command_registry.h"
#include "core/database/connection.h"
#include "core/database/connection_recovery.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window shows the start of a long log; the counts close it whatever its size.
constexpr qint64 LogShown = 4 * 1024 * 1024;

} // namespace

TForm102::TForm102(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm102"));
    setWindowTitle(QStringLiteral("Importa Registros de Ponto"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("IMPORTAÇÃO PARA O REGISTRO DE PONTO - RELÓGIO CONTROL ID"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto *note = new QLabel(QStringLiteral("Para a importação  no cadastro do empregado deverão estar registrados os "
                                           "horários de entrada, intervalo, saída e a tolerância para o registro de ponto."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Arquivo"), this));
    Arquivo = new QLineEdit(this);
    Arquivo->setObjectName(QStringLiteral("Arquivo"));
    fileRow->addWidget(Arquivo, 1);
    Procura = new QPushButton(QStringLiteral("..."), this);
    Procura->setObjectName(QStringLiteral("Procura"));
    fileRow->addWidget(Procura);
    layout->addLayout(fileRow);
    Log = new QPlainTextEdit(this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Log, 1);
    auto *buttons = new QHBoxLayout;
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setRange(0, 1000);
    Progresso->setVisible(false);
    buttons->addWidget(Progresso, 1);
    Cancela = new QPushButton(QStringLiteral("Cancela"), this);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    Cancela->setVisible(false);
    buttons->addWidget(Cancela);
    buttons->addStretch(1);
    Importar = new QPushButton(QStringLiteral("Importar"), this);
    Importar->setObjectName(QStringLiteral("Importar"));
    Fecha = new QPushButton(QStringLiteral("Fecha"), this);
    Fecha->setObjectName(QStringLiteral("Fecha"));
    buttons->addWidget(Importar);
    buttons->addWidget(Fecha);
    layout->addLayout(buttons);
    resize(760, 520);
    connect(Procura, &QPushButton::clicked, this, &TForm102::escolheArquivo);
    connect(Importar, &QPushButton::clicked, this, &TForm102::sButton4Click);
    connect(Fecha, &QPushButton::clicked, this, &QDialog::close);
    connect(Cancela, &QPushButton::clicked, this, [this] {
        m_cancel = true;
        Cancela->setEnabled(false);
    });
}

void TForm102::reject()
{
    if (!m_importing)
        QDialog::reject();
}

// The import runs here, letting the window's events run between its steps: the progress bar
// moves and "Cancela" is heard; the other buttons wait for the import's end. Inside a batch's
// transaction the bar is only painted: any queued work run there (a timer, a notice, another
// window's refresh) would write in the import's uncommitted transaction and be undone with a
// refused batch.
PunchImport::Result TForm102::import(QIODevice &input, QIODevice &log)
{
    const qint64 size = input.size();
    PunchImport::Options o = options;
    o.progress = [&](qint64 bytesRead, qint64 linesRead) {
        if (size > 0)
            Progresso->setValue(int(std::min<qint64>(1000, bytesRead * 1000 / size)));
        Progresso->setFormat(QStringLiteral("%1 linhas lidas").arg(linesRead));
        if (Transaction::inTransaction(QLatin1String(Connection::MainName)))
            Progresso->repaint();
        else
            QCoreApplication::processEvents();
        return !m_cancel;
    };
    Progresso->setValue(0);
    Progresso->setFormat(QStringLiteral("0 linhas lidas"));
    Cancela->setEnabled(true);
    m_cancel = false;
    setImporting(true);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const PunchImport::Result result = PunchImport::run(input, log, mainConnection(), o);
    QGuiApplication::restoreOverrideCursor();
    setImporting(false);
    return result;
}

void TForm102::setImporting(bool importing)
{
    m_importing = importing;
    for (QWidget *w : {static_cast<QWidget *>(Arquivo), static_cast<QWidget *>(Procura),
                       static_cast<QWidget *>(Importar), static_cast<QWidget *>(Fecha)})
        w->setEnabled(!importing);
    Progresso->setVisible(importing);
    Cancela->setVisible(importing);
}

void TForm102::escolheArquivo()
{
    const QString name = Dialogs::openFile(QStringLiteral("Arquivo para importar"), QCoreApplication::applicationDirPath(),
                                           QStringLiteral("*.txt"), this);
    if (!name.isEmpty())
        Arquivo->setText(name);
}

void TForm102::sButton4Click()
{
    const QString name = Arquivo->text();
    if (QLatin1Char('.') + QFileInfo(name).suffix().toUpper() != QLatin1String(".TXT")) {
        Dialogs::information(QStringLiteral("A extensão do arquivo deve ser TXT"), this);
        Arquivo->setFocus();
        return;
    }
    if (name.startsWith(QLatin1Char(' '))) {
        Dialogs::information(QStringLiteral("Informe o local e arquivo para importar!"), this);
        return;
    }
    if (!Dialogs::confirm(QStringLiteral("Deseja realmente importar este arquivo ?"), this))
        return;
    // A server restarted since the clerk's last action dropped the connection: it is opened
    // again before the import starts, not found lost by the import's first statement.
    if (!ConnectionRecovery::ensureOpen(this))
        return;
    Log->clear();
    QFile input(name);
    if (!input.open(QIODevice::ReadOnly)) {
        Dialogs::warning(QStringLiteral("Não foi possível abrir o arquivo: %1").arg(input.errorString()), this);
        return;
    }
    QTemporaryFile log;
    if (!log.open()) {
        Dialogs::warning(QStringLiteral("Não foi possível criar o registro da importação: %1").arg(log.errorString()), this);
        return;
    }
    const PunchImport::Result result = import(input, log);
    log.flush();
    log.seek(0);
    QByteArray head = log.read(LogShown);
    if (!log.atEnd())
        head.truncate(head.lastIndexOf('\n') + 1); // whole lines: no character cut in two
    QString shown = QString::fromUtf8(head);
    if (!log.atEnd()) {
        shown += QStringLiteral("\n...\n");
        shown += result.message.isEmpty() ? QString() : result.message + QLatin1Char('\n');
        shown += PunchImport::countsLine(result.counts);
    }
    Log->setPlainText(shown);
    if (result.cancelled)
        Dialogs::information(result.message, this);
    else if (!result.message.isEmpty())
        Dialogs::warning(result.message, this);
}

namespace PunchImportWindow {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm102"), [](QWidget *) { Commands::openModal<TForm102>(); });
}

} // namespace PunchImportWindow
