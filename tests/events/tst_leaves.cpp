/*
 * Checks how days and hours of leave are counted, then the leave listing as a whole, from seeded
 * rows through the window's filters to the text of the PDF it makes. The small data-driven tests
 * call the counting functions directly. The listing tests seed a database, set company, period,
 * order and status in a ListingWindow, press the PDF button and read the document back. Output is
 * captured before each test and released after it, and the list of opened documents is how a test
 * finds its PDF.
 */
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "events/choice/employee_choice.h"
#include "events/leaves/hours_away.h"
#include "events/leaves/leave_listing.h"
#include "events/rules/event_tables.h"
#include "platform/printing/printers.h"
#include "platform/widgets/editors/date_edit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestLeaves : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leaveDays_data();
    void leaveDays();
    void hoursAway();
    void listingPeriodDaysAndHours();
    void listingOrderStatusAndEmployee_data();
    void listingOrderStatusAndEmployee();

private:
    // Belongs to the test object, so the folder outlives each single test and is removed when the
    // object is destroyed.
    QTemporaryDir m_dir;
    // Handed by address to captureOutput(). printed() takes its last entry as the PDF just made,
    // so it must live as long as the capture.
    QStringList m_opened;
};

void TestLeaves::init()
{
    // The date and time are fixed, so nothing captured depends on the day the tests are run.
    captureOutput(QDateTime(QDate(2026, 4, 9), QTime(9, 30)), m_dir.filePath(QStringLiteral("Documentos")), &m_opened);
    resetContext();
    // Set after resetContext(), so that the reset cannot undo the choice of printer.
    context().ImpressoraPDF = Printers::LegacyPdfName;
    // Derived from the name just set, so that the printer's name and index in the context agree.
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
}

void TestLeaves::cleanup()
{
    releaseOutput();
}

void TestLeaves::leaveDays_data()
{
    QTest::addColumn<QDate>("de");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QDate>("retorno");
    QTest::addColumn<bool>("hours");
    QTest::addColumn<int>("licenca");
    QTest::addColumn<int>("volta");
    const QDate d10(2026, 3, 10);
    // Both ends count: 10 to 12 March is 3 days of leave, and 10 to 13 March is 4 up to the
    // return.
    QTest::newRow("three days back the next") << d10 << QDate(2026, 3, 12) << QDate(2026, 3, 13) << false << 3 << 4;
    // Leave taken in hours counts no day of leave, yet a return on another day still counts both
    // ends: 10 and 11 March give 2.
    QTest::newRow("hours of one day") << d10 << d10 << QDate(2026, 3, 11) << true << 0 << 2;
    // With hours and a return on the same day both counts are 0; the next case, equal but for the
    // hours, gives 1 and 1.
    QTest::newRow("hours, back the same day") << d10 << d10 << d10 << true << 0 << 0;
    QTest::newRow("one day without hours") << d10 << d10 << d10 << false << 1 << 1;
    // A period that ends before it starts gives 0, not a negative count. A missing first day is
    // treated alike in the next case.
    QTest::newRow("end before start") << d10 << QDate(2026, 3, 9) << QDate() << false << 0 << 0;
    QTest::newRow("no first day") << QDate() << d10 << d10 << false << 0 << 0;
}

void TestLeaves::leaveDays()
{
    QFETCH(QDate, de);
    QFETCH(QDate, ate);
    QFETCH(QDate, retorno);
    QFETCH(bool, hours);
    QFETCH(int, licenca);
    QFETCH(int, volta);
    const EventTables::LeaveDays d = EventTables::diasDeLicenca(de, ate, retorno, hours);
    QCOMPARE(d.licenca, licenca);
    QCOMPARE(d.retorno, volta);
}

void TestLeaves::hoursAway()
{
    // Neither part is padded, and the hours are written even when they are zero.
    QCOMPARE(HoursAway::text(90), QStringLiteral("1 h 30 min"));
    QCOMPARE(HoursAway::text(0), QStringLiteral("0 h 0 min"));
    QCOMPARE(HoursAway::minutes(QTime(1, 30)), 90);
    // Text is read as hours and minutes: 2 * 60 + 5 = 125.
    QCOMPARE(HoursAway::minutes(QStringLiteral("02:05")), 125);
    // -1 stands for a value that cannot be read, which keeps it apart from a true 0 minutes. A
    // null QVariant gives the same.
    QCOMPARE(HoursAway::minutes(QStringLiteral("ab:cd")), -1);
    QCOMPARE(HoursAway::minutes(QVariant()), -1);
}

namespace {

// Number 00000001 exists in both companies, so only number and company together name an employee.
// Of the seven leaves, four lie wholly in March and belong to active employees; two cross an end
// of the month, and one is of CAIO, dismissed in February. HorasFora is NULL for leave in whole
// days. The first statement that fails stops the rest and gives false.
bool seed(TestDatabase &db)
{
    return db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')")
        && db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa'), ('Beta')")
        && db.exec("INSERT INTO registro (numero, Empresa, funcionario, DtDesligamento) VALUES "
                   "('00000001', 'Alfa', 'ZECA', NULL), ('00000002', 'Alfa', 'ANA', NULL), "
                   "('00000001', 'Beta', 'BIA', NULL), ('00000003', 'Alfa', 'CAIO', '2026-02-01')")
        && db.exec("INSERT INTO licencas (Matricula, Empresa, Data, DataDe, DataAte, DataRetorno, HorasFora, Hospital) VALUES "
                   "('00000001', 'Alfa', '2026-03-09', '2026-03-10', '2026-03-12', '2026-03-13', NULL, 'SANTA CASA'),"
                   "('00000002', 'Alfa', '2026-03-05', '2026-03-05', '2026-03-05', '2026-03-05', '01:00:00', 'HC'),"
                   "('00000002', 'Alfa', '2026-03-06', '2026-03-06', '2026-03-06', '2026-03-06', '00:30:00', 'HC'),"
                   "('00000001', 'Beta', '2026-03-02', '2026-03-02', '2026-03-02', '2026-03-02', '00:45:00', 'UBS'),"
                   "('00000003', 'Alfa', '2026-03-20', '2026-03-20', '2026-03-21', '2026-03-22', NULL, 'INATIVO'),"
                   "('00000001', 'Alfa', '2026-02-27', '2026-02-27', '2026-03-02', '2026-03-03', NULL, 'ANTES'),"
                   "('00000001', 'Alfa', '2026-03-30', '2026-03-30', '2026-04-02', '2026-04-03', NULL, 'DEPOIS')");
}

// Presses the button and reads the newest document as squeezed lines joined by line breaks. With
// no document opened it returns an empty text, so the caller's comparison fails instead of last()
// being called on an empty list.
QString printed(ListingWindow &w, const QStringList &opened)
{
    w.button(QStringLiteral("Gera PDF"))->click();
    if (opened.isEmpty())
        return {};
    return squeezedLines(pdfText(opened.last())).join('\n');
}

} // namespace

void TestLeaves::listingPeriodDaysAndHours()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    // Collects the texts of the dialogs; the empty list compared after printing means that the
    // listing had nothing to complain of.
    ScriptedDialogs script;
    ListingWindow w(Leaves::leaveListing());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Relação de licenças"));
    QCOMPARE(w.companyList()->currentText(), QStringLiteral("Todas as empresas"));
    w.fromDate()->setDate(QDate(2026, 3, 1));
    w.toDate()->setDate(QDate(2026, 3, 31));
    const QString all = printed(w, m_opened);
    QCOMPARE(script.texts(), QStringList{});
    for (const QString &expected : {QStringLiteral("RELAÇÃO DE LICENÇAS NO PERÍODO"), QStringLiteral("Empresa: Alfa"),
                                    QStringLiteral("Empresa: Beta"), QStringLiteral("SANTA CASA"),
                                    QStringLiteral("10/03/2026 12/03/2026 3 13/03/2026")})
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + all));
    // Each company's totals start again; the summary's keep every company's.
    const QStringList lines = all.split('\n');
    // Alfa has three lines, ZECA's one and ANA's two, so the number of "funcionários" counts
    // leaves, not different people. ANA's 60 + 30 minutes give 1 h 30 min, and ZECA alone brings 3
    // days and 4 to the return. With Beta's 45 minutes the summary has 135 minutes, or 2 h 15 min.
    // Whole lines are compared, so the colon that only the summary has after "retorno" matters.
    for (const QString &totals :
         {QStringLiteral("Nº de funcionários: 3 Horas licença: 1 h 30 min Nº dias licença: 3 Nº dias p/ retorno 4"),
          QStringLiteral("Nº de funcionários: 1 Horas licença: 0 h 45 min Nº dias licença: 0 Nº dias p/ retorno 0"),
          QStringLiteral("Nº de funcionários geral: 4 Horas licença: 2 h 15 min Nº dias licença: 3 Nº dias p/ retorno: 4")})
        QVERIFY2(lines.contains(totals), qPrintable(totals + QStringLiteral(" not in:\n") + all));
    QVERIFY2(!all.contains(QStringLiteral("Total")), qPrintable(all));
    // Partly outside the period, or of a dismissed employee while "Ativos" is chosen: left out.
    for (const QString &absent : {QStringLiteral("ANTES"), QStringLiteral("DEPOIS"), QStringLiteral("INATIVO")})
        QVERIFY2(!all.contains(absent), qPrintable(absent));
    // ANA's leave of 01:00:00 is printed in hours and minutes, without the seconds.
    QVERIFY(all.contains(QStringLiteral("1:00 0")));
}

// order and status are the ids of the buttons to press, not texts. names holds one entry for each
// printed leave, in printed order, so ANA with two leaves appears twice.
void TestLeaves::listingOrderStatusAndEmployee_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("by number") << "Alfa" << 0 << 0 << false << QStringList{"ZECA", "ANA", "ANA"};
    QTest::newRow("by name") << "Alfa" << 1 << 0 << false << QStringList{"ANA", "ANA", "ZECA"};
    // ANA's leaves are of 5 and 6 March and ZECA's starts on the 10th, so ANA comes first although
    // her number is higher.
    QTest::newRow("by date") << "Alfa" << 2 << 0 << false << QStringList{"ANA", "ANA", "ZECA"};
    // CAIO's leave falls after his dismissal and is still listed once inactive employees are asked
    // for.
    QTest::newRow("inactive") << "Alfa" << 0 << 1 << false << QStringList{"CAIO"};
    QTest::newRow("both") << "Alfa" << 0 << 2 << false << QStringList{"ZECA", "ANA", "ANA", "CAIO"};
    // The company list stays on all companies; the employee chosen by number and company is what
    // narrows the listing to BIA.
    QTest::newRow("selected in another company") << "Todas as empresas" << 0 << 0 << true << QStringList{"BIA"};
}

void TestLeaves::listingOrderStatusAndEmployee()
{
    QFETCH(QString, company);
    QFETCH(int, order);
    QFETCH(int, status);
    QFETCH(bool, selected);
    QFETCH(QStringList, names);
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seed(db));
    ScriptedDialogs script;
    ListingWindow w(Leaves::leaveListing());
    w.show();
    w.companyList()->setCurrentText(company);
    w.fromDate()->setDate(QDate(2026, 3, 1));
    w.toDate()->setDate(QDate(2026, 3, 31));
    // click() acts as the user would, so the window's own handlers run. The group must have a
    // button with this id, as button() returns null otherwise.
    w.orderChoice()->button(order)->click();
    w.statusChoice()->button(status)->click();
    if (selected) {
        auto *choice = w.findChild<EmployeeChoice *>();
        QVERIFY(choice);
        choice->setSelected(true);
        // The search button must be usable once the choice of a single employee is switched on.
        QVERIFY(choice->searchButton()->isEnabled());
        // ZECA of Alfa has the same number, so the name shown proves that the company was used
        // too.
        QVERIFY(choice->choose(QStringLiteral("00000001"), QStringLiteral("Beta")));
        QCOMPARE(choice->nameLabel()->text(), QStringLiteral("BIA"));
        // An unknown number gives false and a message, and the earlier choice stays: the listing
        // printed below still holds BIA alone.
        QVERIFY(!choice->choose(QStringLiteral("00000009"), QStringLiteral("Beta")));
        QCOMPARE(script.texts().value(0), QStringLiteral("Empregado não encontrado"));
    }
    const QString all = printed(w, m_opened);
    QStringList found;
    // Only lines that begin with an eight-digit number followed at once by the name count, so
    // headings and totals are passed over. Order and repeats are kept for the comparison.
    for (const QString &line : all.split('\n'))
        for (const QString &name : QStringList{"ZECA", "ANA", "BIA", "CAIO"})
            if (line.contains(QRegularExpression(QStringLiteral("^0000000\\d %1 ").arg(name))))
                found << name;
    QCOMPARE(found, names);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TestLeaves)
#include "tst_leaves.moc"
