/*
 * Builds the main window from the command table, runs the start-up sequence and carries out the
 * commands chosen by menu, button or key. The constructor makes the controls and stores the
 * sequence steps; the first showing runs them through FormShow, from reading the settings to
 * opening the database, logging in and showing the first employee. Clicks and keys meet in
 * executa, which runs the window's own commands itself and hands the others to the command
 * registry after their pre-action. Changing company or database, and closing, first settle pending
 * edits, then rerun the sequence or end the program.
 */
#include "core/shell/main_window.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/database/bounded_connect.h"
#include "core/database/connection.h"
#include "core/login/login_service.h"
#include "core/login/login_window.h"
#include "core/login/rights.h"
#include "core/schema/schema.h"
#include "core/schema_update/schema_update_window.h"
#include "core/settings/database_choice_window.h"
#include "core/settings/program_folder.h"
#include "core/settings/rure_settings.h"
#include "core/shell/employee_row.h"
#include "core/shell/record_area.h"
#include "core/shell/splash.h"
#include "core/version/version_info.h"
#include "core/wait/wait_window.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/desktop/exec_file.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One driver shared by the whole process, empty by default. execModal reads it and setModalDriver
// replaces it.
std::function<void(QDialog *)> &modalDriver()
{
    static std::function<void(QDialog *)> driver;
    return driver;
}

QString joined(const QStringList &path)
{
    return path.join(QLatin1Char('/'));
}

// The event filter passes on just these keys, so a new shortcut needs an entry here as well as in
// the command table.
const QList<int> &shellKeys()
{
    static const QList<int> keys{Qt::Key_Insert, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,
                                 Qt::Key_F5,     Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
    return keys;
}

} // namespace

// Creating the main window (`TForm1.FormCreate`).
TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , m_row(std::make_unique<DataModuleEmployeeRow>())
{
    AcertaPadraoData();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavolim"));
    // Silver, as the program always looked; a skin's style sheet draws over it.
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    // The style's grey for disabled texts is nearly the silver itself: a darker grey keeps a
    // disabled menu or option legible while it still reads as disabled.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        silver.setColor(QPalette::Disabled, role, QColor(0x5c, 0x5c, 0x5c));
    setPalette(silver);
    resize(1049, 718);
    // Centres by the middle points: on a free area of 1920 by 1040 at the origin these are (959,
    // 519) and (524, 358), which puts the window at (435, 161).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    // Creates m_tabSet, which the next line needs.
    montaPainel();
    layout->addWidget(m_tabSet);
    m_record = createRecordArea(central);
    layout->addWidget(m_record, 1);
    setCentralWidget(central);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1Panel0"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(m_status, 1);

    montaMenus();
    montaSequencia();
    // Has to follow montaPainel and montaMenus, since it goes through the buttons and actions they
    // registered.
    atualizaComandos();
    // Openers can come and go after this window is built; each change reported by the registry
    // recomputes which commands are enabled.
    connect(&Commands::Registry::instance(), &Commands::Registry::changed, this, &TForm1::atualizaComandos);

    // The keys of the command table act whatever control has the focus.
    qApp->installEventFilter(this);
    // Enter moves to the next control (`TForm1.FormKeyPress`).
    EnterNavigation::install(this);
    // The connection stays closed until the start-up sequence opens it.
    Connection::main().close();
}

TForm1::~TForm1()
{
    // Taken off first, so that no key event reaches eventFilter while the window is being torn
    // down.
    qApp->removeEventFilter(this);
    // A control that still has the focus hands its typing over as it loses it: let that happen
    // now, while the whole window stands, not while its children are being destroyed (a refused
    // date of the record names its field by the labels of a window half gone).
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

// Takes ownership and destroys the former row. The pointer must not be null, because commands
// dereference m_row without a test.
void TForm1::setEmployeeRow(std::unique_ptr<EmployeeRow> row)
{
    m_row = std::move(row);
}

void TForm1::montaPainel()
{
    m_tabSet = new QTabWidget(this);
    m_tabSet->setObjectName(QStringLiteral("TabSet1"));
    m_tabSet->setTabPosition(QTabWidget::South);
    m_tabSet->setFixedWidth(260);

    auto *principal = new QWidget(m_tabSet);
    principal->setObjectName(QStringLiteral("Principal"));
    auto *v = new QVBoxLayout(principal);
    auto *heading = new QLabel(QStringLiteral("MENU"), principal);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    v->addWidget(heading);
    // The entry address is kept in the click handler, which works because the table outlives the
    // window. Captions serve as keys in m_buttons, so they must differ: with a repeated one the
    // earlier button would drop out of the enabling and of botao().
    for (const Command &c : CommandTable::all()) {
        if (c.button.isEmpty())
            continue;
        auto *b = new QPushButton(c.button, principal);
        // A click leaves the focus in the field being typed in, so the shortcut keys go on
        // reaching that field.
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons.insert(c.button, b);
        const Command *command = &c;
        connect(b, &QPushButton::clicked, this, [this, command] { executa(*command); });
        v->addWidget(b);
    }
    // Pushes the buttons to the top and the version label to the bottom of the tab.
    v->addStretch();
    m_version = new QLabel(QStringLiteral("Versão: "), principal);
    m_version->setObjectName(QStringLiteral("Label278"));
    v->addWidget(m_version);
    m_tabSet->addTab(principal, QStringLiteral("Menu"));

    m_estatistica = new QWidget(m_tabSet);
    m_estatistica->setObjectName(QStringLiteral("Estatistica"));
    new QVBoxLayout(m_estatistica);
    m_tabSet->addTab(m_estatistica, QStringLiteral("Estatística"));
}

void TForm1::montaMenus()
{
    QHash<QString, QMenu *> menus;
    // Returns the menu that is to hold the last step of a path, creating the missing submenus on
    // the way. For {"Cadastramentos", "Cursos", "Cursos por função"} it looks up
    // "main/Cadastramentos", then "main/Cadastramentos/Cursos", and returns the latter. A path of
    // one step returns the root, which is null for the menu bar.
    auto menuFor = [&](const QStringList &path, QMenu *root, QMenuBar *bar, const QString &prefix) -> QMenu * {
        QMenu *parent = root;
        // The prefix keeps equal headings of the menu bar and the pop-up apart in the shared hash.
        QString key = prefix;
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            key += QLatin1Char('/') + path[i];
            QMenu *m = menus.value(key);
            if (!m) {
                m = parent ? parent->addMenu(path[i]) : bar->addMenu(path[i]);
                m->setTitle(path[i]);
                menus.insert(key, m);
            }
            parent = m;
        }
        return parent;
    };
    for (const Command &c : CommandTable::all()) {
        if (c.menu.isEmpty())
            continue;
        QMenu *parent = menuFor(c.menu, nullptr, menuBar(), QStringLiteral("main"));
        // No parent means a path of one step, such as "Encerrar", whose action sits directly on
        // the bar.
        QAction *a = parent ? parent->addAction(c.menu.last()) : menuBar()->addAction(c.menu.last());
        m_actions.insert(joined(c.menu), a);
        m_commandOf.insert(a, &c);
        const Command *command = &c;
        connect(a, &QAction::triggered, this, [this, command] { executa(*command); });
    }
    // These pointers are found by the table's texts. The start-up steps use them without a null
    // test, so a renamed entry must be renamed here too.
    m_configuracoes = menus.value(QStringLiteral("main/Configurações"));
    m_mudaEmpresa = m_actions.value(QStringLiteral("Utilitários/Seleção de empresa"));
    m_alternarBases = m_actions.value(QStringLiteral("Alternar bases"));
    if (QMenu *relatorios = menus.value(QStringLiteral("main/Relatórios")))
        connect(relatorios, &QMenu::aboutToShow, this, &TForm1::Relatorios1Click);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    for (const Command &c : CommandTable::all()) {
        if (c.popup.isEmpty())
            continue;
        // With m_popup as root the result is not null, even for a path of one step, so the null
        // bar is not touched.
        QMenu *parent = menuFor(c.popup, m_popup, nullptr, QStringLiteral("popup"));
        QAction *a = parent->addAction(c.popup.last());
        // The mark keeps pop-up items apart from menu-bar items with the same path. acao() looks
        // up without it and so serves the menu bar.
        m_actions.insert(QStringLiteral("popup:") + joined(c.popup), a);
        m_commandOf.insert(a, &c);
        const Command *command = &c;
        connect(a, &QAction::triggered, this, [this, command] { executa(*command); });
    }
}

bool TForm1::disponivel(const Command &c) const
{
    // These commands are carried out by executa itself and need no opener in the registry; without
    // this list they would stay disabled.
    static const QStringList own{CommandTable::Encerrar, CommandTable::SelecaoEmpresa, CommandTable::AlternarBases,
                                 CommandTable::Salva};
    return own.contains(c.opener) || Commands::hasOpener(c.opener);
}

void TForm1::atualizaComandos()
{
    // Touches just the items that run a command, not the submenus, so the state that the start-up
    // step gives to the Configurações menu is kept.
    for (auto it = m_commandOf.cbegin(); it != m_commandOf.cend(); ++it)
        it.key()->setEnabled(disponivel(*it.value()));
    // An entry without a caption finds no button, because montaPainel registers none under the
    // empty text.
    for (const Command &c : CommandTable::all())
        if (QPushButton *b = m_buttons.value(c.button))
            b->setEnabled(disponivel(c));
}

QAction *TForm1::acao(const QStringList &menuPath) const
{
    // A path that is not in the menu bar gives nullptr.
    return m_actions.value(joined(menuPath));
}

QPushButton *TForm1::botao(const QString &caption) const
{
    return m_buttons.value(caption);
}

QString TForm1::statusText() const
{
    return m_status->text();
}

// An empty function switches the driving off again, since execModal tests for it.
void TForm1::setModalDriver(std::function<void(QDialog *)> driver)
{
    modalDriver() = std::move(driver);
}

int TForm1::execModal(QDialog *dialog)
{
    if (modalDriver()) {
        // A copy is taken, so the call still works if the driver is replaced before the timer
        // fires.
        auto driver = modalDriver();
        // Queued before exec(), which blocks: the timer fires inside the dialog's own event loop.
        // With the dialog as context object the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, driver] { driver(dialog); });
    }
    return dialog->exec();
}

// ---- the start-up sequence -----------------------------------------------------------------------

void TForm1::montaSequencia()
{
    // The steps are stored now and run later, possibly many times, so they must not refer to
    // locals of this method. ctx is captured as a reference to the object that context() returns.
    // Each step answers whether the start may go on.
    WorkingContext &ctx = context();
    m_sequence.add(QStringLiteral("versao"), [this] {
        m_version->setText(QStringLiteral("Versão: ")
                           + VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), QStringLiteral("FileVersion")));
        return true;
    });
    // Must come before selecaoBase, which tests whether this file exists.
    m_sequence.add(QStringLiteral("configura"), [&ctx] {
        ctx.ArquivoConfigura = ProgramFolder::configuraPath();
        return true;
    });
    m_sequence.add(QStringLiteral("configuracoes"), [&ctx] {
        RureSettings::leConfiguracoes(ctx);
        return true;
    });
    // A rerun starts with both entries hidden again; selecaoBase then shows them if there is a
    // choice to offer.
    m_sequence.add(QStringLiteral("ocultaMenus"), [this] {
        m_mudaEmpresa->setVisible(false);
        m_alternarBases->setVisible(false);
        return true;
    });
    m_sequence.add(QStringLiteral("selecaoBase"), [this, &ctx] {
        // Without the file there is no list of databases to choose from, and the connection read
        // from the settings is used.
        if (!QFileInfo::exists(ctx.ArquivoConfigura))
            return true;
        m_mudaEmpresa->setVisible(true);
        m_alternarBases->setVisible(true);
        // Reset before the window opens, since a value left by an earlier run would end this one.
        ctx.EncerraInicio = false;
        {
            TForm128 window(ctx, this);
            execModal(&window);
        }
        return !ctx.EncerraInicio;
    });
    m_sequence.add(QStringLiteral("atualizacaoTabelas"), [this, &ctx] {
        TForm171 window(ctx, this, m_boundMs);
        return execModal(&window) == QDialog::Accepted;
    });
    // Comes after the settings and the choice of database, because it connects with the values
    // they left in the context.
    m_sequence.add(QStringLiteral("abreBase"), [this] { return AbreBase(); });
    m_sequence.add(QStringLiteral("paginas"), [this] {
        m_tabSet->setCurrentIndex(0);
        m_record->primeiraPagina();
        return true;
    });
    // Needs the connection opened by abreBase, and precedes the login so that a user exists to log
    // in with.
    m_sequence.add(QStringLiteral("primeiroUsuario"), [&ctx] {
        LoginService::criaAdministradorSeVazio(Connection::main(), ctx);
        return true;
    });
    m_sequence.add(QStringLiteral("login"), [this, &ctx] {
        TForm32 window(ctx, this);
        if (execModal(&window) != QDialog::Accepted)
            return false;
        // Undoes the hiding done by FormShow, now that someone has logged in.
        m_record->show();
        return true;
    });
    // After the login, so that the tabs follow the rights of the user who has just come in.
    m_sequence.add(QStringLiteral("restricoes"), [this] {
        WaitWindow wait(QStringLiteral("Aguarde, verificando restrições..."), this);
        AplicaRestricoes();
        return true;
    });
    m_sequence.add(QStringLiteral("menuConfiguracoes"), [this, &ctx] {
        // Enabled exactly for administrators, on every run (another user may log in after a rerun).
        m_configuracoes->setEnabled(ctx.TipoUsuario == LoginService::Administrador);
        return true;
    });
    m_sequence.add(QStringLiteral("atualizacaoPrograma"), [this] {
        // An unset hook counts as nothing to update and lets the start go on.
        return !verificaAtualizacao || verificaAtualizacao(this);
    });
    m_sequence.add(QStringLiteral("impressoraPdf"), [this, &ctx] {
        // -1 means no PDF printer. It is set anew on each run, so that an index found earlier does
        // not survive; the opcoesPdf step below tests for 0 or more, 0 being a valid index.
        ctx.IndiceImpressoraPDF = -1;
        if (localizaImpressoraPDF)
            localizaImpressoraPDF();
        return true;
    });
    m_sequence.add(QStringLiteral("limpaFiltro"), [this, &ctx] {
        m_record->desligaFiltro();
        const QString empresa = ctx.FiltroEmpresa == QLatin1String("Todas") ? QStringLiteral("Todas as empresas")
                                                                            : ctx.FiltroEmpresa;
        const QString unidade = ctx.FiltroUnidade == QLatin1String("Todas") ? QStringLiteral("Todas as Unidades")
                                                                            : ctx.FiltroUnidade;
        // With both filters at "Todas" the bar reads "Filtro: Todas as empresas/Todas as
        // Unidades".
        m_status->setText(QStringLiteral("Filtro: ") + empresa + QLatin1Char('/') + unidade);
        ctx.FiltroEmpresa = QStringLiteral("Todas");
        ctx.FiltroUnidade = QStringLiteral("Todas");
        ctx.ModoFiltro = 2;
        return true;
    });
    m_sequence.add(QStringLiteral("filtra"), [this] {
        WaitWindow wait(QStringLiteral("Aguarde, filtrando registro..."), this);
        m_record->Filtra();
        return true;
    });
    m_sequence.add(QStringLiteral("opcoesPdf"), [this, &ctx] {
        m_record->setOpcoesPdf(false);
        if (ctx.IndiceImpressoraPDF >= 0)
            m_record->setOpcoesPdf(true);
        return true;
    });
    m_sequence.add(QStringLiteral("sindicatos"), [this] {
        m_record->preencheSindicatos();
        return true;
    });
    m_sequence.add(QStringLiteral("primeiroEmpregado"), [this] {
        m_record->primeiroEmpregado();
        return true;
    });
    m_sequence.add(QStringLiteral("primeiraAba"), [this] {
        m_record->primeiraPagina();
        return true;
    });
}

// Runs the whole sequence, at the first showing and again from repete(). False means that a step
// refused and the end of the program has already been signalled, so a caller has nothing left to
// do.
bool TForm1::FormShow()
{
    // Both flags are set before the run: m_started keeps showEvent from queuing a start, and
    // m_sequenceRan makes one already queued do nothing.
    m_started = true;
    m_sequenceRan = true;
    // The tables open before the login: no employee's data is in sight until someone logged in.
    m_record->hide();
    const bool ok = m_sequence.run();
    if (!ok) {
        encerraPrograma();
        return false;
    }
    // The windows of the sequence were modal; the keys of the main window act only while it is
    // the active window, which a window manager need not give back by itself.
    if (isVisible())
        activateWindow();
    return true;
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window can be shown many times, for instance after being minimised; just the first
    // showing starts the sequence.
    if (m_started)
        return;
    m_started = true;
    // After the window is on screen, as the first showing of the old main window did.
    QTimer::singleShot(0, this, [this] {
        // FormShow may have been called directly between the showing and this timer, and the
        // sequence must not run twice.
        if (!m_sequenceRan)
            FormShow();
    });
}

// Opens the database in stages: close what is open, connect within the time limit, bring the
// schema up to date, then open the tables. Each failure is told to the user here, so the false
// result needs no further message.
bool TForm1::AbreBase()
{
    WorkingContext &ctx = context();
    // Tables go first, as they depend on the connection closed next.
    if (hasDM())
        DM().fechaTabelas();
    Connection::main().close();
    if (ctx.BaseDados.isEmpty()) {
        Dialogs::information(BoundedConnect::EmptyNameMessage, this);
        return false;
    }
    QString why;
    // Declared outside the block so that the wait window is gone before tellResult speaks to the
    // user.
    BoundedConnect::Result result;
    {
        WaitWindow wait(QStringLiteral("Aguarde, abrindo base de dados..."), this);
        result = BoundedConnect::open(BoundedConnect::contextSettings(ctx), QLatin1String(Connection::MainName),
                                      &why, m_boundMs);
    }
    if (!BoundedConnect::tellResult(result, why, this))
        return false;
    // Any database becomes one of ours: the tables of an empty one, the changes of an older one.
    Schema::Report upgrade;
    const bool upgraded = Schema::ensure(Connection::main(), &upgrade);
    // What the upgrade kept aside is told once, by the start that made it, even when a later
    // change of the same start stopped.
    for (const QString &notice : upgrade.notices)
        Dialogs::information(notice, this);
    if (!upgraded) {
        // The clerk reads what failed and what was changed; the server's own words go to the log.
        QString message = upgrade.error;
        // The log is written when the server gave a text, and the sentence about LogErro.txt is
        // added when that writing succeeded, so the user is not sent to a file that lacks the
        // reason.
        if (!upgrade.serverText.isEmpty()
            && BoundedConnect::gravaLogErro(ProgramFolder::logErroPath(), {upgrade.serverText}, Clock::now()))
            message += QStringLiteral("\nO motivo dado pelo servidor foi gravado no arquivo LogErro.txt.");
        Dialogs::information(message, this);
        return false;
    }
    QStringList failed;
    {
        WaitWindow wait(QStringLiteral("Aguarde, abrindo tabelas..."), this);
        // A rerun finds the data module in place and just reopens its tables.
        if (!hasDM())
            createDM();
        failed = DM().abreTabelas();
    }
    if (failed.isEmpty())
        return true;
    QStringList entries;
    // All the tables that failed go to the log together, one entry each, while the user gets a
    // single message.
    for (const QString &name : failed)
        entries << BoundedConnect::tableEntry(name);
    BoundedConnect::gravaLogErro(ProgramFolder::logErroPath(), entries, Clock::now());
    Dialogs::information(QStringLiteral("Problema para abrir a base de dados, que pode ser devido a:\n"
                                        " - configuração incorreta da base no arquivo Rure.ini;\n"
                                        " - executável e base de dados de versões diferentes.\n"
                                        "Leia o arquivo LogErro.txt"),
                         this);
    return false;
}

void TForm1::AplicaRestricoes()
{
    const WorkingContext &ctx = context();
    // r.field points to a member of the context, so each right names its tab and the field that
    // decides it. "S" shows the tab; any other value, the empty one included, hides it.
    for (const Right &r : rights())
        m_record->setTabVisible(QLatin1String(r.tab), ctx.*(r.field) == QLatin1String("S"));
}

// ---- commands --------------------------------------------------------------------------------------

void TForm1::executa(const Command &command)
{
    // Keys get here without passing through a disabled button or menu item, so availability is
    // tested again.
    if (!disponivel(command))
        return;
    // The window's own commands are sorted out first: they have no opener in the registry and
    // bring no pre-action from the table.
    if (command.opener == CommandTable::Encerrar) {
        Sair2Click();
        return;
    }
    if (command.opener == CommandTable::SelecaoEmpresa) {
        Mudaempresa1Click();
        return;
    }
    if (command.opener == CommandTable::AlternarBases) {
        Alternarbases1Click();
        return;
    }
    if (command.opener == CommandTable::Salva) {
        Salva();
        return;
    }
    // Lives for this one call and lends the pre-action the current row, the filter and a way to
    // re-read tables by name.
    ShellEnv env{context(), *m_row, this, [this] { m_record->Filtra(); },
                 [](const QStringList &names) {
                     if (!hasDM())
                         return;
                     // Re-read without posting what another window holds in edit.
                     for (const QString &n : names)
                         ChangeNotices::reread(DM().dataset(n));
                 }};
    // A pre-action that returns false, such as one whose posting was refused, keeps the window
    // from opening. An empty one is skipped.
    if (command.pre && !command.pre(env))
        return;
    Commands::open(command.opener, this);
}

bool TForm1::EmEdicao(const Dataset *dataset)
{
    return dataset && dataset->isEditing();
}

int TForm1::ExecFile(const QString &path)
{
    return Desktop::execFile(path, this);
}

bool TForm1::executaTecla(int key)
{
    // The result tells whether the key is in the table, not whether its command ran: a command
    // that is not available still gives true.
    const Command *c = CommandTable::forKey(key);
    if (!c)
        return false;
    executa(*c);
    return true;
}

void TForm1::Salva()
{
    ShellEnv env{context(), *m_row, this, {}, {}};
    PreActions::postaEmpregado(env);
}

void TForm1::Relatorios1Click()
{
    ShellEnv env{context(), *m_row, this, {}, {}};
    // Posts as the menu opens, before an item is picked. postaMatricula() returns the pre-action
    // and the second pair of brackets runs it; its result is not used, so the menu opens either
    // way.
    PreActions::postaMatricula()(env);
}

bool TForm1::repete()
{
    // A refused step has already signalled the end of the program through FormShow.
    if (!FormShow())
        return false;
    return true;
}

void TForm1::Mudaempresa1Click()
{
    ShellEnv env{context(), *m_row, this, {}, {}};
    // The employee row is settled before the other tables; when that does not succeed, the company
    // stays as it is.
    if (!PreActions::postaOuDescarta(env))
        return;
    // Reopening the tables would drop rows of other tables still in edit without a word.
    if (hasDM() && !postaTabelas())
        return;
    repete();
}

void TForm1::Alternarbases1Click()
{
    ShellEnv env{context(), *m_row, this, {}, {}};
    // As for the change of company, pending typing is settled while its tables are still open.
    if (!PreActions::postaOuDescarta(env))
        return;
    if (hasDM()) {
        if (!postaTabelas())
            return;
        DM().fechaTabelas();
    }
    // Closed before the rerun, so that the choice of database starts with no connection open.
    Connection::main().close();
    repete();
}

// Posts what is pending in the tables and offers to drop what was refused. True means that nothing
// is left in edit; false means that the user chose to keep the typing, and the caller must not
// close the tables. The data module must exist, which the callers test first.
bool TForm1::postaTabelas()
{
    // Rows of other tables still pending are shown with their reasons before they are dropped.
    const QStringList refused = DM().postaTodas();
    if (refused.isEmpty())
        return true;
    if (!Dialogs::confirm(QStringLiteral("Alterações não gravadas:\n") + refused.join(QLatin1Char('\n'))
                              + QStringLiteral("\n\nDescartar estas alterações?"),
                          this, false))
        return false;
    // What was posted has left edit state by now, so this cancels just the refused rows.
    for (Dataset *ds : DM().tabelas())
        if (ds->isEditing())
            ds->cancel();
    return true;
}

void TForm1::Sair2Click()
{
    if (Dialogs::confirm(QStringLiteral("Deseja encerrar o aplicativo realmente ?"), this)) {
        m_closingConfirmed = true;
        // Goes through closeEvent, which can still refuse when pending rows are to be kept.
        close();
    }
}

void TForm1::encerraPrograma()
{
    // Set before the signal, so that a close coming from it skips the questions about pending
    // rows.
    m_ending = true;
    emit encerrar();
}

// Closing the main window (`TForm1.FormClose`).
void TForm1::closeEvent(QCloseEvent *event)
{
    // Once the end is decided, by a refused start or an earlier close, there is nothing more to
    // post or ask.
    if (!m_ending) {
        ShellEnv env{context(), *m_row, this, {}, {}};
        if (!PreActions::postaOuDescarta(env)) {
            event->ignore();
            return;
        }
        // After a start that failed halfway there may be no tables or no connection to post to.
        if (hasDM() && Connection::main().isOpen()) {
            if (!postaTabelas()) {
                event->ignore();
                return;
            }
            // The exit is recorded for a user who logged in; a name still empty means that the
            // login was not reached.
            if (!context().Usuario.isEmpty()) {
                context().AcaoAcesso = QStringLiteral("Encerramento do aplicativo");
                LoginService::registraAcesso(context());
            }
        }
    }
    m_ending = true;
    QMainWindow::closeEvent(event);
    // Can follow a signal already sent by encerraPrograma, so a receiver must put up with getting
    // it twice.
    emit encerrar();
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    // Reached when the control under the mouse left the event unanswered, so a control with a
    // context menu of its own keeps it. popup() returns at once and the chosen action runs the
    // command.
    m_popup->popup(event->globalPos());
}

// Ins and F2 to F8 (`TForm1.FormKeyDown`).
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and sees the events of all windows. These tests keep the
    // shortcuts quiet while another window is active or a modal dialog is open.
    if (event->type() == QEvent::KeyPress && isActiveWindow() && !QApplication::activeModalWidget()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // Once per key: at the control that has the focus (or the window when none has it).
        if (w && w == (QApplication::focusWidget() ? QApplication::focusWidget() : this)
            && shellKeys().contains(key->key()) && !key->isAutoRepeat()) {
            // With the focus in an edit field, F3 is acted on as it reaches that field; if the
            // field ignores it, the same key travels on to the parents, which fail the test above.
            // A held key repeats without running the command again.
            executaTecla(key->key());
        }
    }
    // The key is not consumed, so the control still gets it after the command has run.
    return QMainWindow::eventFilter(watched, event);
}
