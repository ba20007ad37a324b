// Generating, rebuilding, saving and removing payroll sheet rows against the real server.
#include "attendance/payroll/payroll_sheet.h"
#include "core/context/working_context.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/json_rows.h"
#include "tests/support/test_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Payroll;

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

// A request for the whole of March that leaves nobody out by unit or type. recriar is not set, so
// rows already saved for the month are loaded; tests that want them ignored set it themselves.
Request march(const QString &empresa = QStringLiteral("Padaria Pão Dourado Ltda"))
{
    Request r;
    r.mes = QStringLiteral("03/2024");
    r.empresa = empresa;
    r.de = d("01/03/2024");
    r.ate = d("31/03/2024");
    // Differs from the 220 hours most employees carry, so a result shows which of the two was
    // used.
    r.defaultHours = 180;
    r.unidade = QStringLiteral("Todas as Unidades");
    r.tipo = QStringLiteral("Todos os tipos");
    return r;
}

// Gives the first row with that number, or -1. The index holds only until a row is removed or the
// sheet is generated again, and callers that use it directly need the employee to be present.
int find(const Sheet &s, const QString &numero)
{
    for (int i = 0; i < s.size(); ++i)
        if (s.rows[i].text(Col::Matricula) == numero)
            return i;
    return -1;
}

// Employees of "Padaria Pão Dourado Ltda" (and one namesake number in "Filial 01 Serviços Ltda") with advances, absences and delays.
void seed(TestDatabase &db)
{
    // A failing QVERIFY returns from this helper only, not from the test that called it, so the
    // later checks of that test still run and may fail in turn. The 25.5 is the amount per child:
    // two children give 51.
    QVERIFY(db.exec("INSERT INTO titular (Empresa, valorsf) VALUES ('Matriz', 25.5)"));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa, CNPJEmpresa, PercHoraExtra) VALUES "
                    "('Padaria Pão Dourado Ltda', '11.111.111/0001-11', 70), ('Filial 01 Serviços Ltda', '22', 0)"));
    // The employees cover the edge cases. Edu to Hugo sit on both sides of the period's first and
    // last day, Caio has no monthly hours, Ivo has neither salary nor hours, and number 00000001
    // exists in two companies, so that anything matched by number alone gives a wrong figure.
    QVERIFY(db.exec(
        "INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao, "
        "DtDesligamento, numerofilhos, vale1, PlanoSaude) VALUES "
        "('00000001','Padaria Pão Dourado Ltda','Ana','Loja','M',3000,220,'2020-01-01',NULL,2,4.3,50),"
        "('00000002','Padaria Pão Dourado Ltda','Bia','Loja','H',10,220,'2020-01-01',NULL,0,NULL,NULL),"
        "('00000003','Padaria Pão Dourado Ltda','Caio','Loja','H',10,NULL,'2020-01-01',NULL,0,NULL,NULL),"
        "('00000004','Padaria Pão Dourado Ltda','Davi','Loja','D',80,220,'2020-01-01',NULL,0,NULL,NULL),"
        "('00000005','Padaria Pão Dourado Ltda','Edu','Loja','M',2000,220,'2020-01-01','2024-02-29',0,NULL,NULL),"
        "('00000006','Padaria Pão Dourado Ltda','Fabi','Loja','M',2000,220,'2020-01-01','2024-03-01',0,NULL,NULL),"
        "('00000007','Padaria Pão Dourado Ltda','Gil','Loja','M',2000,220,'2024-03-31',NULL,0,NULL,NULL),"
        "('00000008','Padaria Pão Dourado Ltda','Hugo','Loja','M',2000,220,'2024-04-01',NULL,0,NULL,NULL),"
        "('00000009','Padaria Pão Dourado Ltda','Ivo','Obra','C',NULL,NULL,'2020-01-01',NULL,0,NULL,NULL),"
        "('00000001','Filial 01 Serviços Ltda','Ana B','Loja','M',1000,220,'2020-01-01',NULL,0,NULL,NULL)"));
    // Only the first two advances belong to Ana's March. The 999 falls a day after the period and
    // the 777 belongs to the other company's 00000001; either would be plain to see in the sum.
    QVERIFY(db.exec("INSERT INTO adiantamentos (Matricula, Empresa, Data, Valor, Hora) VALUES "
                    "('00000001','Padaria Pão Dourado Ltda','2024-03-10',100.00005,'10:00'), ('00000001','Padaria Pão Dourado Ltda','2024-03-20',0.1,'10:00'),"
                    "('00000001','Padaria Pão Dourado Ltda','2024-04-01',999,'10:00'), ('00000001','Filial 01 Serviços Ltda','2024-03-10',777,'10:00')"));
    // Ana has one absence in March and delays of 45 + 90 = 135 minutes. The April line must add to
    // neither. Bia's unreadable delay stands between two good ones, which shows where the sum
    // stops.
    QVERIFY(db.exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta, horasdebito) VALUES "
                    "('00000001','Padaria Pão Dourado Ltda','2024-03-04','S',NULL), ('00000001','Padaria Pão Dourado Ltda','2024-03-05','N','00:45'),"
                    "('00000001','Padaria Pão Dourado Ltda','2024-03-06',NULL,'01:30'), ('00000001','Padaria Pão Dourado Ltda','2024-04-02','S','05:00'),"
                    "('00000002','Padaria Pão Dourado Ltda','2024-03-04','N','00:10'), ('00000002','Padaria Pão Dourado Ltda','2024-03-05','N','ab:cd'),"
                    "('00000002','Padaria Pão Dourado Ltda','2024-03-06','N','00:20')"));
}

// Another clerk's session on the same database: a connection of its own.
class OtherClerk {
public:
    // The connection is registered under one fixed name, so only one of these objects can exist at
    // a time.
    explicit OtherClerk(const TestDatabase &db)
    {
        // The clone copies the settings but is not open yet. The handle is local because
        // removeDatabase needs every handle and query on the connection to be gone by then.
        QSqlDatabase c = QSqlDatabase::cloneDatabase(db.db(), QStringLiteral("outro"));
        m_ok = c.open();
    }
    ~OtherClerk() { QSqlDatabase::removeDatabase(QStringLiteral("outro")); }
    bool ok() const { return m_ok; }
    bool exec(const QString &sql) const
    {
        // The query lives for one call, but the session behind it persists, so a START TRANSACTION
        // sent in one call covers the statements of the next ones until COMMIT.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("outro")));
        if (q.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }

private:
    bool m_ok = false;
};

// `headcount` employees of `empresa` with accented names and amounts.
void hire(TestDatabase &db, const QString &empresa, int headcount)
{
    // The company goes in first with its overtime percentage, then its employees in one INSERT,
    // which keeps the setup quick for more than a thousand of them.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO empresas (NomeEmpresa, PercHoraExtra) VALUES ('%1', 50)").arg(empresa)));
    QStringList rows;
    // Every third employee is hourly at 9.87, the others monthly at 1412.37 plus a cent per
    // number, with 0 to 3 children. Number 4, for instance, is 00000004, type M, 1412.41, no
    // children.
    for (int i = 1; i <= headcount; ++i)
        rows << QStringLiteral("('%1','%2','João Conceição %3','Açougue','%4',%5,220,'2020-01-01',%6,4.3)")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(empresa)
                    .arg(i)
                    .arg(i % 3 ? QStringLiteral("M") : QStringLiteral("H"))
                    .arg(i % 3 ? 1412.37 + i * 0.01 : 9.87, 0, 'f', 2)
                    .arg(i % 4);
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao, "
                    "numerofilhos, vale1) VALUES "
                    + rows.join(',')));
}

// Every column the save writes, as stored, against the sheet's row: numbers to the last bit.
void compareStored(const TestDatabase &db, const Sheet &sheet)
{
    QStringList names;
    QList<Col> cols;
    for (int c = 0; c < ColumnCount; ++c) {
        // These two columns are left out of the comparison. Skipping them in both lists at once
        // keeps names[k] and cols[k] on the same column.
        if (Col(c) == Col::tipoempregado || Col(c) == Col::cnpjempresa)
            continue;
        cols << Col(c);
        names << columnName(Col(c));
    }
    // The computed totals follow the row's columns in the SELECT, so they are read below at n to n
    // + 5. A change in this order must be made there too.
    names << "SalarioProporcional" << "Descontos" << "Acrescimo" << "Liquido" << "VHextra60" << "DescontoFA";
    // Stored rows are paired with sheet rows by position, which works because the numbers are
    // padded to eight digits and both sides run in that order. The company is taken from the first
    // row, so the sheet must not be empty.
    QSqlQuery q(db.db());
    QVERIFY(q.exec(QStringLiteral("SELECT %1 FROM folha WHERE Empresa = '%2' AND Mes = '03/2024' ORDER BY Matricula")
                       .arg(names.join(", "), sheet.rows[0].text(Col::Empresa))));
    int i = 0;
    for (; q.next(); ++i) {
        // Stops before the index runs past the sheet when the table holds more rows than it; the
        // count after the loop catches the opposite case.
        QVERIFY(i < sheet.size());
        const Row &row = sheet.rows[i];
        const Totals &t = sheet.totals[i];
        const QString who = row.text(Col::Matricula) + " " + row.text(Col::Empresa);
        for (int k = 0; k < cols.size(); ++k) {
            const QVariant want = row[cols[k]], got = q.value(k);
            const QString at = who + ": " + names[k];
            // In Qt 6 a QVariant holding a null QString is not itself null, yet it is expected to
            // be stored as NULL, so it is tested separately.
            QVERIFY2(got.isNull() == (want.isNull() || (want.typeId() == QMetaType::QString && want.toString().isNull())),
                     qPrintable(at));
            // A null QString does not stop here. It goes on to the text comparison, where the NULL
            // read back also gives an empty string.
            if (want.isNull())
                continue;
            // Money is compared with == inside QVERIFY2 because QCOMPARE tolerates small
            // differences between doubles, and a last bit lost on the way to the server would pass
            // unseen.
            switch (columnKind(cols[k])) {
            case Kind::Money: QVERIFY2(got.toDouble() == want.toDouble(), qPrintable(at)); break;
            case Kind::Integer: QVERIFY2(got.toInt() == want.toInt(), qPrintable(at)); break;
            case Kind::Date: QVERIFY2(got.toDate() == want.toDate(), qPrintable(at)); break;
            default: QVERIFY2(got.toString() == want.toString(), qPrintable(at + " " + got.toString())); break;
            }
        }
        const int n = int(cols.size());
        QVERIFY(t.SalarioProporcional.has_value());
        QVERIFY2(q.value(n).toDouble() == *t.SalarioProporcional, qPrintable(who));
        QVERIFY2(q.value(n + 1).toDouble() == t.Descontos, qPrintable(who));
        QVERIFY2(q.value(n + 2).toDouble() == t.Acrescimo, qPrintable(who));
        QVERIFY2(q.value(n + 3).toDouble() == t.Liquido, qPrintable(who));
        QVERIFY2(q.value(n + 4).toDouble() == t.VHextra60, qPrintable(who));
        QVERIFY2(q.value(n + 5).toDouble() == t.DescontoFA, qPrintable(who));
    }
    QCOMPARE(i, sheet.size());
}

} // namespace

// Apart from validation, each test makes a database of its own, fills it, and drives the sheet
// through generate, edits, save or rebuild, then reads the tables back. Rows and totals are
// parallel lists: after writing into sheet.rows a test calls recompute for that index before
// saving, or the stored totals would not match the row.
class TestPayrollSheet : public QObject {
    Q_OBJECT
private slots:
    void validation_data();
    void validation();
    void generationBuildsRowsFromTheSources();
    void monthAboveTwelveNeedsNoPeriod();
    void voucherDiscountsReachAccentedCompaniesWhateverTheHeadcount();
    void savedMonthIsLoadedUnlessRebuilt();
    void savingWritesEveryRowOnceAndReportsRefusals();
    void removingDeletesTheRowsOwnMonthOnly();
    void rebuildKeepsADailyWageAndDropsTheDismissed();
    void rebuildKeepsTheRowsOwnMonth();
    void saveRefusesMovedEmployeesAndRowsSavedMeanwhile();
    void sheetWithUnreadDataIsNotSaved_data();
    void sheetWithUnreadDataIsNotSaved();
    void savingTakesTheSameStatementsWhateverTheHeadcount();
};

void TestPayrollSheet::validation_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<bool>("periodo");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("message");
    // Each row spoils one thing in a request that is otherwise complete, so the message can come
    // from that alone. This text is what an input mask holds when nothing was typed.
    QTest::newRow("no month") << "  /    " << "Padaria Pão Dourado Ltda" << true << "Todas" << "Mês/Ano requerido";
    QTest::newRow("no company") << "03/2024" << "" << true << "Todas" << "Empresa requerida";
    QTest::newRow("letters") << "ab/cdef" << "Padaria Pão Dourado Ltda" << true << "Todas" << "Mês inválido!";
    QTest::newRow("no period") << "03/2024" << "Padaria Pão Dourado Ltda" << false << "Todas" << "Período base requerido";
    // An empty message means accepted. A month above 12 is not a calendar month, so it may come
    // without a period.
    QTest::newRow("13 needs none") << "13/2024" << "Padaria Pão Dourado Ltda" << false << "Todas" << "";
    // The month keys the sheet: typed in part, it would be kept as a month of its own.
    QTest::newRow("year in part") << "03/20" << "Padaria Pão Dourado Ltda" << true << "Todas"
                                  << "Mês/Ano: \"03/20\" não é um mês válido. Informe mês e ano (mm/aaaa).";
    QTest::newRow("month 00") << "00/2024" << "Padaria Pão Dourado Ltda" << true << "Todas"
                              << "Mês/Ano: \"00/2024\" não é um mês válido. Informe mês e ano (mm/aaaa).";
    QTest::newRow("no unit") << "03/2024" << "Padaria Pão Dourado Ltda" << true << "" << "Lotação requerida";
}

void TestPayrollSheet::validation()
{
    QFETCH(QString, mes);
    QFETCH(QString, empresa);
    QFETCH(bool, periodo);
    QFETCH(QString, unidade);
    Request r = march(empresa);
    r.mes = mes;
    r.unidade = unidade;
    // Only the start is cleared. A period with one end missing already counts as missing.
    if (!periodo)
        r.de = QDate();
    QTEST(validate(r), "message");
}

void TestPayrollSheet::generationBuildsRowsFromTheSources()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // Whatever the main window's list shows (another company, one unit, active employees only),
    // the sheet takes every employee of its own company.
    context().ModoFiltro = 2;
    context().FiltroEmpresa = "Filial 01 Serviços Ltda";
    context().FiltroUnidade = "Obra";
    Sheet sheet;
    const qint64 before = Dataset::statementCount();
    const Outcome out = generate(march(), sheet);
    // The context is global, so it is reset before the first check that could leave the test;
    // otherwise a failure here would carry these filters into the tests that follow.
    resetContext();
    const qint64 statements = Dataset::statementCount() - before;
    QVERIFY2(out.error.ok(), qPrintable(out.error.message));
    QVERIFY2(statements <= 16, qPrintable(QString::number(statements))); // bounded, not per employee

    QStringList numbers;
    for (const Row &r : sheet.rows)
        numbers << r.text(Col::Matricula);
    // Dismissed the day before the period: out; on its first day: in; admitted on its last day: in.
    QCOMPARE(numbers, QStringList({"00000001", "00000002", "00000003", "00000004", "00000006", "00000007", "00000009"}));

    // This and the other row references point into the sheet, so they are used only before
    // generate fills it again further down.
    const Row &ana = sheet.rows[find(sheet, "00000001")];
    QCOMPARE(ana.number(Col::Adiantado), 100.1); // 100.10005 to four decimals, the half to the even 100.1000
    QCOMPARE(ana.number(Col::Faltas), 1.0);
    QCOMPARE(ana.text(Col::Atraso), QString("002:15"));
    // Two children at 25.5 each.
    QCOMPARE(ana.number(Col::salariofamilia), 51.0);
    QCOMPARE(ana.text(Col::cnpjempresa), QString("11.111.111/0001-11"));
    QCOMPARE(ana.number(Col::PlanoSaude), 50.0);
    // The expected discount is worked out from the sheet's own proportional salary, so the check
    // is about where the value goes: into the row and into the employee's record.
    const double voucher = voucherDiscount(4.3, *sheet.totals[find(sheet, "00000001")].SalarioProporcional);
    QCOMPARE(ana.number(Col::ValeTransp), voucher);
    QCOMPARE(db.scalar("SELECT DescontoVT FROM registro WHERE numero='00000001' AND Empresa='Padaria Pão Dourado Ltda'").toDouble(), voucher);
    // The other company's 00000001 must stay untouched: the discount is written by number and
    // company together.
    QVERIFY(db.scalar("SELECT DescontoVT FROM registro WHERE numero='00000001' AND Empresa='Filial 01 Serviços Ltda'").isNull());

    const Row &bia = sheet.rows[find(sheet, "00000002")];
    // For an hourly employee the row holds the wage times the month's hours: 10 × 220.
    QCOMPARE(bia.number(Col::Salario), 2200.0);
    QCOMPARE(bia.number(Col::CargaHoraria), 220.0);
    QCOMPARE(bia.text(Col::Atraso), QString("000:10")); // the sum stops at the first unreadable delay
    const Row &caio = sheet.rows[find(sheet, "00000003")];
    // Without hours of his own he gets the request's default, 10 × 180, and the row records the
    // 180 that was used.
    QCOMPARE(caio.number(Col::Salario), 1800.0);
    QCOMPARE(caio.number(Col::CargaHoraria), 180.0);
    // He has no voucher value, which gives a discount of 0 and not an empty column.
    QCOMPARE(caio.number(Col::ValeTransp), 0.0);
    const Row &davi = sheet.rows[find(sheet, "00000004")];
    // A daily wage is not multiplied by the hours, although Davi has 220 of them.
    QCOMPARE(davi.number(Col::Salario), 80.0);
    const Row &ivo = sheet.rows[find(sheet, "00000009")];
    // Missing values stay empty for type C: the default hours that Caio received are not filled in
    // here.
    QVERIFY(ivo[Col::Salario].isNull());
    QVERIFY(ivo[Col::CargaHoraria].isNull());

    // Ivo is the only one in that unit, and Bia and Caio are the only hourly employees, hence the
    // sizes 1 and 2 below.
    Request onlyObra = march();
    onlyObra.unidade = "Obra";
    generate(onlyObra, sheet);
    QCOMPARE(sheet.size(), 1);
    Request horistas = march();
    horistas.tipo = "Horista";
    generate(horistas, sheet);
    QCOMPARE(sheet.size(), 2);
}

void TestPayrollSheet::monthAboveTwelveNeedsNoPeriod()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    Request r = march();
    r.mes = "13/2024";
    r.de = r.ate = QDate();
    Sheet sheet;
    QVERIFY(generate(r, sheet).error.ok());
    for (int i = 0; i < sheet.size(); ++i) {
        QVERIFY(sheet.rows[i][Col::DtDesligamento].isNull()); // every dismissed employee is left out
        // Month 13 has no length in the calendar, so 30 days are used.
        QCOMPARE(sheet.totals[i].diasnomes, 30);
        // Advances, absences and delays are gathered by date. With no period none of them is
        // counted, and the row shows zeros although the tables hold entries for Ana.
        QCOMPARE(sheet.rows[i].number(Col::Adiantado), 0.0);
        QCOMPARE(sheet.rows[i].number(Col::Faltas), 0.0);
        QCOMPARE(sheet.rows[i].text(Col::Atraso), QString("000:00"));
    }
    QCOMPARE(sheet.size(), 7); // admitted after the month too: there is no period to compare with
}

// The discounts are written for a company whose name has letters beyond ASCII (the schema is
// latin1, the connection utf8mb4), and in as many statements for a thousand employees as for two.
void TestPayrollSheet::voucherDiscountsReachAccentedCompaniesWhateverTheHeadcount()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa, valorsf) VALUES ('Matriz', 25.5)"));
    // The two long names run through the accented capitals and small letters of Latin-1, so one
    // letter converted wrongly makes the update miss that company. The last company's size is
    // there for the statement count.
    const QList<std::pair<QString, int>> companies{{"Padaria Pão Dourado Ltda", 2},
                                                   {"Filial 01 Serviços Ltda", 3},
                                                   {"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ", 2},
                                                   {"ßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ", 2},
                                                   {"Construção Ávila & Irmãos", 1001}};
    for (const auto &[empresa, headcount] : companies) {
        QVERIFY(db.exec(QStringLiteral("INSERT INTO empresas (NomeEmpresa, PercHoraExtra) VALUES ('%1', 50)").arg(empresa)));
        QStringList rows;
        // Everybody gets the same salary and voucher value, so one discount is right for the whole
        // company.
        for (int i = 1; i <= headcount; ++i)
            rows << QStringLiteral("('%1','%2','Empregado %1','Loja','M',3000,220,'2020-01-01',4.3)")
                        .arg(i, 8, 10, QLatin1Char('0'))
                        .arg(empresa);
        QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao, "
                        "vale1) VALUES "
                        + rows.join(',')));
    }
    QList<qint64> statements;
    for (const auto &[empresa, headcount] : companies) {
        Sheet sheet;
        const qint64 before = Dataset::statementCount();
        const Outcome out = generate(march(empresa), sheet);
        statements << Dataset::statementCount() - before;
        QVERIFY2(out.error.ok(), qPrintable(out.error.message));
        // A failure to write the discounts is reported apart from the outcome's main error, so
        // checking the latter alone would miss it.
        QVERIFY2(out.voucherError.ok(), qPrintable(empresa + ": " + out.voucherError.databaseText));
        QCOMPARE(sheet.size(), headcount);
        const double voucher = sheet.rows[0].number(Col::ValeTransp);
        QVERIFY(voucher > 0);
        // Seventeen significant digits carry a double without loss, and the small margin allows
        // for the comparison in SQL. The count must reach the headcount, so a single employee
        // missed fails the test.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM registro WHERE Empresa = '%1' AND ABS(DescontoVT - %2) < 1e-9")
                               .arg(empresa)
                               .arg(voucher, 0, 'g', 17))
                     .toInt(),
                 headcount);
    }
    // Checked over all companies at the end, so a later generation that cleared another company's
    // discounts would show.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM registro WHERE DescontoVT IS NULL").toInt(), 0);
    // Two employees and 1001 must cost the same, which rules out one update per employee and also
    // batches that grow with the headcount.
    for (qint64 n : statements)
        QCOMPARE(n, statements.first());
}

void TestPayrollSheet::savedMonthIsLoadedUnlessRebuilt()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    Sheet sheet;
    QVERIFY(generate(march(), sheet).error.ok());
    const int ana = find(sheet, "00000001");
    // Values that exist in no source table, so finding them later proves that the saved row was
    // read.
    sheet.rows[ana][Col::Extra] = 123.45;
    sheet.rows[ana][Col::poutro03] = 10.0;
    sheet.recompute(ana);
    QStringList refused;
    QVERIFY(save(sheet, &refused).ok());
    // The type changes after the save. The next generation must combine both sources: amounts from
    // the saved row, type from the employee's record.
    QVERIFY(db.exec("UPDATE registro SET TipoHM = 'C' WHERE numero = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'"));

    Sheet again;
    QVERIFY(generate(march(), again).error.ok());
    const Row &loaded = again.rows[find(again, "00000001")];
    QCOMPARE(loaded.number(Col::Extra), 123.45);
    QCOMPARE(loaded.number(Col::poutro03), 10.0);
    QCOMPARE(loaded.text(Col::TipoHM), QString("C"));

    Request recriar = march();
    recriar.recriar = true;
    QVERIFY(db.exec("UPDATE registro SET TipoHM = 'M' WHERE numero = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'"));
    // Cleared first, so that a value found afterwards can only have been written by the rebuild.
    QVERIFY(db.exec("UPDATE registro SET DescontoVT = NULL"));
    QVERIFY(generate(recriar, again).error.ok());
    const int i = find(again, "00000001");
    // Rebuilding ignores the saved row, so the hand entry is gone, even though the row is still in
    // the table.
    QVERIFY(again.rows[i][Col::Extra].isNull());
    // On a rebuilt sheet the discount goes to the employee's record while the row's own column
    // stays empty, unlike in a first generation.
    QVERIFY(again.rows[i][Col::ValeTransp].isNull());
    QCOMPARE(db.scalar("SELECT DescontoVT FROM registro WHERE numero='00000001' AND Empresa='Padaria Pão Dourado Ltda'").toDouble(),
             voucherDiscount(4.3, *again.totals[i].SalarioProporcional));
}

void TestPayrollSheet::savingWritesEveryRowOnceAndReportsRefusals()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // A stored row that holds a dismissal date the sheet does not know, as Bia's record has none.
    QVERIFY(db.exec("INSERT INTO folha (Matricula, Empresa, Mes, DtDesligamento) VALUES ('00000002','Padaria Pão Dourado Ltda','03/2024','2024-05-05')"));
    Sheet sheet;
    Request recriar = march();
    recriar.recriar = true; // rebuilt without a dismissal date: the stored one stays
    QVERIFY(generate(recriar, sheet).error.ok());
    // The trigger makes the server refuse one row out of the seven, which stands for any rejection
    // of a single row.
    QVERIFY(db.exec("CREATE TRIGGER recusa BEFORE INSERT ON folha FOR EACH ROW "
                    "IF NEW.Matricula = '00000004' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF"));
    QStringList refused;
    // One refused row does not make the save fail: the result is ok and the refusal is listed
    // under the employee's name, so a caller has to look at both.
    QVERIFY(save(sheet, &refused).ok());
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused.first().startsWith("Davi"));
    // Seven rows less Davi's. Bia's stored row was updated in place; a second one for her would
    // make the count seven.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), sheet.size() - 1);
    QCOMPARE(db.scalar("SELECT DtDesligamento FROM folha WHERE Matricula='00000002'").toDate(), d("05/05/2024"));
    const int ana = find(sheet, "00000001");
    // The number alone is enough to find the row here, as only one company has been saved.
    QCOMPARE(db.scalar("SELECT Liquido FROM folha WHERE Matricula='00000001'").toDouble(), sheet.totals[ana].Liquido);
    QCOMPARE(db.scalar("SELECT tipoHM FROM folha WHERE Matricula='00000001'").toString(), QString("M"));
    // Emptied so that it holds only what the second save reports.
    refused.clear();
    QVERIFY(save(sheet, &refused).ok()); // a second save writes the same rows again
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha").toInt(), sheet.size() - 1);
}

void TestPayrollSheet::removingDeletesTheRowsOwnMonthOnly()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // The neighbours differ from the target in one part of the key each: the month in one, the
    // company in the other. A deletion that ignored either part would take one of them along.
    QVERIFY(db.exec("INSERT INTO folha (Matricula, Empresa, Mes) VALUES ('00000001','Padaria Pão Dourado Ltda','03/2024'), "
                    "('00000001','Padaria Pão Dourado Ltda','04/2024'), ('00000001','Filial 01 Serviços Ltda','03/2024')"));
    // Number, company and month are all that the deletion needs from the row.
    Row r;
    r[Col::Matricula] = "00000001";
    r[Col::Empresa] = "Padaria Pão Dourado Ltda";
    r[Col::Mes] = "03/2024";
    QVERIFY(deleteStored(r).ok());
    QCOMPARE(db.scalar("SELECT GROUP_CONCAT(CONCAT(Empresa, Mes) ORDER BY Empresa, Mes) FROM folha").toString(),
             QString("Filial 01 Serviços Ltda03/2024,Padaria Pão Dourado Ltda04/2024"));
}

void TestPayrollSheet::rebuildKeepsADailyWageAndDropsTheDismissed()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    Sheet sheet;
    QVERIFY(generate(march(), sheet).error.ok());
    const int davi = find(sheet, "00000004");
    // Two edits with different fates: the wage is read again from the employee's record and
    // returns to 80, while Extra has no source there and is kept.
    sheet.rows[davi][Col::Salario] = 1.0;
    sheet.rows[davi][Col::Extra] = 5.0;
    QCOMPARE(rebuild(sheet, davi, march()), Rebuild::Done);
    QCOMPARE(sheet.rows[davi].number(Col::Salario), 80.0);
    QCOMPARE(sheet.rows[davi].number(Col::CargaHoraria), 220.0);
    QCOMPARE(sheet.rows[davi].number(Col::Extra), 5.0); // hand entries stay
    QCOMPARE(sheet.rows[davi].number(Col::ValeTransp), 0.0);

    // Caio's dismissal now lies before the period, so the rebuild takes his row out of the sheet
    // and reports OutOfPeriod in place of Done.
    const int size = sheet.size();
    QVERIFY(db.exec("UPDATE registro SET DtDesligamento = '2024-02-01' WHERE numero = '00000003' AND Empresa = 'Padaria Pão Dourado Ltda'"));
    QCOMPARE(rebuild(sheet, find(sheet, "00000003"), march()), Rebuild::OutOfPeriod);
    QCOMPARE(sheet.size(), size - 1);
    QCOMPARE(find(sheet, "00000003"), -1);
    // Looked up again because the rows after the removed one move up by one, which makes the
    // earlier index of Davi wrong.
    QVERIFY(find(sheet, "00000004") >= 0);
}

void TestPayrollSheet::rebuildKeepsTheRowsOwnMonth()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    Sheet sheet;
    QVERIFY(generate(march(), sheet).error.ok());
    const int ana = find(sheet, "00000001");
    // The window shows April by now, never generated: "Refazer" still rebuilds March's row.
    Request april = march();
    april.mes = "04/2024";
    april.de = d("01/04/2024");
    april.ate = d("30/04/2024");
    // The request carries April's month and dates, but the row's own month and period decide what
    // is read.
    QCOMPARE(rebuild(sheet, ana, april), Rebuild::Done);
    QCOMPARE(sheet.rows[ana].text(Col::Mes), QString("03/2024"));
    QCOMPARE(sheet.rows[ana].date(Col::DataDe), d("01/03/2024"));
    QCOMPARE(sheet.rows[ana].date(Col::DataAte), d("31/03/2024"));
    QCOMPARE(sheet.rows[ana].number(Col::Adiantado), 100.1); // March's advances, not April's 999
    QCOMPARE(sheet.rows[ana].number(Col::Faltas), 1.0);
    QStringList refused;
    QVERIFY(save(sheet, &refused).ok());
    QVERIFY(refused.isEmpty());
    // Had the row taken April's month, the save would have created a second row there and left
    // March's out of date.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Mes = '04/2024'").toInt(), 0);
    QCOMPARE(db.scalar("SELECT Adiantado FROM folha WHERE Matricula = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda' AND Mes = '03/2024'").toDouble(),
             100.1);
}

void TestPayrollSheet::saveRefusesMovedEmployeesAndRowsSavedMeanwhile()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    // Declared after db, so it is destroyed first and its connection closes before the test
    // database goes away.
    OtherClerk other(db);
    QVERIFY(other.ok());
    // This first save gives every employee a stored row, so that the second sheet has something
    // another session can change behind its back.
    Sheet first;
    QVERIFY(generate(march(), first).error.ok());
    QStringList refused;
    QVERIFY(save(first, &refused).ok());

    // This clerk's sheet is read; then the other clerk saves a correction of Ana's row and moves
    // Bia to company B (the cascade carries her stored row along).
    Sheet sheet;
    QVERIFY(generate(march(), sheet).error.ok());
    QVERIFY(other.exec("UPDATE folha SET Extra = 2222 WHERE Matricula = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'"));
    // Both updates become visible together, so the record and its stored row are never seen in
    // different companies. Number 00000002 is free in the other company, so the move meets no
    // duplicate key.
    QVERIFY(other.exec("START TRANSACTION"));
    QVERIFY(other.exec("UPDATE registro SET Empresa = 'Filial 01 Serviços Ltda' WHERE numero = '00000002' AND Empresa = 'Padaria Pão Dourado Ltda'"));
    QVERIFY(other.exec("UPDATE folha SET Empresa = 'Filial 01 Serviços Ltda' WHERE Matricula = '00000002' AND Empresa = 'Padaria Pão Dourado Ltda'"));
    QVERIFY(other.exec("COMMIT"));

    const int ana = find(sheet, "00000001"), bia = find(sheet, "00000002"), caio = find(sheet, "00000003");
    // All three rows are edited alike, so what is written or refused depends only on what the
    // other session did.
    for (int i : {ana, bia, caio}) {
        sheet.rows[i][Col::Extra] = 2000.0;
        sheet.recompute(i);
    }
    // The second round shows that a refusal is not forgotten: the sheet still holds the old
    // reading of Ana's row, and saving again must not slip past the check.
    for (int round = 0; round < 2; ++round) {
        refused.clear();
        QVERIFY(save(sheet, &refused).ok());
        QCOMPARE(refused.size(), 2);
        QVERIFY2(refused[0].startsWith("Ana (00000001): a linha deste mês foi gravada por outro usuário"), qPrintable(refused[0]));
        QVERIFY2(refused[1].startsWith("Bia (00000002): o empregado não existe mais"), qPrintable(refused[1]));
        // The correction stands, no row is written under the old key, the moved row keeps its figures.
        QCOMPARE(db.scalar("SELECT Extra FROM folha WHERE Matricula = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'").toDouble(), 2222.0);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Matricula = '00000002' AND Empresa = 'Padaria Pão Dourado Ltda'").toInt(), 0);
        // The first save stored no Extra for Bia, so NULL here means that this sheet's 2000 did
        // not follow her to the new company.
        QVERIFY(db.scalar("SELECT Extra FROM folha WHERE Matricula = '00000002' AND Empresa = 'Filial 01 Serviços Ltda'").isNull());
        // The rest is saved, and saved again by the second "Gravar" without being taken for a change.
        QCOMPARE(db.scalar("SELECT Extra FROM folha WHERE Matricula = '00000003' AND Empresa = 'Padaria Pão Dourado Ltda'").toDouble(), 2000.0);
    }
}

void TestPayrollSheet::sheetWithUnreadDataIsNotSaved_data()
{
    // Each table is taken away in turn while the sheet is generated; all three must lead to the
    // same refusal.
    QTest::addColumn<QString>("table");
    QTest::newRow("the month's discounts") << "despesasmes";
    QTest::newRow("the advances") << "adiantamentos";
    QTest::newRow("the saved month") << "folha";
}

void TestPayrollSheet::sheetWithUnreadDataIsNotSaved()
{
    QFETCH(QString, table);
    TestDatabase db;
    REQUIRE_DB(db);
    seed(db);
    OtherClerk other(db);
    QVERIFY(other.ok());
    // A discount of 100 that reaches the net pay. A sheet generated without it would show 100 too
    // much, and saving that would replace a correct figure.
    QVERIFY(db.exec("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES ('00000001','Padaria Pão Dourado Ltda','03/2024','Farmácia',100)"));
    {
        Sheet sheet;
        QVERIFY(generate(march(), sheet).error.ok());
        const int ana = find(sheet, "00000001");
        sheet.rows[ana][Col::Extra] = 50.0;
        sheet.recompute(ana);
        QStringList refused;
        QVERIFY(save(sheet, &refused).ok());
    }
    // The net as stored from a complete sheet, kept to prove later that the refused save changed
    // nothing.
    const QVariant liquido = db.scalar("SELECT Liquido FROM folha WHERE Matricula = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'");

    // A table that cannot be read while the sheet is generated, as with a server gone half-way.
    QVERIFY(other.exec(QString("RENAME TABLE %1 TO %1_fora").arg(table)));
    Sheet sheet;
    const Outcome out = generate(march(), sheet);
    QVERIFY(!out.error.ok());
    // The rows are still there in spite of the error, so an empty sheet cannot be relied on as the
    // sign of failure; the reason kept in the sheet is what blocks the save.
    QVERIFY(sheet.size() > 0);
    QVERIFY(!sheet.unreadReason().isEmpty());
    // The table is back before the save, so the refusal can only come from the mark on the sheet
    // and not from a table that is missing.
    QVERIFY(other.exec(QString("RENAME TABLE %1_fora TO %1").arg(table)));
    QStringList refused;
    const DbError e = save(sheet, &refused);
    QCOMPARE(e.kind, DbError::Kind::NotEditable);
    QVERIFY2(e.message.startsWith("A planilha foi gerada sem parte dos dados e não pode ser gravada"), qPrintable(e.message));
    QCOMPARE(db.scalar("SELECT Liquido FROM folha WHERE Matricula = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'"), liquido);
    QCOMPARE(db.scalar("SELECT Extra FROM folha WHERE Matricula = '00000001' AND Empresa = 'Padaria Pão Dourado Ltda'").toDouble(), 50.0);

    // Generated again with every reading, it saves.
    QVERIFY(generate(march(), sheet).error.ok());
    // A complete generation clears the mark, so the same Sheet object can be used again.
    QVERIFY(sheet.unreadReason().isEmpty());
    QVERIFY(save(sheet, &refused).ok());
}

void TestPayrollSheet::savingTakesTheSameStatementsWhateverTheHeadcount()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa, valorsf) VALUES ('Matriz', 25.5)"));
    const QList<std::pair<QString, int>> companies{{"Filial 01 Serviços Ltda", 3}, {"Padaria Pão Dourado Ltda", 1234}};
    for (const auto &[empresa, headcount] : companies)
        hire(db, empresa, headcount);
    // The session's packet size is read by its first save only.
    qint64 room = 0;
    // Asking for it here keeps that query out of both counts; otherwise it would fall on the first
    // company alone and the two would differ.
    QVERIFY(JsonRows::statementRoom(&room).ok());

    QList<Sheet> sheets;
    QList<qint64> statements;
    for (const auto &[empresa, headcount] : companies) {
        Sheet sheet;
        QVERIFY(generate(march(empresa), sheet).error.ok());
        QCOMPARE(sheet.size(), headcount);
        // Amounts whose decimal and binary forms differ, typed texts with accents and quotes.
        for (int i = 0; i < sheet.size(); ++i) {
            Row &row = sheet.rows[i];
            // With i = 1 this gives 0.30000000000000004, which is not the double written as 0.3,
            // so text with too few digits on the way to the server would change it.
            row[Col::Extra] = 0.1 + 0.2 * (i % 5);
            row[Col::poutro01] = 1234.565 + i;
            // Empty and filled values alternate, so a NULL has to stay with its own row when many
            // rows travel in one statement.
            row[Col::doutro12] = i % 2 ? QVariant(0.29) : QVariant();
            row[Col::Hextra60] = QStringLiteral("002:15");
            // The apostrophe would end an SQL text that was not escaped.
            row[Col::banco] = QStringLiteral("Banco D'Ávila");
            // Every seventh row ends on the 20th, which gives it other totals than its neighbours;
            // recompute must run after this edit to take it in.
            row[Col::DtDesligamento] = i % 7 ? QVariant() : QVariant(QDate(2024, 3, 20));
            sheet.recompute(i);
        }
        QStringList refused;
        // Read right before and right after the save, so neither the generation nor the comparison
        // below enters the count.
        const qint64 before = db.questions();
        QVERIFY(save(sheet, &refused).ok());
        statements << db.questions() - before;
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join("; ")));
        compareStored(db, sheet);
        // Kept because the larger sheet is saved a second time below, over the rows it has just
        // written.
        sheets << sheet;
    }
    QCOMPARE(statements.last(), statements.first());

    // Saved again over rows two of which the server now refuses: those two are listed, the others written.
    QVERIFY(db.exec("CREATE TRIGGER recusa BEFORE UPDATE ON folha FOR EACH ROW "
                    "IF NEW.Matricula IN ('00000100', '00001001') THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF"));
    // A reference, so the edits and the save act on the sheet that was already saved and not on a
    // copy.
    Sheet &large = sheets.last();
    for (int i = 0; i < large.size(); ++i) {
        large.rows[i][Col::Extra] = 77.7;
        large.recompute(i);
    }
    // Both refused numbers lie deep in a long sheet, so the refusal has to be traced to its row
    // even when many rows are sent together.
    QStringList refused;
    QVERIFY(save(large, &refused).ok());
    QCOMPARE(refused.size(), 2);
    QVERIFY2(refused[0].startsWith("João Conceição 100 (00000100): "), qPrintable(refused[0]));
    QVERIFY2(refused[1].startsWith("João Conceição 1001 (00001001): "), qPrintable(refused[1]));
    // 1234 rows less the two refused. Those two keep the Extra of the first save.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM folha WHERE Empresa = 'Padaria Pão Dourado Ltda' AND Extra = 77.7").toInt(), 1232);
}

// Qt's SQL drivers are plugins and need a QCoreApplication, which this main creates without any
// graphical part.
QTEST_GUILESS_MAIN(TestPayrollSheet)
#include "tst_payroll_sheet.moc"
