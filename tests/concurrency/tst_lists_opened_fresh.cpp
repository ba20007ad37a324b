// Lists the program read at its start, or rows a window read before, shown after another clerk
// changed them: the window shows
// what is stored now. The other clerk is a process of his own (this program started again with
// "--clerk") with his own connection, as another workstation is.
#include "core/data/data_module.h"
#include "employees/record/employee_record.h"
#include "employees/record/tabs/detail_tab.h"
#include "employees/transport/transport_window.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/employees/record_fixture.h"
#include "tests/registers/dm_fixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <cstring>

class TestListsOpenedFresh : public QObject {
    Q_OBJECT
private slots:
    void transportCompaniesAsStoredNow();
    void aRecordTabShownAgainShowsTheOtherClerksRows();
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

// The employee record stays on the same employee; the other clerk adds an occurrence to him
// meanwhile. The clerk goes to another tab and back: the occurrences tab shows it.
void TestListsOpenedFresh::aRecordTabShownAgainShowsTheOtherClerksRows()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    QVERIFY(f.sql("INSERT INTO registro (numero, Empresa, funcionario) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', 'ANA LUÍZA'), ('00000002', 'Filial 01 Serviços Ltda', 'JOÃO')"));
    QVERIFY(f.sql("INSERT INTO ocorrencias (Numero, Empresa, Data, Ocorrencia) VALUES "
                  "('00000001', 'Filial 01 Serviços Ltda', '2025-01-10', 'ATRASO')"));
    EmployeeRecordArea &a = f.open();
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA LUÍZA"));
    DetailTabConfig c;
    c.objectName = QStringLiteral("TabSheet9");
    c.right = QStringLiteral("TabSheet9");
    c.title = QStringLiteral("Registro de Ocorrências funcionais...");
    c.dataset = QStringLiteral("TblOcorrencias");
    c.grid = {{QStringLiteral("Data"), {}}, {QStringLiteral("Texto"), QStringLiteral("Ocorrência")}};
    c.fields = {{QStringLiteral("Ocorrência"), QStringLiteral("Ocorrencia"), DetailField::Kind::Memo}};
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Pessoais"));
    auto *tab = new DetailTab(c, a.record());
    tabs.addTab(tab, c.title);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    const auto go = [&tabs](int index) {
        QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
        QCOMPARE(tabs.currentIndex(), index);
    };
    const auto shown = [tab] {
        QStringList texts;
        for (int r = 0; r < tab->grid()->model()->rowCount(); ++r)
            texts << tab->grid()->model()->index(r, 1).data().toString();
        return texts;
    };
    go(1);
    QTRY_COMPARE(shown(), QStringList{"ATRASO"});

    ClerkProcess other;
    QCOMPARE(other.run({f.db.name(), "INSERT INTO ocorrencias (Numero, Empresa, Data, Ocorrencia) VALUES "
                                     "('00000001', 'Filial 01 Serviços Ltda', '2025-02-11', 'ELOGIO')"}),
             QStringList{"ok"});
    go(0);
    go(1);
    QCOMPARE(a.record().funcionario(), QStringLiteral("ANA LUÍZA"));
    QTRY_COMPARE(shown(), QStringList({"ATRASO", "ELOGIO"}));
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
