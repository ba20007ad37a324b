// Every window the main window's commands open, on a 1,280 × 800 screen, with the longest names
// the columns hold: each must fit the screen with its frame, and none may squeeze what it holds
// (a visible widget smaller than the least its contents need). A command that opens no window
// must be one of the actions listed here, with the reason.
#include "core/commands/command_registry.h"
#include "core/login/passwords.h"
#include "core/shell/command_table.h"
#include "core/shell/main_window.h"
#include "tests/shell/program_on_test_db.h"
#include "tests/shell/window_fit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

using WindowFit::misfits;

// Commands that open no window of their own, and why; every other command must open one.
const QHash<QString, QString> Actions{
    {QStringLiteral("ExcluiEmpregado"), QStringLiteral("asks through a message, then deletes the employee shown")},
    {CommandTable::Salva, QStringLiteral("posts the employee shown")},
    {QStringLiteral("ModoEdicao"), QStringLiteral("switches the record's edit mode")},
    {QStringLiteral("GeraPeriodosFerias"), QStringLiteral("generates vacation periods and says so in a message")},
    {QStringLiteral("geraaso"), QStringLiteral("generates exam due dates and says so in a message")},
    {QStringLiteral("MudaSalarios"), QStringLiteral("asks through a message, then changes salaries")},
};
// Not run: "Encerrar" ends the program; the other two are hidden unless the program's folder holds
// the file of databases to choose from, and they run the program's start again (the choice of
// database included) over the one this run stands on.
const QStringList NotRun{CommandTable::Encerrar, CommandTable::SelecaoEmpresa, CommandTable::AlternarBases};

// Panels a window shows on a button (object name or caption), each measured again once shown.
const QHash<QString, QStringList> PanelButtons{
    {QStringLiteral("TForm83"), {QStringLiteral("BuscaFornecedor"), QStringLiteral("Impressão")}},
    {QStringLiteral("TForm62"), {QStringLiteral("Gera movimentação para uma data para todas as matrículas")}},
    {QStringLiteral("TForm78"), {QStringLiteral("Impressão")}},
    {QStringLiteral("TForm47"), {QStringLiteral("Recibos")}},
};

QString longName(const QString &start, int n)
{
    QString s = start;
    while (s.size() < n)
        s += QStringLiteral(" ÇÃO ÂNGELO MÔNICA");
    return s.left(n).trimmed().leftJustified(n, QLatin1Char('X'));
}

bool seed(TestDatabase &db)
{
    const QString company1 = longName(QStringLiteral("Filial 01 Serviços"), 50);
    const QString company2 = longName(QStringLiteral("Filial 02 Construção"), 50);
    const QString sector = longName(QStringLiteral("Obra São José"), 50);
    const QString job = longName(QStringLiteral("Auxiliar de Escritório"), 50);
    QSqlQuery q(db.db());
    const auto run = [&q](const QString &sql, const QVariantList &values) {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning("fixture: %s", qPrintable(q.lastError().text()));
        return q.lastError().type() == QSqlError::NoError;
    };
    bool ok = run(QStringLiteral("INSERT INTO titular (Empresa, HD, ID, IA, HA) VALUES (?, '08:00', '12:00', '13:00', '17:00')"),
                  {longName(QStringLiteral("Matriz Comércio"), 50)})
              && run(QStringLiteral("INSERT INTO empresas (NomeEmpresa, EnderecoEmpresa, CidadeEmpresa) VALUES (?, ?, ?), (?, ?, ?)"),
                     {company1, longName(QStringLiteral("Rua da Conceição"), 50), longName(QStringLiteral("Santo Antônio"), 30),
                      company2, longName(QStringLiteral("Avenida Brasil"), 50), longName(QStringLiteral("São José"), 30)})
              && run(QStringLiteral("INSERT INTO unidades (Unidade) VALUES (?)"), {sector})
              && run(QStringLiteral("INSERT INTO funcao (Funcao, salario) VALUES (?, 1800)"), {job});
    const QStringList names{longName(QStringLiteral("JOSÉ DA CONCEIÇÃO"), 60), longName(QStringLiteral("MARIA APARECIDA GONÇALVES"), 60),
                            longName(QStringLiteral("JOÃO BATISTA PEÇANHA"), 60)};
    const QStringList companies{company1, company1, company2};
    for (int i = 0; i < names.size(); ++i)
        ok = ok && run(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, cargo, salario, lotacao, admissao, "
                                      "HD2, HA2, Chapa, TipoHM, Calc1, Calc2) VALUES (?, ?, ?, ?, 1800, ?, '2023-02-01', "
                                      "'08:00', '17:00', ?, 'M', 'N', 'N')"),
                       {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), companies[i], names[i], job, sector,
                        QString::number(101 + i)});
    QStringList rights;
    QSqlQuery c(db.db());
    c.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = 'usuarios' AND COLUMN_NAME LIKE 'ver%'"));
    while (c.next())
        rights << c.value(0).toString();
    QStringList marks(rights.size(), QStringLiteral("'S'"));
    return ok && run(QStringLiteral("INSERT INTO usuarios (Usuario, Senha, Tipo, %1) VALUES ('medidor', ?, 'Administrador', %2)")
                         .arg(rights.join(','), marks.join(',')),
                     {Passwords::hash(QStringLiteral("medidor-senha"))});
}

// Measures every window a command opens, from inside its modal loop, and closes it.
class Probe : public QObject {
public:
    Probe()
    {
        connect(&m_tick, &QTimer::timeout, this, &Probe::tick);
        m_tick.start(10);
    }

    QString command;
    QString opener;
    QStringList faults;
    QStringList opened; // window titles the current command opened

private:
    void tick()
    {
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        QWidget *top = QApplication::activeModalWidget();
        if (!top || m_seen.contains(top))
            return;
        // Measured at the tick after it first shows, once what it fills in when shown is laid out.
        if (m_waiting != top) {
            m_waiting = top;
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // A window closed and deleted may leave its address to the next one.
        m_seen.removeAll(nullptr);
        m_seen << top;
        const QString name = QStringLiteral("%1 (%2, \"%3\")")
                                 .arg(command, QString::fromLatin1(top->metaObject()->className()), top->windowTitle());
        opened << top->windowTitle();
        shoot(top, QString());
        for (const QString &f : misfits(top))
            faults << QStringLiteral("%1: %2").arg(name, f);
        for (const QString &button : PanelButtons.value(opener)) {
            QPushButton *b = top->findChild<QPushButton *>(button);
            if (!b)
                for (QPushButton *candidate : top->findChildren<QPushButton *>())
                    if (candidate->text() == button)
                        b = candidate;
            if (!b) {
                faults << QStringLiteral("%1: botão %2 não encontrado").arg(name, button);
                continue;
            }
            QTest::mouseClick(b, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            shoot(top, button);
            for (const QString &f : misfits(top))
                faults << QStringLiteral("%1 depois de %2: %3").arg(name, button, f);
        }
        QPointer<QWidget> window(top);
        window->close();
        QCoreApplication::processEvents();
        if (window && window->isVisible())
            window->hide();
    }

    // TAVOLIM_WINDOW_SHOTS=folder keeps a picture of every window measured, to look at.
    void shoot(QWidget *window, const QString &after)
    {
        const QString folder = qEnvironmentVariable("TAVOLIM_WINDOW_SHOTS");
        if (folder.isEmpty())
            return;
        QString file = QStringLiteral("%1 %2%3.png").arg(++m_shots, 3, 10, QLatin1Char('0'))
                           .arg(QString::fromLatin1(window->metaObject()->className()), after.isEmpty() ? QString() : QLatin1Char(' ') + after);
        // Under a window manager, the screen as the clerk sees it, frames included.
        const bool screen = QGuiApplication::platformName() == QLatin1String("xcb") && window->screen();
        if (screen)
            QTest::qWait(400);
        (screen ? window->screen()->grabWindow(0) : window->grab()).save(QDir(folder).filePath(file.replace(QLatin1Char('/'), QLatin1Char('-'))));
    }

    int m_shots = 0;
    QTimer m_tick;
    QList<QPointer<QWidget>> m_seen;
    QPointer<QWidget> m_waiting;
};

} // namespace

class TestWindowSizes : public QObject {
    Q_OBJECT
private slots:
    void everyWindowFitsTheScreen();
};

void TestWindowSizes::everyWindowFitsTheScreen()
{
    WindowFit::QuietSizeHints quiet;
    QVERIFY(QGuiApplication::primaryScreen());
    QCOMPARE(QGuiApplication::primaryScreen()->size(), WindowFit::screenSize());
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ProgramOnTestDatabase program(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
    ScriptedDialogs dialogs;
    TForm1 *window = program.start(db.name(), QStringLiteral("medidor"), QStringLiteral("medidor-senha"));
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The main window itself, with the longest employee shown.
    QStringList faults;
    for (const QString &f : misfits(window))
        faults << QStringLiteral("janela principal: %1").arg(f);

    Probe probe;
    QStringList silent;
    int reached = 0;
    QList<Command> commands;
    for (const Command &c : CommandTable::all())
        if (!NotRun.contains(c.opener))
            commands << c;
    // The employee deleted last, so that every window before shows him.
    std::stable_partition(commands.begin(), commands.end(),
                          [](const Command &c) { return c.opener != QLatin1String("ExcluiEmpregado"); });
    for (const Command &c : commands) {
        const QString name = c.menu.isEmpty() ? (c.button.isEmpty() ? QStringLiteral("tecla %1").arg(c.key) : c.button)
                                              : c.menu.join(QStringLiteral(" > "));
        QVERIFY2(Commands::hasOpener(c.opener) || c.opener == CommandTable::Salva,
                 qPrintable(name + QStringLiteral(": comando sem janela registrada")));
        probe.command = name;
        probe.opener = c.opener;
        probe.opened.clear();
        window->executa(c);
        QCoreApplication::processEvents();
        if (QWidget *left = QApplication::activeModalWidget())
            left->hide();
        if (!probe.opened.isEmpty())
            ++reached;
        else if (Actions.contains(c.opener))
            qInfo("%s: sem janela (%s)", qPrintable(name), qPrintable(Actions.value(c.opener)));
        else
            silent << QStringLiteral("%1 (%2)").arg(name, c.opener);
    }
    faults << probe.faults;
    qInfo("%d de %lld comandos abriram janelas medidas", reached, qlonglong(commands.size()));
    QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("comandos que não abriram janela: ") + silent.join(QStringLiteral("; "))));
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 janelas não cabem ou espremem o que mostram").arg(faults.size())));
}

// The screen is a 1,280 × 800 one, named before the application starts.
int main(int argc, char **argv)
{
    const auto screen = WindowFit::useScreen();
    if (!screen)
        return 1;
    QApplication app(argc, argv);
    TestWindowSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_sizes.moc"
