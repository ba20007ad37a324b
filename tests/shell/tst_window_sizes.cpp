// Every window the main window's commands open, on a 1,280 × 800 screen, with the longest names
// the columns hold: each must fit the screen with its frame, and none may squeeze what it holds
// (a visible widget smaller than the least its contents need). A command that opens no window
// must be one of the actions listed here, with the reason.
#include "core/commands/command_registry.h"
#include "core/login/passwords.h"
#include "core/shell/command_table.h"
#include "core/shell/main_window.h"
#include "tests/shell/program_on_test_db.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// TAVOLIM_WINDOW_SCREEN=1024x768 tries another screen (to look at; the suite runs this one).
QSize screenSize()
{
    const QStringList wh = qEnvironmentVariable("TAVOLIM_WINDOW_SCREEN").split(QLatin1Char('x'));
    if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
        return {wh[0].toInt(), wh[1].toInt()};
    return {1280, 800};
}
const QSize ScreenSize = screenSize();
// A window manager's title bar and borders, which the offscreen screen does not draw.
constexpr QSize Frame{8, 34};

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

QString describe(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(b->text());
    return name;
}

// Whether `w` is a part another widget lays out on its own terms (a view's cells and scroll bars,
// the contents of a scroll area, which scroll instead of squeezing).
bool laidOutByItsOwner(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

// The least a widget needs to show what it holds: a button its caption (the style's wider
// minimum for push buttons is a look, not a need).
QSize leastOf(const QWidget *w)
{
    QSize least = w->minimumSizeHint();
    if (auto *b = qobject_cast<const QPushButton *>(w); b && least.isValid()) {
        const int caption = b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width());
        least.setWidth(std::min(least.width(), caption + 8));
    }
    return least;
}

// What is wrong with `window` as shown: larger than the screen, or a widget squeezed.
QStringList misfits(QWidget *window)
{
    QStringList out;
    const bool drawsFrames = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QSize framed = window->frameGeometry().size() + (drawsFrames ? QSize() : Frame);
    const QSize room = window->screen() ? window->screen()->availableGeometry().size() : ScreenSize;
    if (framed.width() > room.width() || framed.height() > room.height())
        out << QStringLiteral("%1 × %2 com a moldura, maior que a tela de %3 × %4")
                   .arg(framed.width())
                   .arg(framed.height())
                   .arg(room.width())
                   .arg(room.height());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || laidOutByItsOwner(w, window))
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            // What it holds scrolls; it needs one line of it in sight.
            const int line = area->fontMetrics().height() + 2 * area->frameWidth();
            if (area->height() < line)
                out << QStringLiteral("%1 espremido: %2 px de altura, menos que uma linha").arg(describe(w)).arg(area->height());
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(w); label && label->wordWrap()) {
            // A text that wraps needs the height of its lines at the width it has.
            if (const int needed = label->heightForWidth(label->width()); label->height() < needed)
                out << QStringLiteral("%1 espremido: %2 px de altura, o texto pede %3").arg(describe(w)).arg(label->height()).arg(needed);
            continue;
        }
        const QSize least = leastOf(w);
        if (!least.isValid())
            continue;
        if (w->width() < least.width() || w->height() < least.height())
            out << QStringLiteral("%1 espremido: %2 × %3, precisa de %4 × %5")
                       .arg(describe(w))
                       .arg(w->width())
                       .arg(w->height())
                       .arg(least.width())
                       .arg(least.height());
    }
    return out;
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
    // The offscreen platform says this of every window shown; it is no fault of the window.
    static QtMessageHandler testLog = nullptr;
    testLog = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            testLog(type, context, text);
    });
    struct RestoreLog {
        ~RestoreLog() { qInstallMessageHandler(testLog); }
    } restoreLog;
    QVERIFY(QGuiApplication::primaryScreen());
    QCOMPARE(QGuiApplication::primaryScreen()->size(), ScreenSize);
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

// The screen is a 1,280 × 800 one: the offscreen platform reads its screens from a file named
// before the application starts.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("tela.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"dpi\": 96, \"dpr\": 1}]}")
                   .arg(ScreenSize.width())
                   .arg(ScreenSize.height())
                   .toUtf8());
    file.close();
    // Under a real display (xvfb-run with a window manager, to look at the windows) its screen.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));

    QApplication app(argc, argv);
    TestWindowSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_sizes.moc"
