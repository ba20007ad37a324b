/*
 * Runs the protocol windows, their printed documents and the protocol number counter against a
 * test database. The counter tests draw numbers kept in titular.SeqProtocolo: in sequence, with no
 * titular row, and from two threads at once. The window test is one long scenario whose steps
 * build on each other: it creates two protocols, ties a delivery to the first, prints, deletes,
 * and ends with a refused save. Test and windows work on the same TDM datasets, so the order of
 * calls decides which record is current.
 */
#include "tests/data/data_fixture.h"

#include "events/protocols/protocol_documents.h"
#include "events/protocols/protocol_numbers.h"
#include "events/protocols/protocol_windows.h"
#include "platform/dataset/dataset.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/pages/document.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <thread>

// Qt Test runs each private slot as a test of its own. Each creates its own fixture or database
// object, so the class holds no state.
class TestProtocols : public QObject {
    Q_OBJECT
private slots:
    void emptyCounterGivesOneThenConsecutive();
    void withoutHeadOfficeNothingIsDrawn();
    void twoConnectionsNeverDrawTheSameNumber();
    void windowsNumberLinkDeleteAndPrint();
};

void TestProtocols::windowsNumberLinkDeleteAndPrint()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into titular (Empresa) values ('Matriz')"));
    // Both employees carry the number 00000005 and differ only by company, so a lookup that
    // ignored Empresa would show up as ANA in place of BIA.
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario, lotacao) values "
                  "('00000005', 'Alfa', 'ANA', 'OBRA'), ('00000005', 'Beta', 'BIA', 'LOJA')"));
    QVERIFY(f.sql("insert into documentos (Documento) values ('CTPS'), ('RG')"));
    TDM &dm = f.open();
    TForm78 w;
    w.show();
    w.button(QStringLiteral("Novo"))->click();
    QCOMPARE(dm.tblEncProtocolo->value(QStringLiteral("Numero")).toInt(), 1);
    dm.tblEncProtocolo->setValue(QStringLiteral("Destinatario"), QStringLiteral("CONTABILIDADE"));
    dm.tblEncProtocolo->setValue(QStringLiteral("Data"), QDate(2025, 3, 10));
    w.button(QStringLiteral("Novo"))->click();
    QCOMPARE(dm.tblEncProtocolo->value(QStringLiteral("Numero")).toInt(), 2);
    // This is the only explicit save, yet two rows are expected: the first protocol must have been
    // stored by the time the second one was started.
    QVERIFY(dm.grava(*dm.tblEncProtocolo).ok());
    QCOMPARE(f.db.scalar("select count(*) from encprotocolo").toInt(), 2);
    QCOMPARE(f.db.scalar("select SeqProtocolo from titular").toInt(), 2);
    // Protocol 2 is current after the save. Going back to 1 makes it the protocol whose links are
    // shown and which is deleted further down.
    QVERIFY(dm.tblEncProtocolo->locate(QStringLiteral("Numero"), 1));
    QVERIFY(f.sql("insert into docvinculado (Vinculo, Texto) values (1, 'Guia de recolhimento')"));

    // A delivery of the employee of Beta, picked with the picker: the company picked stays.
    TForm77 d;
    d.show();
    d.button(QStringLiteral("Novo"))->click();
    d.escolhido(QStringLiteral("00000005"), QStringLiteral("Beta"));
    QCOMPARE(dm.TblProtocolo->value(QStringLiteral("Empresa")).toString(), QStringLiteral("Beta"));
    QCOMPARE(d.Nome->text(), QStringLiteral("BIA"));
    dm.TblProtocolo->setValue(QStringLiteral("Assunto"), QStringLiteral("Admissão"));
    // The value is the Numero of the first protocol; it is what makes this delivery appear among
    // that protocol's links.
    dm.TblProtocolo->setValue(QStringLiteral("Vinculo"), 1);
    dm.TblProtocolo->setValue(QStringLiteral("Data"), QDate(2025, 3, 11));
    QVERIFY(dm.grava(*dm.TblProtocolo).ok());
    // Registro is read after the save because the document lines and the receipt below both refer
    // to the stored delivery by it.
    const int registro = dm.TblProtocolo->value(QStringLiteral("Registro")).toInt();
    QVERIFY(f.sql(QStringLiteral("insert into docprotocolo (Registro, Documento) values (%1, 'CTPS'), (%1, 'RG')").arg(registro)));
    // A typed number alone takes the first employee found with it.
    d.Registro->setText(QStringLiteral("5"));
    // The handler is called directly, without moving the focus. The typed 5 has to match the
    // stored 00000005, and the company switches from Beta to Alfa.
    d.registroLeft();
    QCOMPARE(dm.TblProtocolo->value(QStringLiteral("Empresa")).toString(), QStringLiteral("Alfa"));
    // Dropping the edit undoes the switch to Alfa, so that Posiciona works from the stored
    // delivery and sets the current company to Beta.
    dm.TblProtocolo->cancel();
    d.Posiciona();
    QCOMPARE(context().EmpresaAtual, QStringLiteral("Beta"));

    Report::Document doc;
    QString error;
    QVERIFY(ProtocolDocuments::buildReceipt(registro, doc, &error));
    // Joining with a bar lets one search string check neighbouring texts: "CTPS|RG" further down
    // passes only if the two are consecutive and in that order.
    QString texts = doc.texts().join('|');
    for (const QString &expected : {QStringLiteral("REGISTRO DE ENTREGA DE DOCUMENTOS"), QStringLiteral("BIA (00000005)"),
                                    QStringLiteral("Admissão"), QStringLiteral("LOJA"), QStringLiteral("CTPS"),
                                    QStringLiteral("Recebido em,")})
        QVERIFY2(texts.contains(expected), qPrintable(expected + " not in " + texts));

    // The protocol's linked deliveries: one statement, with the name of the employee of its company.
    w.VerVinculos();
    QCOMPARE(w.Vinculados->model()->rowCount(), 1);
    QCOMPARE(w.Vinculados->model()->index(0, 1).data().toString(), QStringLiteral("BIA"));
    emit w.Vinculados->doubleClicked(w.Vinculados->model()->index(0, 0));
    QVERIFY(w.DocumentosPainel->isVisible());
    auto *docs = w.DocumentosPainel->findChild<QTableView *>(QStringLiteral("GradeDocumentos"));
    QCOMPARE(docs->model()->rowCount(), 2);
    QCOMPARE(docs->model()->index(0, 0).data().toString(), QStringLiteral("CTPS"));
    QVERIFY(ProtocolDocuments::buildProtocol(1, ProtocolDocuments::Kind::Employees, QStringLiteral("Documentos para registro"),
                                             doc, &error));
    texts = doc.texts().join('|');
    for (const QString &expected : {QStringLiteral("PROTOCOLO DE ENTREGA DE DOCUMENTOS"), QStringLiteral("CONTABILIDADE"),
                                    QStringLiteral("10/03/2025"), QStringLiteral("Empregado:|00000005|BIA"),
                                    QStringLiteral("CTPS|RG"), QStringLiteral("Recebido em, ____/____/_______")})
        QVERIFY2(texts.contains(expected), qPrintable(expected + " not in " + texts));
    QVERIFY(ProtocolDocuments::buildProtocol(1, ProtocolDocuments::Kind::Simple, QStringLiteral("Guias"), doc, &error));
    texts = doc.texts().join('|');
    QVERIFY2(texts.contains(QStringLiteral("Guia de recolhimento")), qPrintable(texts));
    QVERIFY(texts.contains(QStringLiteral("Guias")));
    // The same doc held BIA after the employees print, so this also requires that building a
    // protocol replaces the earlier content.
    QVERIFY(!texts.contains(QStringLiteral("BIA")));

    // Deleting the delivery takes its documents with it.
    f.script.yes();
    d.Exclui();
    QCOMPARE(f.db.scalar("select count(*) from protocolo").toInt(), 0);
    QCOMPARE(f.db.scalar("select count(*) from docprotocolo").toInt(), 0);
    // Deleting a protocol leaves its document lines.
    f.script.yes();
    w.Exclui();
    QCOMPARE(f.db.scalar("select count(*) from encprotocolo").toInt(), 1);
    QCOMPARE(f.db.scalar("select count(*) from docvinculado").toInt(), 1);

    // Closing with a delivery the database refuses (a subject too long): the reason, then stay or discard.
    d.button(QStringLiteral("Novo"))->click();
    dm.TblProtocolo->setValue(QStringLiteral("Matricula"), QStringLiteral("00000005"));
    dm.TblProtocolo->setValue(QStringLiteral("Empresa"), QStringLiteral("Alfa"));
    dm.TblProtocolo->setValue(QStringLiteral("Encaminhapor"), QString(60, QLatin1Char('x')));
    f.script.clear();
    // Answering no must keep the window open and the record in edit, so that the typed data can
    // still be corrected. Answering yes afterwards closes it with no row written.
    f.script.no();
    d.button(QStringLiteral("Fecha"))->click();
    QVERIFY(d.isVisible());
    QVERIFY(f.script.last().endsWith(QStringLiteral("Descartar as alterações?")));
    QVERIFY(dm.TblProtocolo->isEditing());
    f.script.yes();
    d.button(QStringLiteral("Fecha"))->click();
    QVERIFY(!d.isVisible());
    QCOMPARE(f.db.scalar("select count(*) from protocolo").toInt(), 0);
}

void TestProtocols::emptyCounterGivesOneThenConsecutive()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    int a = 0, b = 0;
    QVERIFY(ProtocolNumbers::draw(&a).ok());
    QVERIFY(ProtocolNumbers::draw(&b).ok());
    QCOMPARE(a, 1);
    QCOMPARE(b, 2);
    // The column holds the last number handed out, not the next one: after drawing 1 and 2 it
    // reads 2.
    QCOMPARE(db.scalar("select SeqProtocolo from titular").toInt(), 2);
}

void TestProtocols::withoutHeadOfficeNothingIsDrawn()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Starting at -1 shows that a failed draw leaves the caller's variable untouched.
    int n = -1;
    const DbError e = ProtocolNumbers::draw(&n);
    QVERIFY(!e.ok());
    QCOMPARE(n, -1);
}

void TestProtocols::twoConnectionsNeverDrawTheSameNumber()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa, SeqProtocolo) VALUES ('Matriz', 41)"));
    // Two clerks' connections drawing at the same moment, each in its own thread.
    constexpr int perClerk = 40;
    // Each thread writes only to the slot of its own index, and the slots are read after both
    // joins, so no lock is needed.
    QList<int> drawn[2];
    QString failure[2];
    // A Qt database connection may be used only in the thread that created it. The settings are
    // therefore copied out here and each clerk opens a connection from them.
    const QSqlDatabase main = db.db();
    const QString driver = main.driverName(), host = main.hostName(), user = main.userName(),
                  password = main.password(), database = main.databaseName(), options = main.connectOptions();
    const int port = main.port();
    const auto clerk = [&](int who) {
        const QString name = QStringLiteral("clerk%1").arg(who);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(driver, name);
            c.setHostName(host);
            c.setPort(port);
            c.setUserName(user);
            c.setPassword(password);
            c.setDatabaseName(database);
            c.setConnectOptions(options);
            if (!c.open()) {
                failure[who] = c.lastError().text();
                return;
            }
            QSqlQuery q(c);
            for (int i = 0; i < perClerk; ++i) {
                // last_insert_id() is kept per connection, so it must run on the connection that
                // made the draw; the other clerk's draws cannot change it.
                if (!q.exec(ProtocolNumbers::drawStatement()) || !q.exec(QStringLiteral("select last_insert_id()"))
                    || !q.next()) {
                    failure[who] = q.lastError().text();
                    break;
                }
                drawn[who] << q.value(0).toInt();
            }
        }
        // The inner block has ended by now, destroying the query and the connection handle.
        // Removing a connection still in use makes Qt warn and leaves its queries invalid.
        QSqlDatabase::removeDatabase(name);
    };
    std::thread t0(clerk, 0), t1(clerk, 1);
    t0.join();
    t1.join();
    // Errors are compared first, so a database failure is reported by its own text and not as a
    // wrong count.
    QCOMPARE(failure[0], QString());
    QCOMPARE(failure[1], QString());
    QSet<int> all;
    for (const auto &list : drawn)
        for (int n : list)
            all.insert(n);
    // A number drawn twice would collapse in the set and leave fewer than 80.
    QCOMPARE(all.size(), 2 * perClerk);
    // With the counter at 41, 80 draws must span 42 to 121. Eighty distinct values within those
    // bounds also mean that no number was skipped.
    QCOMPARE(*std::min_element(all.begin(), all.end()), 42);
    QCOMPARE(*std::max_element(all.begin(), all.end()), 41 + 2 * perClerk);
}

// The windows need a full GUI application object, which this macro creates before running the
// tests.
QTEST_MAIN(TestProtocols)
#include "tst_protocols.moc"
