/*
 * Tests the listing of union contributions at two levels: the SQL that a set of choices turns
 * into, and the paper and spreadsheet made from stored rows. The filter cases only build a
 * statement and need no DataFixture. The output test seeds one, drives a ListingWindow as a user
 * would, and compares the text of the printed document and the cells of the exported sheet. Both
 * start from the same UnionWindows::relacaoContribuicoes() configuration, so a change there can
 * show in either.
 */
#include "core/listing/listing_choice.h"
#include "core/listing/listing_window.h"
#include "events/union/contributions_listing.h"
#include "platform/report/pages/document.h"
#include "tests/data/data_fixture.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"
#include "tests/report/spreadsheet_cells.h"

#include "platform/widgets/editors/date_edit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QTemporaryDir>

class TestContributionsListing : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void printedAndExported();
};

void TestContributionsListing::filter_data()
{
    QTest::addColumn<QVariantMap>("extra");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QVariantMap>("binds");
    const QVariantMap all{{"periodColumn", "c.DataGuia"}, {"sindicato", "Todos os Sindicatos"}, {"referencia", "Todas"},
                          {"tipo", "Todos os tipos"}, {"pagas", 2}};
    const QVariantMap base{{"vempresa", "ACME"}, {"vDat", QDate(2025, 3, 1)}, {"vDet", QDate(2025, 3, 31)}};
    // The cast drops the time of day, so a DataGuia of 31/03/2025 14:00 still falls within a
    // period that ends on 31/03/2025.
    const QString period = " and (c.Empresa = :vempresa) and (cast(c.DataGuia as date) >= :vDat) and (cast(c.DataGuia "
                           "as date) <= :vDet)";
    const QString order = " order by Sindicato, Referencia, Matricula";
    QTest::newRow("everything") << all << period + order << base;
    QVariantMap e = all;
    e["periodColumn"] = "c.DataPagto";
    QString pagto = period;
    // Both ends of the period move to the other column; the bound names and dates stay the same.
    pagto.replace("DataGuia", "DataPagto");
    QTest::newRow("payment date") << e << pagto + order << base;
    e = all;
    e["sindicato"] = "SIND";
    e["referencia"] = "03/25";
    e["tipo"] = "A Assistencial";
    // `pagas` 0 asks for a null DataPagto, 1 for a filled one and 2 adds no condition; none of
    // them binds a value.
    e["pagas"] = 0;
    QVariantMap b = base;
    b["vsindicato"] = "SIND";
    b["vreferencia"] = "03/25";
    // Of the choice "A Assistencial" only the code before the blank is bound.
    b["vtipo"] = "A";
    QTest::newRow("union, reference, type, unpaid")
        << e
        << period + " and (c.Sindicato = :vsindicato) and (c.Referencia = :vreferencia) and (c.Tipo = :vtipo) and "
                    "(c.DataPagto is Null)" + order
        << b;
    e = all;
    e["pagas"] = 1;
    QTest::newRow("paid") << e << period + " and (c.DataPagto is not Null)" + order << base;
}

void TestContributionsListing::filter()
{
    QFETCH(QVariantMap, extra);
    QFETCH(QString, tail);
    QFETCH(QVariantMap, binds);
    const ListingConfig config = UnionWindows::relacaoContribuicoes();
    ListingChoice choice;
    choice.company = "ACME";
    choice.from = QDate(2025, 3, 1);
    choice.to = QDate(2025, 3, 31);
    choice.extra = extra;
    const ListingQuery q = listingStatement(config, choice);
    // Only what follows the fixed select is compared, so a new column in it does not disturb these
    // cases.
    QCOMPARE(q.sql().mid(config.baseSelect.size()), tail);
    QCOMPARE(q.binds(), binds);
}

void TestContributionsListing::printedAndExported()
{
    QTemporaryDir dir;
    QStringList opened;
    DataFixture f;
    REQUIRE_DB(f);
    captureOutput(QDateTime(QDate(2025, 3, 10), QTime(9, 30)), dir.filePath("Documentos"), &opened);
    QVERIFY(f.sql("insert into titular (Empresa) values ('Matriz')"));
    QVERIFY(f.sql("insert into empresas (NomeEmpresa) values ('ACME'), ('BETA')"));
    QVERIFY(f.sql("insert ignore into tipocontrib (Tipo, Descricao) values ('A', 'Assistencial'), ('S', 'Sindical')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana'), "
                  "('00000002', 'ACME', 'Bia')"));
    // Three rows belong to ACME. Ana's paid SIND row fills the optional columns for the sheet; the
    // BETA row is dated inside the period, so only the company filter can keep its 99 out.
    QVERIFY(f.sql("insert into contribsindicais (Matricula, Empresa, Referencia, Sindicato, Valor, DataGuia, DataPagto, "
                  "Tipo, EstabilidadeDe, EstabFerias, Percentual, ReajusteSalarial, Dissidio, Observacao) values "
                  "('00000002', 'ACME', '03/25', 'SIND', 33.333, '2025-03-05', null, 'S', null, null, null, null, null, null), "
                  "('00000001', 'ACME', '03/25', 'SIND', 30.8625, '2025-03-05', '2025-03-08', 'A', '2025-03-01', 30, 2.5, "
                  "7.5, '05/2024', 'pago'), "
                  "('00000001', 'ACME', '03/25', 'OUTRO', 10, '2025-03-06', null, 'S', null, null, null, null, null, null), "
                  "('00000001', 'BETA', '03/25', 'SIND', 99, '2025-03-05', null, 'S', null, null, null, null, null, null)"));
    f.open();
    ListingWindow w(UnionWindows::relacaoContribuicoes());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.companyList()->currentText(), QStringLiteral("ACME"));
    w.fromDate()->setDate(QDate(2025, 3, 1));
    w.toDate()->setDate(QDate(2025, 3, 31));
    Report::Document doc;
    QVERIFY(w.prepare(doc));
    // SIND gives 33.33 + 30.86 = 64.19, and OUTRO's 10.00 makes 74.19. Adding the stored values
    // instead would give 64.1955 and 74.1955, which round to 64.20 and 74.20.
    const QString text = squeezedLines(documentText(doc, dir, "listing")).join('\n');
    // Stored with three and four decimals, 33.333 and 30.8625 print as 33.33 and 30.86: the totals
    // are the sums of those lines.
    for (const char *t : {"RELAÇÃO DE CONTRIBUIÇÕES AO SINDICATO", "Sindicato: OUTRO", "Sindicato: SIND", "Ana", "Bia",
                          "Assistencial", "Total do Sindicato....... 64.19", "03/25 00000002 Bia Sindical 05/03/2025 33.33",
                          "30.86", "Total do relatório", "74.19"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " not in:\n" + text));
    QVERIFY(!text.contains("99.00"));
    // The company and the period each on a line of its own under the title.
    const QStringList lines = text.split('\n');
    const qsizetype company = lines.indexOf("Empresa: ACME");
    // indexOf gives -1 for a missing line and 0 for the first one, so this asks that the line
    // exists and has something above it.
    QVERIFY2(company > 0, qPrintable(text));
    QCOMPARE(lines.value(company + 1), QString("Período: 01/03/2025 a 31/03/2025"));
    w.findChild<QComboBox *>("sindicato")->setCurrentText("SIND");
    // With union SIND and the paid button, one of ACME's three rows is left: Ana's 30.8625.
    w.findChild<QButtonGroup *>("pagas")->button(1)->click();
    QString path;
    QVERIFY(w.exportSpreadsheet(&path));
    // The sheet keeps the stored 30.8625 where the paper shows 30.86. Cells without a value are
    // not in the list: K7 is absent because the insert gives no end date for the stability.
    QCOMPARE(readCells(path),
             (QStringList{"sheet:Plan1", "A1 str:Matriz", "A2 str:Recursos Humanos",
                          "A3 str:Registros de Contribuições ao Sindicato", "A4 str:Período: 01/03/2025 a 31/03/2025",
                          "A5 str:Empresa", "B5 str:Matrícula", "C5 str:Empregado", "D5 str:Referência", "E5 str:Sindicato",
                          "F5 str:Valor", "G5 str:Data Guia", "H5 str:Data Pagto", "I5 str:Tipo", "J5 str:Estabilidade de",
                          "K5 str:Estabilidade Até", "L5 str:Estabilidade Férias", "M5 str:Percentual",
                          "N5 str:Reajuste Salarial", "O5 str:Dissídio", "P5 str:Observação", "A7 str:ACME",
                          "B7 str:00000001", "C7 str:Ana", "D7 str:03/25", "E7 str:SIND", "F7 float:30.8625",
                          "G7 datetime:2025-03-05 00:00:00", "H7 datetime:2025-03-08 00:00:00", "I7 str:Assistencial",
                          "J7 datetime:2025-03-01 00:00:00", "L7 int:30", "M7 float:2.5", "N7 float:7.5",
                          "O7 str:05/2024", "P7 str:pago"}));
    w.close();
    releaseOutput();
}

QTEST_MAIN(TestContributionsListing)
#include "tst_contributions_listing.moc"
