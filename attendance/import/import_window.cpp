#include "attendance/import/import_window.h"

#include "attendance/import/background_import.h"
#include "attendance/import/log_lines.h"
#include "attendance/import/punch_import.h"
#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/connection_recovery.h"
#include "core/wait/other_clerk_wait.h"
#include "employees/rules/employee_filter.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/main_connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// How often the window looks at the import's progress: its own events run in between.
constexpr int ProgressLook = 50; // ms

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
    Log = new QListView(this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Log->setUniformItemSizes(true); // a million lines are laid out without measuring each
    m_log = new LogLines(this);
    Log->setModel(m_log);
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
        if (m_running)
            m_running->cancel();
        Cancela->setEnabled(false);
    });
}

TForm102::~TForm102() = default;

void TForm102::reject()
{
    if (!m_importing)
        QDialog::reject();
}

// The import runs on its own thread and connection while the window's events go on: the
// progress bar moves and "Cancela" is heard; the other buttons wait for the import's end. The
// program's connection stays free meanwhile, outside the import's transaction.
PunchImport::Result TForm102::import(QIODevice &input, QIODevice &log, bool *told)
{
    *told = false;
    const qint64 size = input.size();
    PunchImport::Options o = options;
    // The punches go to the employees the main window's list holds, as the clerk filtered it:
    // the list's condition, with the values it was given from the working context.
    if (hasDM() && DM().TblRegistro && !DM().TblRegistro->filter().isEmpty()) {
        const WorkingContext &ctx = context();
        o.listedCondition = DM().TblRegistro->filter();
        const QVariantMap values = buildEmployeeFilter(ctx.ModoFiltro, ctx.FiltroEmpresa, ctx.FiltroUnidade).values;
        for (auto it = values.begin(); it != values.end(); ++it)
            o.listedValues.insert(it.key().toLower(), it.value());
    }
    Progresso->setValue(0);
    Progresso->setFormat(QStringLiteral("0 linhas lidas"));
    Cancela->setEnabled(true);
    setImporting(true);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    BackgroundImport running(input, log, mainConnection(), std::move(o));
    m_running = &running;
    QEventLoop waiting;
    QTimer look;
    look.setInterval(ProgressLook);
    // While the import waits for another clerk's work, the clerk is told so and may give up, which
    // stops the import as "Cancela" does.
    std::unique_ptr<OtherClerkWait> otherClerk;
    bool toldEarly = false;
    connect(&look, &QTimer::timeout, &waiting, [&] {
        const QString waitingFor = running.waitingFor();
        if (!waitingFor.isEmpty() && !otherClerk && !running.finished()) {
            otherClerk = std::make_unique<OtherClerkWait>(waitingFor, this);
            connect(otherClerk.get(), &QDialog::rejected, this, [this, &running] {
                running.cancel();
                Cancela->setEnabled(false);
            });
            otherClerk->show();
        } else if (waitingFor.isEmpty() && otherClerk && !otherClerk->gaveUp()) {
            otherClerk.reset();
        }
        if (size > 0)
            Progresso->setValue(int(std::min<qint64>(1000, running.bytesRead() * 1000 / size)));
        Progresso->setFormat(QStringLiteral("%1 linhas lidas").arg(running.linesRead()));
        if (running.finished() || (running.answered() && !toldEarly))
            waiting.quit();
    });
    look.start();
    waiting.exec();
    otherClerk.reset();
    m_running = nullptr;
    PunchImport::Result result = running.answer();
    if (!running.finished()) {
        // The outcome is known and the import writes the rest of its log (a whole batch's lines
        // when a cancel left it unwritten): the clerk is told at once, and the log shown after.
        Cancela->setEnabled(false);
        QGuiApplication::restoreOverrideCursor();
        toldEarly = *told = true;
        tell(result);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        if (!running.finished())
            waiting.exec();
    }
    QGuiApplication::restoreOverrideCursor();
    setImporting(false);
    return result;
}

void TForm102::tell(const PunchImport::Result &result)
{
    if (result.cancelled)
        Dialogs::information(result.message, this);
    else if (!result.message.isEmpty())
        Dialogs::warning(result.message, this);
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
    m_log->clear(); // the last import's log goes with it
    QFile input(name);
    if (!input.open(QIODevice::ReadOnly)) {
        Dialogs::warning(QStringLiteral("Não foi possível abrir o arquivo: %1").arg(input.errorString()), this);
        return;
    }
    // The log lives in its file, which the window keeps until the next import or its closing.
    auto log = std::make_unique<QTemporaryFile>();
    if (!log->open()) {
        Dialogs::warning(QStringLiteral("Não foi possível criar o registro da importação: %1").arg(log->errorString()), this);
        return;
    }
    bool told = false;
    const PunchImport::Result result = import(input, *log, &told);
    log->flush();
    m_log->show(std::move(log));
    if (m_log->rowCount() > 0)
        Log->scrollToBottom(); // the outcome and the counts close the log
    if (!told)
        tell(result);
}

namespace PunchImportWindow {

void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm102"), [](QWidget *) { Commands::openModal<TForm102>(); });
}

} // namespace PunchImportWindow
