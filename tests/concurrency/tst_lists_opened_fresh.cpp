// Lists the program read at its start, opened after another clerk changed them: the window shows
// what is stored now. The other clerk is a process of his own (this program started again with
// "--clerk") with his own connection, as another workstation is.
#include "core/data/data_module.h"
#include "employees/transport/transport_window.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/registers/dm_fixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>

#include <cstring>

class TestListsOpenedFresh : public QObject {
    Q_OBJECT
private slots:
    void transportCompaniesAsStoredNow();
};

// "Empresas de Transporte": a company the other clerk added, one he renamed and one he removed
// after this program started.
void TestListsOpenedFresh::transportCompaniesAsStoredNow()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO empresastransporte (Empresa) VALUES ('Viação Cometa'), ('Expresso Brasileiro'), "
                      "('Auto Viação Ômega')"));
    f.reopen();
    ClerkProcess other;
    QCOMPARE(other.run({f.db.name(), "INSERT INTO empresastransporte (Empresa) VALUES ('Viação Itapemirim')",
                        "UPDATE empresastransporte SET Empresa = 'Viação Cometa S.A.' WHERE Empresa = 'Viação Cometa'",
                        "DELETE FROM empresastransporte WHERE Empresa = 'Auto Viação Ômega'"}),
             QStringList{"ok"});
    TForm4 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QAbstractItemModel *grid = w.companiesGrid()->model();
    QStringList shown;
    for (int r = 0; r < grid->rowCount(); ++r)
        shown << grid->index(r, 0).data().toString();
    shown.sort();
    QCOMPARE(shown, QStringList({"Expresso Brasileiro", "Viação Cometa S.A.", "Viação Itapemirim"}));
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--clerk") == 0)
        return storingClerkMain(argc, argv);
    QApplication app(argc, argv);
    TestListsOpenedFresh test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lists_opened_fresh.moc"
