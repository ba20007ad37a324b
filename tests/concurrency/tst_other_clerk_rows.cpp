// Another clerk's transaction holds the rows an action of this clerk's needs (a second connection
// stands for the other clerk, as another workstation would): the window says what the action
// waits for, "Desistir" refuses it with nothing written, and once the other clerk is done the
// same action goes through as if it had come after. A copy starting while another updates the
// database waits the same way.
#include "attendance/advances/advance_generation.h"
#include "attendance/banks/bank_sheet.h"
#include "core/commands/command_registry.h"
#include "core/general_settings/prefix_change.h"
#include "core/database/connection.h"
#include "core/schema/schema.h"
#include "employees/record/employee_record_area.h"
#include "employees/registers/reference_rules.h"
#include "employees/registers/register_window.h"
#include "events/protocols/protocol_documents.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/transaction.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/registers/dm_fixture.h"
#include "tests/support/other_clerk_seen.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

class TestOtherClerkRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { OtherClerkWait::install(); }
    void aRegisterPostWaitsForTheRowAnotherClerkHolds();
    void theCollectiveRaiseGivenUpRaisesNobody();
    void workQueuedDuringAWaitIsNoPartOfIt();
    void anActionRunsAgainOnceTheOtherClerkEnds_data();
    void anActionRunsAgainOnceTheOtherClerkEnds();
    void theStartWaitsForAnotherCopysUpdate();
};

namespace {

// The other clerk: a connection of its own with a transaction open on the rows it read.
class OtherClerk {
public:
    explicit OtherClerk(const TestDatabase &db)
    {
        QString why;
        if (!Connection::open(db.settings(), name(), &why, 20))
            qWarning("other clerk: %s", qPrintable(why));
    }
    ~OtherClerk()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    bool holds(const QString &select)
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        return q.exec(QStringLiteral("START TRANSACTION")) && q.exec(select + QStringLiteral(" FOR UPDATE"));
    }
    // Done, as a clerk's action ends, while this clerk's waits.
    void doneIn(int msecs)
    {
        QTimer::singleShot(msecs, [] { QSqlQuery(QSqlDatabase::database(name(), false)).exec(QStringLiteral("ROLLBACK")); });
    }

private:
    static QString name() { return QStringLiteral("outro-usuario"); }
};

const RegisterConfig &holidays()
{
    return *Registers::referenceRegister(QStringLiteral("TForm55"));
}

} // namespace

void TestOtherClerkRows::aRegisterPostWaitsForTheRowAnotherClerkHolds()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO feriados (DiaMes, Descricao) VALUES ('01/01', 'Confraternização'), ('25/12', 'Natal')"));
    f.reopen();
    OtherClerk other(f.db);
    QVERIFY(other.holds(QStringLiteral("SELECT * FROM feriados")));
    RegisterWindow w(holidays());
    w.show();
    const QString stored = QStringLiteral("SELECT GROUP_CONCAT(Descricao ORDER BY DiaMes) FROM feriados");
    const QString before = f.db.scalar(stored).toString();
    const QString dia = w.dataset()->value("DiaMes").toString();
    typeInto(w.editor("Descricao"), "Dia Santo");
    {
        OtherClerkSeen seen;
        seen.giveUp = true;
        QTest::mouseClick(w.button("Grava"), Qt::LeftButton);
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.texts, QStringList{"Aguarde, outro usuário está usando registros da tabela \"feriados\".\n"
                                         "Esperando até 10 segundos que ele termine..."});
        QVERIFY(!seen.window());
    }
    QCOMPARE(f.script.texts(), QStringList{"A operação foi interrompida enquanto outro usuário usava registros da tabela "
                                           "\"feriados\": nada foi gravado."});
    QVERIFY(w.dataset()->isEditing());
    QCOMPARE(f.db.scalar(stored).toString(), before);

    // The other clerk finishes while this one waits again: the post goes on, told nothing more.
    f.script.clear();
    other.doneIn(1500);
    {
        OtherClerkSeen seen;
        QTest::mouseClick(w.button("Grava"), Qt::LeftButton);
        QCOMPARE(seen.windows, 1);
        QVERIFY(!seen.window());
    }
    QVERIFY2(f.script.texts().isEmpty(), qPrintable(f.script.texts().join('|')));
    QVERIFY(!w.dataset()->isEditing());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT Descricao FROM feriados WHERE DiaMes = '%1'").arg(dia)).toString(),
             QStringLiteral("Dia Santo"));
}

// Salaries follow the functions' table, one function after the other in one transaction. The
// other clerk holds the salesman's row: giving up raises nobody, not even the functions done
// before; once the other clerk is done, everyone is raised.
void TestOtherClerkRows::theCollectiveRaiseGivenUpRaisesNobody()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao, salario, CBO, CBOAntes) VALUES "
                      "('Auxiliar de Escritório', 1850, '4110-05', '39310'), ('Vendedor', 2100, '5211-10', '45190')"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, salario) VALUES "
                      "('00000001', 'Filial 01 Serviços Ltda', 'Ana Luíza', 'Auxiliar de Escritório', 1500),"
                      "('00000002', 'Filial 01 Serviços Ltda', 'João Gonçalves', 'Vendedor', 1700),"
                      "('00000001', 'Padaria Pão Dourado Ltda', 'Márcia', 'Auxiliar de Escritório', 1500)"));
    instalaRegistroEmpregado();
    const QString salaries = QStringLiteral("SELECT GROUP_CONCAT(CAST(salario AS DECIMAL(10,2)) ORDER BY Empresa, numero) "
                                            "FROM registro");
    QCOMPARE(f.db.scalar(salaries).toString(), QStringLiteral("1500.00,1700.00,1500.00"));
    OtherClerk other(f.db);
    QVERIFY(other.holds(QStringLiteral("SELECT * FROM registro WHERE cargo = 'Vendedor'")));
    f.script.yes();
    {
        OtherClerkSeen seen;
        seen.giveUp = true;
        QVERIFY(Commands::open(QStringLiteral("MudaSalarios"), nullptr));
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.texts, QStringList{"Aguarde, outro usuário está usando registros da tabela \"registro\".\n"
                                         "Esperando até 10 segundos que ele termine..."});
    }
    QCOMPARE(f.script.texts(), QStringList({"Tem certeza que deseja alterar valores de salários de acordo com a tabela "
                                            "de funções ?",
                                            "A operação foi interrompida enquanto outro usuário usava registros da tabela "
                                            "\"registro\": nada foi gravado."}));
    QCOMPARE(f.db.scalar(salaries).toString(), QStringLiteral("1500.00,1700.00,1500.00"));

    f.script.clear();
    f.script.yes();
    other.doneIn(1500);
    {
        OtherClerkSeen seen;
        QVERIFY(Commands::open(QStringLiteral("MudaSalarios"), nullptr));
        QCOMPARE(seen.windows, 1);
    }
    QCOMPARE(f.script.texts().size(), 1); // the question alone
    QCOMPARE(f.db.scalar(salaries).toString(), QStringLiteral("1850.00,2100.00,1850.00"));
}

// While the collective raise waits for the other clerk (a program of his own, in the middle of
// an action on the salesman's row), the clerk's window answers and work queued meanwhile runs (a
// timer's post, a field left that posts): none of the raise's transaction is open then, so what it
// stores is stored, and stays so when the clerk gives up the raise, which raises nobody.
void TestOtherClerkRows::workQueuedDuringAWaitIsNoPartOfIt()
{
    DmFixture f;
    REQUIRE_DM(f);
    QVERIFY(f.db.exec("INSERT INTO funcao (Funcao, salario) VALUES ('Auxiliar de Escritório', 1850), ('Vendedor', 2100)"));
    QVERIFY(f.db.exec("INSERT INTO registro (numero, Empresa, funcionario, cargo, salario) VALUES "
                      "('00000001', 'Filial 01 Serviços Ltda', 'Ana Luíza', 'Auxiliar de Escritório', 1500),"
                      "('00000002', 'Filial 01 Serviços Ltda', 'João Gonçalves', 'Vendedor', 1700)"));
    instalaRegistroEmpregado();
    ClerkProcess other;
    other.start({f.db.name(), "SELECT * FROM registro WHERE cargo = 'Vendedor' FOR UPDATE"});
    QCOMPARE(other.nextLine(), QString("ok"));
    Dataset &unidades = *DM().TblUnidades;
    QVERIFY(unidades.append().ok());
    QVERIFY(unidades.setValue(QStringLiteral("Unidade"), QStringLiteral("Loja Centro")));
    DbError queued(DbError::make(DbError::Kind::Database, "não rodou"));
    int looks = 0;
    bool openDuringWait = false;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        OtherClerkWait *w = OtherClerkSeen::window();
        if (!w)
            return;
        openDuringWait = openDuringWait || Transaction::inTransaction();
        if (looks++ == 0)
            queued = DM().grava(unidades, nullptr);
        else
            QTest::mouseClick(w->desistir(), Qt::LeftButton);
    });
    look.start();
    f.script.yes();
    QVERIFY(Commands::open(QStringLiteral("MudaSalarios"), nullptr));
    look.stop();
    QVERIFY(looks >= 2);
    QVERIFY(!openDuringWait);
    QVERIFY2(queued.ok(), qPrintable(queued.message));
    QCOMPARE(f.script.texts(), QStringList({"Tem certeza que deseja alterar valores de salários de acordo com a tabela "
                                            "de funções ?",
                                            "A operação foi interrompida enquanto outro usuário usava registros da tabela "
                                            "\"registro\": nada foi gravado."}));
    QCOMPARE(unidades.state(), Dataset::State::Browse);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT GROUP_CONCAT(Unidade) FROM unidades")).toString(), QStringLiteral("Loja Centro"));
    const QString salaries = QStringLiteral("SELECT GROUP_CONCAT(CAST(salario AS DECIMAL(10,2)) ORDER BY numero) FROM registro");
    QCOMPARE(f.db.scalar(salaries).toString(), QStringLiteral("1500.00,1700.00"));

    // Run again from its start once the other clerk's action ends: everyone is raised.
    f.script.clear();
    f.script.yes();
    QTimer::singleShot(1500, [&other] { other.process.closeWriteChannel(); });
    {
        OtherClerkSeen seen;
        QVERIFY(Commands::open(QStringLiteral("MudaSalarios"), nullptr));
        QCOMPARE(seen.windows, 1);
    }
    QCOMPARE(f.script.texts().size(), 1); // the question alone
    QCOMPARE(f.db.scalar(salaries).toString(), QStringLiteral("1850.00,2100.00"));
}

void TestOtherClerkRows::anActionRunsAgainOnceTheOtherClerkEnds_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("held");     // what the other clerk's open transaction holds
    QTest::addColumn<QString>("stored");   // what the action leaves, one text
    QTest::addColumn<QString>("expected");
    QTest::newRow("advances generated")
        << "adiantamentos" << "SELECT * FROM adiantamentos FOR UPDATE"
        << "SELECT GROUP_CONCAT(CONCAT(Matricula, '=', CAST(Valor AS DECIMAL(10,2))) ORDER BY Matricula) FROM adiantamentos"
        << "00000001=600.00,00000002=680.00";
    QTest::newRow("bank sheet generated")
        << "bancos" << "SELECT * FROM dpbancos FOR UPDATE"
        << "SELECT GROUP_CONCAT(CONCAT(MATRICULA, '=', COALESCE(VALOR, '-')) ORDER BY MATRICULA) FROM dpbancos"
        << "00000001=350,00000002=-";
    QTest::newRow("image paths moved")
        << "caminhos" << "SELECT * FROM bancoimagens WHERE Numero = 2 FOR UPDATE"
        << "SELECT GROUP_CONCAT(Caminho ORDER BY Numero) FROM bancoimagens"
        << "D:\\Arquivo\\a.jpg,D:\\Arquivo\\b.jpg";
    QTest::newRow("protocol deleted")
        << "protocolo" << "SELECT * FROM docprotocolo WHERE Registro = 7 FOR UPDATE"
        << "SELECT CONCAT((SELECT COUNT(*) FROM protocolo), '/', (SELECT COUNT(*) FROM docprotocolo))" << "1/1";
}

// Actions that write nothing outside their transaction and ask nothing on the way: meeting the
// rows another clerk's action holds, they wait with their transaction closed, and once the other
// clerk is done they run again from the start and store their work once.
void TestOtherClerkRows::anActionRunsAgainOnceTheOtherClerkEnds()
{
    QFETCH(QString, action);
    QFETCH(QString, held);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, salario, admissao, TipoHM, Banco) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', 'Ana Luíza', 1500, '2020-01-01', 'M', 'Banco do Brasil'),"
                    "('00000002', 'Filial 01 Serviços Ltda', 'João Gonçalves', 1700, '2021-01-01', 'M', 'Caixa')"));
    QVERIFY(db.exec("INSERT INTO dpbancos (MATRICULA, EMPRESA, Data, VALOR) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2024-03-05', 350)"));
    QVERIFY(db.exec("INSERT INTO bancoimagens (Numero, Caminho) VALUES (1, 'C:\\\\Fotos\\\\a.jpg'), "
                    "(2, 'C:\\\\Fotos\\\\b.jpg')"));
    QVERIFY(db.exec("INSERT INTO protocolo (Registro, Matricula, Empresa) VALUES "
                    "(7, '00000001', 'Filial 01 Serviços Ltda'), (8, '00000002', 'Filial 01 Serviços Ltda')"));
    QVERIFY(db.exec("INSERT INTO docprotocolo (Registro, Documento) VALUES (7, 'RG'), (7, 'CPF'), (8, 'CTPS')"));
    const std::function<DbError()> run = [&]() -> DbError {
        if (action == QLatin1String("adiantamentos")) {
            Advances::Request r;
            r.payment = QDate(2024, 3, 20);
            r.hora = QTime(10, 0);
            r.empresa = QStringLiteral("Filial 01 Serviços Ltda");
            r.percentual = 40;
            r.cargo = QStringLiteral("Todos os cargos");
            r.skipWithAdvance = r.skipAdmittedFrom = r.proportional = r.skipOnLeave = r.skipOnVacation = false;
            const Advances::Result out = Advances::generate(r);
            if (out.error.ok() && out.written != 2)
                return DbError::make(DbError::Kind::Database, QStringLiteral("escritos: %1").arg(out.written));
            return out.error;
        }
        if (action == QLatin1String("bancos")) {
            BankSheet::Generation g;
            g.empresa = QStringLiteral("Todas as empresas");
            g.cargo = QStringLiteral("Todos os cargos");
            g.lotacao = QStringLiteral("Todos os setores");
            g.data = QDate(2024, 3, 5);
            return BankSheet::generate(g);
        }
        if (action == QLatin1String("caminhos")) {
            const PrefixChange::Outcome out = PrefixChange::troca(QStringLiteral("C:\\Fotos"), QStringLiteral("D:\\Arquivo"));
            return out.error.isEmpty() ? DbError() : DbError::make(DbError::Kind::Database, out.error);
        }
        return ProtocolDocuments::deleteDelivery(7);
    };
    ClerkProcess other;
    other.start({db.name(), held});
    QCOMPARE(other.nextLine(), QString("ok"));
    QTimer::singleShot(1500, [&other] { other.process.closeWriteChannel(); });
    DbError e;
    {
        OtherClerkSeen seen;
        e = run();
        QCOMPARE(seen.windows, 1);
        QVERIFY(!seen.window());
    }
    QVERIFY2(e.ok(), qPrintable(e.message));
    QCOMPARE(db.scalar(stored).toString(), expected);
}

// Another copy of the program builds the new database (it holds the database's schema lock): this
// one says so before any window of its own, "Desistir" leaves the database as it is, and once the
// other copy is done, the start goes on and finds it built.
void TestOtherClerkRows::theStartWaitsForAnotherCopysUpdate()
{
    TestDatabase db(TestDatabase::Content::Empty);
    REQUIRE_DB(db);
    OtherClerk other(db);
    QSqlQuery copy(QSqlDatabase::database(QStringLiteral("outro-usuario"), false));
    QVERIFY(copy.exec(QStringLiteral("SELECT GET_LOCK(CONCAT('tavolim-schema-', DATABASE()), 0)")) && copy.next());
    QCOMPARE(copy.value(0).toInt(), 1);
    const QString tables = QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
    QString why;
    {
        OtherClerkSeen seen;
        seen.giveUp = true;
        QVERIFY(!Schema::ensure(db.db(), &why));
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.texts, QStringList{"Aguarde, outro usuário atualiza a base de dados.\n"
                                         "Esperando até 2 minutos que ele termine..."});
    }
    QCOMPARE(why, QStringLiteral("A abertura foi interrompida enquanto outro usuário atualizava a base de dados: nada foi "
                                 "alterado."));
    QCOMPARE(db.scalar(tables).toInt(), 0);

    QTimer::singleShot(1000, [&copy] { copy.exec(QStringLiteral("SELECT RELEASE_LOCK(CONCAT('tavolim-schema-', DATABASE()))")); });
    {
        OtherClerkSeen seen;
        QVERIFY2(Schema::ensure(db.db(), &why), qPrintable(why));
        QCOMPARE(seen.windows, 1);
        QVERIFY(!seen.window());
    }
    QVERIFY(db.scalar(tables).toInt() > 80);
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--clerk") == 0)
        return holdingClerkMain(argc, argv);
    QApplication app(argc, argv);
    TestOtherClerkRows test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_other_clerk_rows.moc"
