/*
 * Drives the listings menu TForm51 through its radio buttons and its Imprimir button, and checks
 * which window opener runs and in what state. Openers are looked up by id in the shared Commands
 * registry, so the tests register lambdas there that record the call instead of showing a window.
 * The listing mode and the filters travel through the global context(), which is reset before the
 * tests that depend on it. The two database tests also read the message texts collected by the
 * fixture's script.
 */
#include "tests/registers/dm_fixture.h"

#include "reports/listings/listing_windows.h"
#include "reports/menu/listings_menu.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "platform/dataset/dataset.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QTimer>

class TestListingsMenu : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void itemsOpenTheirWindowsInTheirModes();
    void emptyEmployeeTableIsSaidAtEveryActivation();
    void asoItemGeneratesTheDueRowsOnce();
};

void TestListingsMenu::cleanup()
{
    // The registry outlives each test, while the recording lambdas hold references to that test's
    // locals. QtTest runs cleanup even after a failed QCOMPARE has returned early, so no dangling
    // opener reaches the next test.
    for (const char *id : {"TForm31", "TForm39", "TForm41", "TForm44", "TForm48", "TForm56", "TForm98", "TForm101", "geraaso",
                           "TForm80"})
        Commands::unregisterOpener(QLatin1String(id));
}

void TestListingsMenu::itemsOpenTheirWindowsInTheirModes()
{
    resetContext();
    Listings::registraJanelas();
    // Every window opened is closed at once, noting its caption.
    QStringList opened;
    const auto note = [&opened](const QString &id) {
        Commands::registerOpener(id, [&opened, id](QWidget *) {
            opened << id + QLatin1Char(':') + QString::number(context().ModoListagem);
        });
    };
    TForm51 menu;
    menu.show();
    QCOMPARE(menu.windowTitle(), QStringLiteral("Escolha de relatórios"));
    QCOMPARE(menu.RadioGroup1->buttons().size(), 16);
    QCOMPARE(menu.RadioGroup1->checkedId(), 0);
    // Listings of other subsystems stay disabled.
    for (int item : {4, 6, 8, 10, 11, 12, 13, 14})
        QVERIFY2(!menu.RadioGroup1->button(item)->isEnabled(), qPrintable(QString::number(item)));
    // With the eight disabled items above, these eight account for all 16 buttons, ids 0 to 15.
    for (int item : {0, 1, 2, 3, 5, 7, 9, 15})
        QVERIFY(menu.RadioGroup1->button(item)->isEnabled());

    for (const char *id : {"TForm31", "TForm39", "TForm41", "TForm44", "TForm48", "TForm56"})
        note(QLatin1String(id));
    // Left in mode 3 by the main window's menu: the menu's item 0 gives mode 0.
    context().ModoListagem = 3;
    // Items 0 and 1 open the same window and differ only in mode. Starting from 3, the entry
    // "TForm31:0" shows that item 0 writes the mode rather than leaving it alone.
    for (int item : {0, 1, 2, 3, 5, 9}) {
        menu.RadioGroup1->button(item)->click();
        menu.Imprimir->click();
    }
    QCOMPARE(opened, (QStringList{"TForm31:0", "TForm31:1", "TForm39:1", "TForm41:1", "TForm44:1", "TForm56:1"}));
}

void TestListingsMenu::emptyEmployeeTableIsSaidAtEveryActivation()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(DM().TblRegistro->isEmpty());
    TForm51 menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTRY_COMPARE(f.script.texts(), QStringList{"Nenhum registro cadastrado"});
    // Coming back from a listing window says it again; the message's own closing does not.
    QWidget other;
    // A second window has to take the activation first, otherwise activating the menu again would
    // change nothing.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    menu.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTRY_COMPARE(f.script.texts().size(), 2);
    // QTRY_COMPARE stops as soon as the count reaches 2, so this wait gives a surplus third
    // message time to appear.
    QTest::qWait(50);
    QCOMPARE(f.script.texts().size(), 2);
}

void TestListingsMenu::asoItemGeneratesTheDueRowsOnce()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao) VALUES ('00000001', 'Filial 01 Serviços Ltda', 'ANA', "
                      "'2024-01-10')"));
    f.reopen();
    // The main window lists every employee.
    resetContext();
    context().ModoFiltro = 1;
    context().FiltroEmpresa = QStringLiteral("Todas");
    context().FiltroUnidade = QStringLiteral("Todas");
    int listed = 0;
    // The rows are counted inside the opener, so a count of 1 proves they were generated before
    // the window was opened.
    Commands::registerOpener(QStringLiteral("TForm48"), [&](QWidget *) {
        listed = column(f.db, QStringLiteral("select vencto from aso")).size();
    });
    TForm51 menu;
    menu.RadioGroup1->button(7)->click();
    menu.Imprimir->click();
    QCOMPARE(listed, 1); // the listing sees the row due on the admission
    menu.Imprimir->click();
    // A second print must not add a duplicate: one date, equal to the admission, is still the
    // whole table.
    QCOMPARE(rows(f.db, QStringLiteral("select vencto from aso")), QStringLiteral("2024-01-10"));
    QCOMPARE(f.script.texts(), QStringList{});
}

QTEST_MAIN(TestListingsMenu)
#include "tst_listings_menu.moc"
