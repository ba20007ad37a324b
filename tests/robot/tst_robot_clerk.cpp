// A robot clerk: from a seed, it opens every window of the main window's commands and every tab
// of the employee record, and in each does what a hurried clerk does, as real mouse and key
// events: types into the fields (texts longer than their columns, accents and the euro sign,
// nothing, bad or half-typed dates, times and numbers), pastes, leaves fields by key and by mouse,
// clicks buttons and tabs, answers every box at random through the dialog seam and closes windows
// by Esc and by their close. It holds the program to what a clerk relies on: no crash, never two
// messages for one action, every message in Portuguese, no box outside the seam left open, and no
// stored text that is a cut of a longer one the field showed.
//
// The seeds run are fixed; TAVOLIM_ROBOT_SEED=N runs seed N instead, TAVOLIM_ROBOT_ACTIONS=N sets
// the actions per window and TAVOLIM_ROBOT_VERBOSE=1 prints every action as it is made.
#include "core/commands/command_registry.h"
#include "core/login/passwords.h"
#include "core/shell/command_table.h"
#include "core/shell/main_window.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/exec_file.h"
#include "tests/shell/program_on_test_db.h"
#include "tests/shell/window_fit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Seeds that CI runs, each a few seconds to half a minute of work on a busy two-core machine;
// each one found a fault of its own once.
const QList<quint32> FixedSeeds{58, 9, 3, 4, 6, 12, 42, 37, 46};
constexpr int DefaultActionsPerWindow = 30;
constexpr int RecordActions = 400;
// Windows opened by windows: deeper than this, the robot only closes.
constexpr int DeepestWindow = 3;

// Words of the server's and Qt's own English messages, which a clerk must never read.
const QRegularExpression English(
    QStringLiteral("\\b(the|error|failed|cannot|can't|unknown|incorrect|duplicate entry|too long|out of range|"
                   "syntax|column|table|denied|invalid|not found|driver|unable|connection)\\b"),
    QRegularExpression::CaseInsensitiveOption);

// The main window's messages for a file it cannot open are the program's own texts, kept as the
// clerks have always read them, in English.
bool ownEnglishText(const QString &text)
{
    for (int code = 2; code <= 32; ++code)
        if (text == Desktop::execFileMessage(code))
            return true;
    return false;
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

using WindowFit::describe;

class Robot;

// The dialog seam answered as a hurried clerk answers: at random, and every box noted with the
// action that made it.
class RobotDialogs final : public Dialogs::Provider {
public:
    explicit RobotDialogs(Robot &robot) : m_robot(robot) { Dialogs::setProvider(this); }
    ~RobotDialogs() override { Dialogs::setProvider(nullptr); }
    void message(Dialogs::Kind kind, const QString &text, const QString &title, QWidget *parent) override;
    Dialogs::Answer ask(const QString &text, bool withCancel, Dialogs::Answer defaultAnswer, const QString &title,
                        QWidget *parent) override;
    bool input(const QString &title, const QString &prompt, QString &value, bool password, QWidget *parent) override;
    QString openFile(const QString &, const QString &, const QString &, QWidget *) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, QWidget *, int *) override { return {}; }
    QString directory(const QString &, const QString &, QWidget *) override { return {}; }
    // The print setup is cancelled: nothing reaches a printer of the machine.
    bool execDialog(QDialog &dialog) override;

private:
    Robot &m_robot;
};

class Robot : public QObject {
public:
    Robot(quint32 seed, int perWindow, QWidget *mainWindow)
        : m_seed(seed), m_random(seed), m_perWindow(perWindow), m_main(mainWindow), m_dialogs(*this)
    {
        m_verbose = qEnvironmentVariableIntValue("TAVOLIM_ROBOT_VERBOSE") > 0;
        connect(&m_tick, &QTimer::timeout, this, &Robot::tick);
        m_tick.start(0);
    }

    QStringList faults;
    QStringList stuck; // windows that kept refusing to close
    QStringList typedTexts; // what fields showed after the robot typed into them (marked texts only)
    QStringList misfits; // windows too large for the screen or squeezing what they hold
    int actions = 0;
    int measured() const { return int(m_measured.size()); }

    quint32 bounded(quint32 n) { return n ? m_random.bounded(n) : 0; }

    // The windows a command opens are driven by the tick, inside their own event loops.
    void runCommand(TForm1 &window, const Command &command)
    {
        m_windowName = command.opener;
        m_log.clear();
        m_spent.clear();
        const QString name = command.menu.isEmpty() ? command.button : command.menu.join(QStringLiteral(" > "));
        // Where a crash happened, with the seed printed first.
        std::fprintf(stderr, "robô: %s\n", qPrintable(name));
        note(QStringLiteral("comando %1").arg(name));
        window.executa(command);
        settle();
        if (QWidget *left = QApplication::activeModalWidget()) {
            fault(QStringLiteral("janela \"%1\" ainda aberta depois do comando").arg(left->windowTitle()));
            left->hide();
        }
    }

    // The main window itself: the record's tabs and fields, its keys and buttons.
    void driveMain(int count)
    {
        m_windowName = QStringLiteral("registro do empregado");
        m_log.clear();
        m_spent.clear();
        for (int i = 0; i < count; ++i) {
            QWidget *popup = QApplication::activePopupWidget();
            act(popup ? popup : m_main, 0);
            if (QWidget *left = QApplication::activeModalWidget()) {
                fault(QStringLiteral("janela \"%1\" ainda aberta depois da ação").arg(left->windowTitle()));
                left->hide();
            }
        }
    }

    void boxShown(Dialogs::Kind kind, const QString &text)
    {
        if (m_verbose)
            std::fprintf(stderr, "    caixa: %s\n", qPrintable(text.left(200)));
        // What a message quotes is the clerk's own typing.
        if (!ownEnglishText(text)
            && English.match(QString(text).remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")))).hasMatch())
            fault(QStringLiteral("mensagem fora do português: \"%1\"").arg(text.left(300)));
        if (kind != Dialogs::Kind::Question && !m_acting.isEmpty()) {
            Acting &a = m_acting.last();
            a.messages << text.left(200);
            if (a.messages.size() == 2)
                fault(QStringLiteral("duas mensagens para uma ação: \"%1\" e \"%2\"").arg(a.messages[0], a.messages[1]));
        }
    }

    // Texts the robot types; the marked ones begin with a mark of their own, so that a stored cut
    // of them is told apart from anything else.
    QString someText()
    {
        static const QStringList plain{
            QString(), QStringLiteral("Filial 01 Serviços Ltda"), QStringLiteral("Conceição"), QStringLiteral("€ 1.234,56"),
            QStringLiteral("31022026"), QStringLiteral("12/0"), QStringLiteral("00000000"), QStringLiteral("29022024"),
            QStringLiteral("15032025"), QStringLiteral("99999999"), QStringLiteral("2599"), QStringLiteral("0800"),
            QStringLiteral("2400"), QStringLiteral("17"), QStringLiteral("-5"), QStringLiteral("99999999999999"),
            QStringLiteral("1.234,56"), QStringLiteral("0"), QStringLiteral("12,5"), QStringLiteral("abc"),
            QStringLiteral("'; DROP TABLE registro; --"), QStringLiteral("  "), QStringLiteral("São Paulo/SP")};
        if (bounded(3) == 0) {
            QString t = QStringLiteral("Rb%1x Ação São João € Ltda ").arg(++m_marks, 4, 36, QLatin1Char('0'));
            const int length = 20 + int(bounded(280));
            while (t.size() < length)
                t += QStringLiteral("Çedilha ação € ");
            return t.left(length);
        }
        return plain[int(bounded(quint32(plain.size())))];
    }

private:
    struct Acting {
        int level;
        QStringList messages;
    };

    void note(const QString &what)
    {
        m_log << what;
        if (m_log.size() > 40)
            m_log.removeFirst();
        if (m_verbose)
            std::fprintf(stderr, "[%d] %s\n", actions, qPrintable(what));
    }

    void fault(const QString &what)
    {
        faults << QStringLiteral("semente %1, %2: %3\n      ações até aqui: %4")
                      .arg(m_seed)
                      .arg(m_windowName, what, m_log.mid(qMax(0, m_log.size() - 12)).join(QStringLiteral("; ")));
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Runs from the event loop of every window opened: drives the window on top, once its own loop
    // is the innermost (never while an action of the robot is still on its way).
    void tick()
    {
        const int level = loopLevel();
        if (level == 0 || (!m_acting.isEmpty() && level <= m_acting.last().level))
            return;
        QWidget *top = QApplication::activePopupWidget();
        if (top) {
            act(top, level);
            return;
        }
        top = QApplication::activeModalWidget();
        if (!top)
            return;
        if (qobject_cast<QMessageBox *>(top) || qobject_cast<QInputDialog *>(top) || qobject_cast<QFileDialog *>(top)
            || qobject_cast<QProgressDialog *>(top) || qobject_cast<QAbstractPrintDialog *>(top)) {
            fault(QStringLiteral("caixa fora do modo de diálogo do programa: \"%1\"").arg(top->windowTitle()));
            if (auto *d = qobject_cast<QDialog *>(top))
                d->done(QDialog::Rejected);
            else
                top->hide();
            return;
        }
        act(top, level);
    }

    // One action on `w`, with the boxes it makes counted as its own.
    void act(QWidget *w, int level)
    {
        if (w != QApplication::activePopupWidget())
            measure(w);
        // An action in a window that an earlier action opened and still waits on: what that
        // earlier action says after it answers another action of the clerk's.
        for (Acting &outer : m_acting)
            outer.messages.clear();
        m_acting.append(Acting{level, QStringList()});
        // A timer does not fire again while its own timeout runs: the windows this action opens
        // are driven by a timer of its own.
        QTimer inner;
        connect(&inner, &QTimer::timeout, this, &Robot::tick);
        inner.start(0);
        ++actions;
        if (w->isWindow() && !w->isActiveWindow()) {
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w, 200);
        }
        if (w == QApplication::activePopupWidget())
            popupAction(w);
        else
            windowAction(w, level);
        settle();
        m_acting.removeLast();
    }

    // Each window once a run, as it first shows (the record once for every tab it shows), before
    // the robot types into it.
    void measure(QWidget *w)
    {
        QString name = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
        for (QTabWidget *tabs : w->findChildren<QTabWidget *>())
            if (tabs->isVisibleTo(w) && tabs->currentIndex() >= 0)
                name += QStringLiteral(" > %1").arg(tabs->tabText(tabs->currentIndex()));
        if (m_measured.contains(name))
            return;
        m_measured << name;
        if (m_verbose)
            std::fprintf(stderr, "    mede: %s\n", qPrintable(name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const QString &f : WindowFit::misfits(w))
            misfits << QStringLiteral("semente %1, %2, %3: %4").arg(m_seed).arg(m_windowName, name, f);
    }

    void popupAction(QWidget *popup)
    {
        if (popup->focusWidget())
            popup = popup->focusWidget();
        switch (bounded(3)) {
        case 0:
            note(QStringLiteral("Esc na lista"));
            QTest::keyClick(popup, Qt::Key_Escape);
            break;
        default:
            note(QStringLiteral("escolhe na lista"));
            for (int i = int(bounded(4)); i >= 0; --i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    }

    template <typename T>
    QList<T *> usable(QWidget *window)
    {
        QList<T *> found;
        for (T *c : window->findChildren<T *>())
            if (c->isVisible() && c->isEnabled() && c->window() == window)
                found << c;
        return found;
    }

    template <typename T>
    T *pick(const QList<T *> &list)
    {
        return list.isEmpty() ? nullptr : list[int(bounded(quint32(list.size())))];
    }

    int depth() const
    {
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                ++open;
        return open;
    }

    void windowAction(QWidget *w, int level)
    {
        const bool isMain = w == m_main;
        int &spent = m_spent[w];
        const bool closing = !isMain && (spent >= m_perWindow || depth() > DeepestWindow);
        ++spent;
        if (closing) {
            close(w, spent - m_perWindow);
            return;
        }
        const quint32 roll = bounded(100);
        if (roll < 40)
            typeSomewhere(w);
        else if (roll < 50)
            paste(w);
        else if (roll < 65)
            key(w, isMain);
        else if (roll < 80)
            clickButton(w, isMain);
        else if (roll < 90)
            clickTab(w);
        else if (roll < 96)
            openList(w);
        else if (!isMain)
            close(w, 0);
        (void)level;
    }

    QWidget *someField(QWidget *w)
    {
        QList<QWidget *> fields;
        for (QLineEdit *e : usable<QLineEdit>(w))
            if (!e->isReadOnly())
                fields << e;
        for (QPlainTextEdit *e : usable<QPlainTextEdit>(w))
            if (!e->isReadOnly())
                fields << e;
        for (QTextEdit *e : usable<QTextEdit>(w))
            if (!e->isReadOnly())
                fields << e;
        for (QAbstractSpinBox *e : usable<QAbstractSpinBox>(w))
            fields << e;
        return pick(fields);
    }

    // A click takes the focus to the field (the keys move it in key()): both are how a clerk
    // leaves the one before.
    void reach(QWidget *field)
    {
        note(QStringLiteral("clique em %1").arg(describe(field)));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(qMin(field->width() / 2, 12), field->height() / 2));
        settle();
    }

    void remember(QWidget *field)
    {
        QString shown;
        if (auto *e = qobject_cast<QLineEdit *>(field))
            shown = e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(field))
            shown = p->toPlainText();
        else if (auto *t = qobject_cast<QTextEdit *>(field))
            shown = t->toPlainText();
        if (shown.startsWith(QLatin1String("Rb")))
            typedTexts << shown;
    }

    void typeSomewhere(QWidget *w)
    {
        QPointer<QWidget> field(someField(w));
        if (!field)
            return key(w, w == m_main);
        reach(field);
        if (!field || !field->hasFocus())
            return;
        // The click was an action; what follows is another.
        m_acting.last().messages.clear();
        const QString text = someText();
        note(QStringLiteral("digita \"%1\" em %2").arg(text.left(40), describe(field)));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (field && bounded(2) == 0)
            QTest::keyClick(field, Qt::Key_Home);
        if (field && text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar c : text) {
            if (!field)
                return;
            // Each key is an action of its own: a refusal may speak once for every key.
            m_acting.last().messages.clear();
            // A key of the clerk's own keyboard: accents and the euro sign as their text.
            if (c.unicode() < 0x80)
                QTest::keyClick(field, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        if (field)
            remember(field);
    }

    void paste(QWidget *w)
    {
        QPointer<QWidget> field(someField(w));
        if (!field)
            return;
        reach(field);
        if (!field || !field->hasFocus())
            return;
        m_acting.last().messages.clear();
        const QString text = someText();
        note(QStringLiteral("cola \"%1\" em %2").arg(text.left(40), describe(field)));
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        if (field)
            remember(field);
    }

    void key(QWidget *w, bool isMain)
    {
        static const QList<QPair<int, Qt::KeyboardModifiers>> keys{
            {Qt::Key_Tab, Qt::NoModifier},    {Qt::Key_Tab, Qt::NoModifier},  {Qt::Key_Backtab, Qt::ShiftModifier},
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
            {Qt::Key_F2, Qt::NoModifier},     {Qt::Key_Escape, Qt::NoModifier}};
        auto [k, modifiers] = keys[int(bounded(quint32(keys.size())))];
        // On the main window the F-keys open their windows, which are driven in turn.
        if (isMain && bounded(6) == 0)
            k = Qt::Key_F3 + int(bounded(6));
        if (isMain && k == Qt::Key_Escape)
            k = Qt::Key_F2;
        QWidget *to = QApplication::focusWidget();
        if (!to || to->window() != w)
            to = w;
        note(QStringLiteral("tecla %1 em %2").arg(QKeySequence(k | modifiers).toString(), describe(to)));
        QPointer<QWidget> keyed(to);
        QTest::keyClick(to, Qt::Key(k), modifiers);
        // A Backspace takes a character off what was typed: what the field shows now is the
        // clerk's whole text, no cut of the longer one.
        if (keyed)
            remember(keyed);
    }

    void clickButton(QWidget *w, bool isMain)
    {
        QList<QAbstractButton *> buttons = usable<QAbstractButton>(w);
        // The main window's "Encerrar" would end the program under the robot.
        if (isMain)
            buttons.removeIf([](QAbstractButton *b) { return b->text() == QLatin1String("Encerrar"); });
        QAbstractButton *b = pick(buttons);
        if (!b)
            return;
        note(QStringLiteral("clique no botão %1").arg(describe(b)));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(qMin(b->width() / 2, 10), b->height() / 2));
    }

    void clickTab(QWidget *w)
    {
        QTabBar *bar = pick(usable<QTabBar>(w));
        if (!bar || bar->count() == 0)
            return;
        const int i = int(bounded(quint32(bar->count())));
        if (!bar->isTabVisible(i) || !bar->isTabEnabled(i))
            return;
        note(QStringLiteral("clique na aba \"%1\"").arg(bar->tabText(i)));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }

    void openList(QWidget *w)
    {
        QComboBox *box = pick(usable<QComboBox>(w));
        if (!box)
            return;
        note(QStringLiteral("abre a lista %1").arg(describe(box)));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    }

    // Esc or the close box; a window that keeps refusing to close (a row it cannot store) is closed
    // without its consent after a few tries, the robot having seen the reason.
    void close(QWidget *w, int tries)
    {
        if (tries > 6) {
            // Hidden, a dialog's loop ends without asking the window again.
            note(QStringLiteral("fecha %1 à força").arg(describe(w)));
            stuck << m_windowName;
            w->hide();
            return;
        }
        if (bounded(2) == 0) {
            note(QStringLiteral("Esc em %1").arg(describe(w)));
            QWidget *to = QApplication::focusWidget();
            QTest::keyClick(to && to->window() == w ? to : w, Qt::Key_Escape);
        } else {
            note(QStringLiteral("fecha %1 pelo botão da janela").arg(describe(w)));
            w->close();
        }
    }

    quint32 m_seed;
    QRandomGenerator m_random;
    int m_perWindow;
    QWidget *m_main;
    RobotDialogs m_dialogs;
    QTimer m_tick;
    QList<Acting> m_acting;
    QHash<QWidget *, int> m_spent;
    QSet<QString> m_measured;
    QStringList m_log;
    QString m_windowName;
    int m_marks = 0;
    bool m_verbose = false;
};

void RobotDialogs::message(Dialogs::Kind kind, const QString &text, const QString &, QWidget *)
{
    m_robot.boxShown(kind, text);
}

Dialogs::Answer RobotDialogs::ask(const QString &text, bool withCancel, Dialogs::Answer, const QString &, QWidget *)
{
    m_robot.boxShown(Dialogs::Kind::Question, text);
    const quint32 roll = m_robot.bounded(withCancel ? 3 : 2);
    return roll == 0 ? Dialogs::Answer::Yes : roll == 1 ? Dialogs::Answer::No : Dialogs::Answer::Cancel;
}

bool RobotDialogs::execDialog(QDialog &dialog)
{
    m_robot.boxShown(Dialogs::Kind::Question, dialog.windowTitle());
    return false;
}

bool RobotDialogs::input(const QString &, const QString &prompt, QString &value, bool, QWidget *)
{
    m_robot.boxShown(Dialogs::Kind::Question, prompt);
    if (m_robot.bounded(2) == 0)
        return false;
    value = m_robot.someText();
    return true;
}

// A small company as the robot finds it: a head office and two branches with accented names, their
// units and functions, employees in each, a saved payroll month and an hour bank.
bool seedCompany(TestDatabase &db)
{
    const QStringList rows{
        "INSERT INTO titular (Empresa, HD, ID, IA, HA) VALUES ('Matriz Comércio Ltda', '08:00', '12:00', '13:00', '17:00')",
        "INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Filial 02 Construção S.A.'), "
        "('Matriz Comércio Ltda')",
        "INSERT INTO unidades (Unidade) VALUES ('Escritório'), ('Obra São José')",
        "INSERT INTO funcao (Funcao, salario) VALUES ('Pedreiro', 2100.50), ('Auxiliar de Escritório', 1800)",
        "INSERT INTO cursos (Cursos, CargaHoraria) VALUES ('NR-35 Trabalho em Altura', '8'), ('NR-10', '40')",
        "INSERT INTO bancos (Banco) VALUES ('Banco do Brasil'), ('Caixa Econômica')",
        "INSERT INTO registro (numero, Empresa, funcionario, cargo, salario, lotacao, admissao, HD2, HA2, Chapa, "
        "TipoHM, Calc1, Calc2) VALUES "
        "('00000001', 'Filial 01 Serviços Ltda', 'JOSÉ DA CONCEIÇÃO', 'Pedreiro', 2100.50, 'Obra São José', "
        "'2023-02-01', '08:00', '17:00', '101', 'M', 'N', 'S'),"
        "('00000002', 'Filial 01 Serviços Ltda', 'MARIA APARECIDA GONÇALVES', 'Auxiliar de Escritório', 1800, "
        "'Escritório', '2024-07-15', '09:00', '18:00', '102', 'M', 'N', 'N'),"
        "('00000001', 'Filial 02 Construção S.A.', 'JOÃO BATISTA PEÇANHA', 'Pedreiro', 2100.50, 'Obra São José', "
        "'2022-11-03', '07:00', '16:00', '201', 'H', 'N', 'N'),"
        "('00000003', 'Matriz Comércio Ltda', 'ANA LÚCIA ARAÚJO', 'Auxiliar de Escritório', 1800, 'Escritório', "
        "'2021-05-10', '08:00', '17:00', '301', 'M', 'N', 'N')",
        "INSERT INTO folha (Matricula, Empresa, Mes, Nome, Cargo, Salario, Liquido) VALUES "
        "('00000001', 'Filial 01 Serviços Ltda', '02/2025', 'JOSÉ DA CONCEIÇÃO', 'Pedreiro', 2100.50, 1890.45),"
        "('00000002', 'Filial 01 Serviços Ltda', '02/2025', 'MARIA APARECIDA GONÇALVES', 'Auxiliar de Escritório', "
        "1800, 1620)",
        "INSERT INTO entradahora (Matricula, Empresa, Data, Tipo, Horas, Descricao) VALUES "
        "('00000001', 'Filial 01 Serviços Ltda', '2025-02-10', 'C', '02:30', 'Hora extra'),"
        "('00000001', 'Filial 01 Serviços Ltda', '2025-02-12', 'D', '01:00', 'Saída antecipada')",
        "INSERT INTO pagamentobanco (Matricula, Empresa, Data, Horas, Minutos) VALUES "
        "('00000001', 'Filial 01 Serviços Ltda', '2025-02-28', 1, 30)"};
    for (const QString &r : rows)
        if (!db.exec(r)) {
            qWarning("fixture: %s", qPrintable(db.error()));
            return false;
        }
    QSqlQuery q(db.db());
    QStringList rights;
    q.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = 'usuarios' AND COLUMN_NAME LIKE 'ver%'"));
    while (q.next())
        rights << q.value(0).toString();
    QStringList marks(rights.size(), QStringLiteral("'S'"));
    q.prepare(QStringLiteral("INSERT INTO usuarios (Usuario, Senha, Tipo, %1) VALUES ('robo', :s, 'Administrador', %2)")
                  .arg(rights.join(','), marks.join(',')));
    q.bindValue(QStringLiteral(":s"), Passwords::hash(QStringLiteral("robo-senha")));
    return q.exec();
}

// Stored texts that are a cut of a longer text a field showed: the column took less than the clerk
// saw and said nothing.
QStringList cutTexts(TestDatabase &db, const QStringList &typed)
{
    QSet<QString> whole;
    for (const QString &t : typed)
        whole << t.trimmed().toUpper();
    QStringList found;
    QSqlQuery columns(db.db());
    columns.exec(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                "TABLE_SCHEMA = DATABASE() AND DATA_TYPE IN ('char', 'varchar', 'text', 'mediumtext', "
                                "'longtext', 'tinytext')"));
    while (columns.next()) {
        const QString table = columns.value(0).toString();
        const QString column = columns.value(1).toString();
        QSqlQuery q(db.db());
        if (!q.exec(QStringLiteral("SELECT `%1` FROM `%2` WHERE `%1` LIKE 'Rb%'").arg(column, table)))
            continue;
        while (q.next()) {
            const QString stored = q.value(0).toString().trimmed().toUpper();
            if (stored.size() < 6 || whole.contains(stored))
                continue;
            for (const QString &t : typed)
                if (t.toUpper().startsWith(stored) && t.trimmed().size() > stored.size()) {
                    found << QStringLiteral("%1.%2 guardou \"%3\" de \"%4\"").arg(table, column, stored, t.left(80));
                    break;
                }
        }
    }
    return found;
}

} // namespace

class TestRobotClerk : public QObject {
    Q_OBJECT
private slots:
    void everyWindow_data();
    void everyWindow();
};

void TestRobotClerk::everyWindow_data()
{
    QTest::addColumn<quint32>("seed");
    QList<quint32> seeds = FixedSeeds;
    if (qEnvironmentVariableIsSet("TAVOLIM_ROBOT_SEED"))
        seeds = {quint32(qEnvironmentVariableIntValue("TAVOLIM_ROBOT_SEED"))};
    for (quint32 s : seeds)
        QTest::newRow(qPrintable(QStringLiteral("semente %1").arg(s))) << s;
}

void TestRobotClerk::everyWindow()
{
    QFETCH(quint32, seed);
    const WindowFit::QuietSizeHints quiet;
    std::fprintf(stderr, "robô: semente %u (TAVOLIM_ROBOT_SEED=%u repete esta corrida)\n", seed, seed);
    const int perWindow = qEnvironmentVariableIsSet("TAVOLIM_ROBOT_ACTIONS")
                              ? qEnvironmentVariableIntValue("TAVOLIM_ROBOT_ACTIONS")
                              : DefaultActionsPerWindow;
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedCompany(db));
    ProgramOnTestDatabase program(QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
    TForm1 *window = program.start(db.name(), QStringLiteral("robo"), QStringLiteral("robo-senha"), 20000);
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    {
        Robot robot(seed, perWindow, window);
        robot.driveMain(RecordActions / 2);
        for (const Command &c : CommandTable::all()) {
            if (c.opener == CommandTable::Encerrar || c.opener == CommandTable::SelecaoEmpresa
                || c.opener == CommandTable::AlternarBases || !Commands::hasOpener(c.opener))
                continue;
            robot.runCommand(*window, c);
        }
        robot.driveMain(RecordActions / 2);
        const QStringList cut = cutTexts(db, robot.typedTexts);
        for (const QString &c : cut)
            robot.faults << QStringLiteral("semente %1: texto cortado sem aviso: %2").arg(seed).arg(c);
        std::fprintf(stderr, "robô: semente %u, %d ações, %lld textos marcados, %d janelas medidas; fechadas à força: %s\n",
                     seed, robot.actions, qlonglong(robot.typedTexts.size()), robot.measured(),
                     qPrintable(robot.stuck.join(", ")));
        // Both kinds of fault are told whichever fails first.
        for (const QString &m : robot.misfits)
            std::fprintf(stderr, "robô: %s\n", qPrintable(m));
        QVERIFY2(robot.faults.isEmpty(), qPrintable(robot.faults.join(QStringLiteral("\n"))));
        QVERIFY2(robot.misfits.isEmpty(), qPrintable(QStringLiteral("janelas que não cabem na tela ou espremem o que mostram:\n")
                                                     + robot.misfits.join(QStringLiteral("\n"))));
    }
}

// Every window it visits is tried on a 1,280 × 800 screen, named before the application starts.
int main(int argc, char **argv)
{
    const auto screen = WindowFit::useScreen();
    if (!screen)
        return 1;
    QApplication app(argc, argv);
    TestRobotClerk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_robot_clerk.moc"
