// Every printed document of pay adds up to the cent: for a fixture whose amounts are cut at three
// or four decimals and round up or down at the cent, each printed total equals the sum of the
// lines printed for it, and the net pay of a month is the same on the receipt and both listings.
#include "attendance/advances/advance_generation.h"
#include "attendance/advances/advances_listing.h"
#include "attendance/payroll/accounting_window.h"
#include "attendance/payroll/payroll_receipt.h"
#include "core/context/working_context.h"
#include "core/helpers/valor_extenso.h"
#include "core/listing/listing_window.h"
#include "employees/financial/financial_documents.h"
#include "employees/financial/rubric_calculator.h"
#include "events/vacations/vacation_receipt.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/editors/date_edit.h"
#include "reports/vouchers/voucher_reports.h"
#include "tests/data/data_fixture.h"
#include "tests/payroll/printed_amounts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Printed;

namespace {

// Joins every printed text with single spaces, so that an amount in words can be searched for even
// when the report sets it as several items, as long as it breaks between words.
QString words(const Report::Document &doc)
{
    return doc.texts().join(QLatin1Char(' '));
}

// The amount as a caption on `page` shows it, failing the test when it is not printed.
qint64 shown(const Report::Page &page, const QString &caption, double span = 97, int n = 0, double minX = -1)
{
    // A missing amount comes back from valueOf as an empty optional. The warning names the
    // caption, because the comparison that fails later shows only numbers.
    const auto v = valueOf(page, caption, span, n, minX);
    if (!v)
        qWarning("no amount beside \"%s\"", qPrintable(caption));
    return v.value_or(-999999999);
}

// 40 % of the salary for every employee of "A", paid on 15/03/2024.
Advances::Request fortyPercent()
{
    // Both the payroll and the advances tests use this request, so each of them has to seed its
    // employees under company "A".
    Advances::Request r;
    r.payment = QDate(2024, 3, 15);
    r.hora = QTime(10, 0);
    r.empresa = QStringLiteral("A");
    r.percentual = 40;
    r.cargo = QStringLiteral("Todos os cargos");
    // With the four skip options off, no employee is left out for an earlier advance, admission
    // date, leave or vacation, and the tests can count on one advance per seeded employee.
    r.skipWithAdvance = r.skipAdmittedFrom = r.skipOnLeave = r.skipOnVacation = false;
    return r;
}

// March 2024 for three employees of "A": a monthly salary whose 31 days at the day rate cut at four
// decimals leave 2345.677, one with two absences at 64.1177 a day, a daily wage of 83.335; an
// advance of 40 %, overtime and night hours at a minute value of five decimals, a discount by
// rubric of 5.555, INSS from its percentage, and a net below zero.
void seedPayroll(TestDatabase &db)
{
    QVERIFY(db.exec("INSERT INTO titular (Empresa, poutro00, doutro02) VALUES ('Matriz', 'Prêmio', 'Farmácia')"));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa, PercHoraExtra) VALUES ('A', 60)"));
    // The salaries are chosen for their remainders. Ana's 2345.68 / 31 is 75.66709…, cut to
    // 75.6670, and 31 × 75.6670 gives 2345.677. Bia's 1987.65 / 31 cuts to 64.1177, so two
    // absences take 128.2354. Changing a salary can remove the fraction that makes rounding
    // matter.
    QVERIFY(db.exec(
        "INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao, PlanoSaude, "
        "DescontoRef, vale1, banco, agencia, contacorrente) VALUES "
        "('00000001','A','Ana','Loja','M',2345.68,220,'2020-01-01',45.555,12.345,4.405,'Banco X','0001','12345'),"
        "('00000002','A','Bia','Loja','M',1987.65,220,'2020-01-01',NULL,NULL,4.405,'Banco X','0001','22345'),"
        "('00000003','A','Caio','Loja','D',83.335,220,'2020-01-01',NULL,NULL,NULL,'Banco Y','0002','32345')"));
    QVERIFY(db.exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES "
                    "('00000002','A','2024-03-11','S'), ('00000002','A','2024-03-12','S')"));
    QVERIFY(db.exec("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES "
                    "('00000001','A','03/2024','Ótica',10.00), ('00000001','A','03/2024','Livros',5.555)"));
    // Generated rather than inserted, so the advances carry the cents the program itself writes.
    // It has to come after registro is filled, as 40 % is taken from those salaries.
    QVERIFY(Advances::generate(fortyPercent()).error.ok());
}

// Checks one receipt by geometry: the headings and the totals line mark out the payment and
// discount areas, and the amounts printed inside each are added in cents and compared with the
// printed totals. The net is stored in `nets` under the employee's name, so names in the fixture
// have to be unique.
void checkReceipt(const Report::Document &doc, const QString &who, QHash<QString, qint64> *nets)
{
    // Only the first page is read below, so lines carried to a second page would be missing from
    // the sums.
    QVERIFY2(doc.pageCount() == 1, qPrintable(who));
    const Report::Page &p = doc.pages[0];
    const Report::Item *pagamentos = find(p, QStringLiteral("PAGAMENTOS"));
    const Report::Item *descontos = find(p, QStringLiteral("DESCONTOS"));
    const Report::Item *totals = find(p, QStringLiteral("Total dos pagamentos"));
    QVERIFY(pagamentos && descontos && totals);
    // The area runs from the bottom of the heading to the top of the totals line, which keeps the
    // totals themselves out of the sums.
    const double top = pagamentos->rect.bottom(), height = totals->rect.top() - top;
    // Payments are printed left of the DESCONTOS heading and discounts right of it; the boundary
    // sits one unit before the heading.
    const double middle = descontos->rect.left() - 1;
    const Sum pays = sumIn(p, QRectF(0, top, middle, height));
    Sum discounts = sumIn(p, QRectF(middle, top, 1000, height));
    if (const Report::Item *others = find(p, QStringLiteral("OUTROS DESCONTOS"))) {
        // The section's entries are discount lines; its own total repeats them.
        const Report::Item *sub = find(p, QStringLiteral("TOTAL OUTROS DESCONTOS"));
        QVERIFY(sub);
        const Sum entries = sumIn(p, QRectF(middle, others->rect.bottom(), 1000, sub->rect.top() - others->rect.bottom()));
        QCOMPARE(entries.cents, shown(p, QStringLiteral("TOTAL OUTROS DESCONTOS")));
        // The discount area holds both the entries and their subtotal. With entries of 10.00 and
        // 5.56 it would count 31.12, and taking off the printed 15.56 leaves each entry counted
        // once.
        discounts.cents -= shown(p, QStringLiteral("TOTAL OUTROS DESCONTOS"));
    }
    // A minimum number of lines keeps the check from passing on an area that caught few or no
    // amounts.
    QVERIFY2(pays.count >= 5, qPrintable(who));
    QCOMPARE(shown(p, QStringLiteral("Total dos pagamentos")), pays.cents);
    QCOMPARE(shown(p, QStringLiteral("Total dos descontos")), discounts.cents);
    const qint64 net = shown(p, QStringLiteral("Líquido à receber"));
    // The net has to come from the rounded lines. A net rounded by itself from unrounded values
    // could differ by a cent from what a reader gets by subtracting the two totals.
    QCOMPARE(net, pays.cents - discounts.cents);
    QCOMPARE(shown(p, QStringLiteral("Total líquido")), net);
    // Only Ana is given a deposit by the test, so an absent amount counts as zero here instead of
    // going through shown(), which would return its failure value.
    const qint64 deposit = valueOf(p, QStringLiteral("Vl para depósito")).value_or(0);
    QCOMPARE(shown(p, QStringLiteral("Restante à receber")), net - deposit);
    // The words are those of the printed net, a net below zero with its sign in words.
    const QString spelled = PayrollReceipt::netInWords(double(net) / 100);
    QVERIFY2(words(doc).contains(spelled.left(40)), qPrintable(who + ": " + spelled));
    // Spelling out the absolute value would otherwise look right, since the digits and the words
    // would still agree.
    if (net < 0)
        QVERIFY(spelled.startsWith(QStringLiteral("menos ")));
    // Reached only when every check above passed, because a failing QVERIFY or QCOMPARE returns
    // from this function at once.
    nets->insert(who, net);
}

} // namespace

// Each slot creates its own database fixture and fills it, so the slots share no rows and can be
// run singly or in another order.
class TestPrintedTotals : public QObject {
    Q_OBJECT
private slots:
    void payrollReceiptsAndAccounting();
    void vacationReceipt();
    void terminationForm();
    void advancesListing();
    void voucherListing();
};

// Takes one month through the whole chain: seed, generate the sheet, edit it as a user would,
// save, print a receipt per employee, then print the simple and the complete listing. The nets
// collected from the receipts are the reference for both listings.
void TestPrintedTotals::payrollReceiptsAndAccounting()
{
    TestDatabase db;
    REQUIRE_DB(db);
    seedPayroll(db);
    ScriptedDialogs script;
    Payroll::Request request{QStringLiteral("03/2024"), QStringLiteral("A"), QDate(2024, 3, 1), QDate(2024, 3, 31), 220,
                             QStringLiteral("Todas as Unidades"), QStringLiteral("Todos os tipos"), false};
    Payroll::Sheet sheet;
    QVERIFY(Payroll::generate(request, sheet).error.ok());
    QCOMPARE(sheet.size(), 3);
    using Payroll::Col;
    // Rows are recognised by employee name, so the edits do not depend on the order in which the
    // sheet was generated.
    for (int i = 0; i < sheet.size(); ++i) {
        Payroll::Row &r = sheet.rows[i];
        const QString nome = r.text(Col::Nome);
        if (nome == QLatin1String("Ana")) {
            // Hours are entered as text in hours and minutes: "001:15" is 75 minutes, which
            // multiplies the fractions of the minute value.
            r[Col::Hextra60] = QStringLiteral("001:15");
            r[Col::HoraNoturna] = QStringLiteral("000:45");
            r[Col::deposbanco] = 1000.0;
            r[Col::percinss] = 7.5;
        } else if (nome == QLatin1String("Bia")) {
            r[Col::Hextra100] = QStringLiteral("000:50");
            r[Col::percinss] = 9.0;
            r[Col::doutro02] = 35.0;
        } else {
            r[Col::poutro00] = 100.0;
            r[Col::doutro02] = 3000.0; // more than he earns: a net below zero
            r[Col::percinss] = 7.5;
        }
        // The order matters. The first recompute brings the totals up to date with the edits,
        // inssFromPercent works from those totals, and the second recompute takes the resulting
        // INSS into the discounts and the net.
        sheet.recompute(i);
        QVERIFY(Payroll::inssFromPercent(r, sheet.totals[i]));
        sheet.recompute(i);
    }
    QStringList refused;
    // Saving comes before the listings because the form further down is given only a month and a
    // company, not this sheet. A refused row would be missing there, hence the check on `refused`.
    QVERIFY(Payroll::save(sheet, &refused).ok());
    QVERIFY(refused.isEmpty());

    QHash<QString, qint64> nets;
    for (int i = 0; i < sheet.size(); ++i) {
        Report::Document doc;
        QString why;
        QVERIFY2(PayrollReceipt::build(sheet.rows[i], sheet.totals[i], sheet.settings, doc, &why), qPrintable(why));
        checkReceipt(doc, sheet.rows[i].text(Col::Nome), &nets);
        // A failed check inside checkReceipt returns only from that helper, so the loop has to ask
        // whether the test has failed and stop by itself.
        if (QTest::currentTestFailed())
            return;
        // The sheet's grid and the saved row show the net the receipt prints.
        QCOMPARE(qRound64(sheet.totals[i].Liquido * 100), nets.value(sheet.rows[i].text(Col::Nome)));
    }
    // Confirms that the fixture still produces the negative case; without it the "menos" branch of
    // checkReceipt would go unused unnoticed.
    QVERIFY(nets.value(QStringLiteral("Caio")) < 0);

    TForm70 w;
    w.MaskEdit1->setText(QStringLiteral("03/2024"));
    // Called directly because setting the text from code does not send the signal of a finished
    // edit. The month is settled before the company is chosen.
    w.mesDeixado();
    w.DBLookupComboBox1->setCurrentText(QStringLiteral("A"));
    Report::Document simple;
    QVERIFY(w.prepare(simple));
    QCOMPARE(simple.pageCount(), 1);
    {
        const Report::Page &p = simple.pages[0];
        // The item is needed here, not just its amount: its right edge identifies the column and
        // its top marks where the lines end.
        const Report::Item *total = valueItemOf(p, QStringLiteral("Total......"), 200);
        QVERIFY(total);
        // Amounts are right-aligned, so those ending at the same edge as the total belong to its
        // column. Stopping at its top leaves the total out.
        const Sum lines = sumOfColumn(p, total->rect.right(), 0, total->rect.top());
        QCOMPARE(lines.count, 3);
        QCOMPARE(*cents(total->text), lines.cents);
        for (auto it = nets.cbegin(); it != nets.cend(); ++it)
            QCOMPARE(shown(p, it.key(), 300), it.value());
    }

    // The same window is reused, so the month and company chosen above still apply and only the
    // layout changes.
    w.completa->setChecked(true);
    Report::Document full;
    QVERIFY(w.prepare(full));
    QCOMPARE(full.pageCount(), 1);
    const Report::Page &p = full.pages[0];
    qint64 pays = 0, discounts = 0, deposits = 0, cash = 0, net = 0;
    // `k` selects the k-th occurrence of each caption, one block per employee. Blocks are not tied
    // to names, which is why the net is looked up among all the receipts' nets.
    for (int k = 0; k < 3; ++k) {
        const Report::Item *total = valueUnder(p, QStringLiteral("TOTAL"), k);
        const Report::Item *totDesc = valueUnder(p, QStringLiteral("TOT DESC"), k);
        const Report::Item *liquido = valueUnder(p, QStringLiteral("LÍQUIDO"), k);
        const Report::Item *receber = valueUnder(p, QStringLiteral("RECEBER ESPÉCIE"), k);
        const Report::Item *deposito = valueUnder(p, QStringLiteral("DEPÓSITO"), k);
        // `deposito` is not required, since an employee without a deposit may have no amount under
        // that caption.
        QVERIFY(total && totDesc && liquido && receber);
        qint64 lines = 0, discountLines = 0;
        // Finds the parts of each total by position: amounts on the same printed line and wholly
        // to its left. Texts that are not amounts, and the two totals themselves, are passed over.
        for (const Report::Item &i : p.items) {
            if (!cents(i.text) || &i == total || &i == totDesc)
                continue;
            if (sameLine(i.rect, total->rect) && i.rect.right() < total->rect.left())
                lines += *cents(i.text);
            if (sameLine(i.rect, totDesc->rect) && i.rect.right() < totDesc->rect.left())
                discountLines += *cents(i.text);
        }
        QCOMPARE(*cents(total->text), lines);
        QCOMPARE(*cents(totDesc->text), discountLines);
        QCOMPARE(*cents(liquido->text), lines - discountLines);
        const qint64 dep = deposito ? *cents(deposito->text) : 0;
        QCOMPARE(*cents(receber->text), *cents(liquido->text) - dep);
        // The same net as the receipt of that employee.
        QVERIFY(std::find(nets.cbegin(), nets.cend(), *cents(liquido->text)) != nets.cend());
        // The running sums use cents already rounded for print, so the closing totals are held to
        // what a reader would add up from the page.
        pays += lines;
        discounts += discountLines;
        deposits += dep;
        cash += *cents(receber->text);
        net += *cents(liquido->text);
    }
    QCOMPARE(shown(p, QStringLiteral("Pagamentos...."), 120), pays);
    QCOMPARE(shown(p, QStringLiteral("Descontos...."), 120), discounts);
    QCOMPARE(shown(p, QStringLiteral("Depósito banco"), 120), deposits);
    QCOMPARE(shown(p, QStringLiteral("Receber em espécie"), 120), cash);
    QCOMPARE(shown(p, QStringLiteral("Líquido...."), 120), net);
}

void TestPrintedTotals::vacationReceipt()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql("insert into tabelainss (Ate, Aliquota) values (1518.00, 7.5), (2793.88, 9), (4190.83, 12), "
                  "(8157.41, 14)"));
    // The last bracket's limit is so high that it works as an open upper end.
    QVERIFY(f.sql("insert into tabelairrf (Ate, Aliquota, Deducao) values (2428.80, 0, 0), (2826.65, 7.5, 182.16), "
                  "(3751.05, 15, 394.16), (4664.68, 22.5, 675.49), (99999999.99, 27.5, 908.73)"));
    QVERIFY(f.sql("insert into titular (Empresa, DeducaoIRdepende, TempoAvisoFerias) values ('MATRIZ', 189.59, 30)"));
    QVERIFY(f.sql("insert into empresas (NomeEmpresa) values ('ACME')"));
    QVERIFY(f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'Ana Souza')"));
    // A remuneration of 20 days of 3500.35 cut at three decimals, ten days sold, other earnings
    // and discounts of three decimals; then a vacation whose discounts exceed its earnings.
    QVERIFY(f.sql("insert into ferias (Matricula, Empresa, RelatoDe, RelatoAte, DataDe, DataAte, DiasAbono, VlRemunera, "
                  "NumDep, VlMediaExtra, AdNoturno, DSR, DescAdiantados, Descontos) values "
                  "('00000001', 'ACME', '2024-01-01', '2024-12-31', '2025-01-01', '2025-01-20', 10, 2333.566, 1, "
                  "123.455, 45.125, 20.005, 500.005, 12.345), "
                  "('00000001', 'ACME', '2024-01-01', '2024-12-31', '2025-02-01', '2025-02-10', 0, 100.005, 0, "
                  "NULL, NULL, NULL, NULL, 500.555)"));
    // The tables are opened only after all rows are in place, and the report source then reads the
    // record on which Tblferias stands.
    TDM &dm = f.open();
    QVERIFY(dm.Tblferias->first());
    for (int k = 0; k < 2; ++k) {
        Report::Run run(VacationReceipt::layout());
        run.setSource(VacationReceipt::source(*dm.Tblferias, *dm.TblRegistro));
        Report::Document doc;
        QString error;
        QVERIFY2(run.build(doc, &error), qPrintable(error));
        const Report::Page &p = doc.pages[0];
        const Report::Item *proventos = find(p, QStringLiteral("Proventos"));
        const Report::Item *descontos = find(p, QStringLiteral("Descontos"));
        const Report::Item *totalProv = find(p, QStringLiteral("Total de proventos"));
        QVERIFY(proventos && descontos && totalProv);
        const double top = proventos->rect.bottom();
        const Sum earnings = sumIn(p, QRectF(0, top, descontos->rect.left() - 1, totalProv->rect.top() - top));
        QCOMPARE(shown(p, QStringLiteral("Total de proventos")), earnings.cents);
        qint64 discounts = 0;
        // Passed as the least x position, so that a caption on the earnings side is not taken for
        // one in the discounts column.
        const double right = descontos->rect.left() - 0.5;
        // The discounts are added by caption instead of by area. One that prints no amount counts
        // as zero, as the second vacation leaves most of its columns null.
        for (const char *line : {"Adiantamentos", "INSS s/ férias", "INSS outros", "Desconto IRPF", "Outros descontos"})
            discounts += valueOf(p, QString::fromUtf8(line), 95, 0, right).value_or(0);
        QCOMPARE(shown(p, QStringLiteral("Total de descontos"), 95, 0, right), discounts);
        const qint64 net = shown(p, QStringLiteral("VALOR LÍQUIDO"), 95);
        QCOMPARE(net, earnings.cents - discounts);
        QVERIFY(words(doc).contains(VacationReceipt::extenso(double(net) / 100).left(30)));
        if (k == 0) {
            QVERIFY(net > 0);
            // Moves to the February vacation for the second pass; the sign checks in both branches
            // also confirm that the records came in the expected order.
            QVERIFY(dm.Tblferias->next());
        } else {
            QVERIFY(net < 0);
            QVERIFY(words(doc).contains(QStringLiteral("MENOS ")));
        }
    }
}

// Stores rubrics with their unrounded values, then checks that the form's totals, which are read
// separately from its lines, agree with those lines to the cent.
void TestPrintedTotals::terminationForm()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Values as the rubric calculator works them out from a base of 2345.69: 17 days, 7/12 months,
    // 8:45 hours of 220 a month with 50 %, 11.11 % of the base.
    struct R { const char *name, *tipo; QVariant percentual, dias, meses; QString horas; };
    // Each rubric fills only the quantity it depends on and leaves the rest empty. 7/12 of 2345.69
    // is 1368.319… and 11.11 % of it is 260.606…, so neither falls on a whole cent.
    const R rubrics[] = {{"50 Saldo de Salário", "C", {}, 17, {}, {}},
                         {"63 13º Salário Proporcional", "C", {}, {}, 7, {}},
                         {"56 Horas-Extras", "C", 50, {}, {}, QStringLiteral("008:45")},
                         {"65 Férias Proporcionais", "C", {}, {}, 5, {}},
                         {"112.1 Previdência Social", "D", 11.11, {}, {}, {}},
                         {"101 Adiantamento Salarial", "D", {}, 13, {}, {}}};
    for (const R &r : rubrics) {
        const auto valor = RubricCalculator::calculate({{}, r.percentual, 2345.69, r.dias, r.horas, r.meses}, 220);
        QVERIFY(valor);
        // Seventeen significant digits reproduce a double exactly, so the value reaches the
        // database with its fraction and the cents are settled only after it is read back.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO rubricas (Matricula, Empresa, Rubrica, tipo, valor) VALUES "
                                       "('00000001', 'Alfa', '%1', '%2', %3)")
                            .arg(QString::fromUtf8(r.name), QString::fromLatin1(r.tipo), QString::number(*valor, 'g', 17))));
    }
    FinancialDocuments::TerminationData t;
    // Totals and lines come from two different reads of the same rows. If one rounded the sum and
    // the other each line, the form would contradict itself.
    QVERIFY(Termination::readTotals(QStringLiteral("00000001"), QStringLiteral("Alfa"), &t.totals).ok());
    QList<Termination::RubricRow> rows;
    QVERIFY(Termination::readRubrics(QStringLiteral("00000001"), QStringLiteral("Alfa"), &rows).ok());
    t.lists = Termination::build(rows, {}, {});
    Report::Document doc;
    QString error;
    QVERIFY2(FinancialDocuments::terminationForm({}, t, &doc, &error), qPrintable(error));
    const Report::Page &p = doc.pages[0];
    const Report::Item *verbas = find(p, QStringLiteral("VERBAS RESCISÓRIAS"));
    const Report::Item *bruto = find(p, QStringLiteral("TOTAL BRUTO"));
    const Report::Item *deducoes = find(p, QStringLiteral("DEDUÇÕES"));
    const Report::Item *totalDeducoes = find(p, QStringLiteral("TOTAL DEDUÇÕES"));
    QVERIFY(verbas && bruto && deducoes && totalDeducoes);
    // The two sections are stacked, not side by side, so each area spans the full width and is
    // bounded only by its heading and its total.
    const Sum credits = sumIn(p, QRectF(0, verbas->rect.bottom(), 1000, bruto->rect.top() - verbas->rect.bottom()));
    const Sum debits = sumIn(p, QRectF(0, deducoes->rect.bottom(), 1000, totalDeducoes->rect.top() - deducoes->rect.bottom()));
    // The counts match the four "C" and two "D" rubrics above, so a line that is dropped or
    // printed in the wrong section is noticed even if the totals agree.
    QCOMPARE(credits.count, 4);
    QCOMPARE(debits.count, 2);
    QCOMPARE(shown(p, QStringLiteral("TOTAL BRUTO")), credits.cents);
    QCOMPARE(shown(p, QStringLiteral("TOTAL DEDUÇÕES")), debits.cents);
    QCOMPARE(shown(p, QStringLiteral("VALOR LÍQUIDO")), credits.cents - debits.cents);
}

void TestPrintedTotals::advancesListing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    ScriptedDialogs script;
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('A')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, TipoHM, salario, CargaMes, admissao, Cargo) VALUES "
                    "('00000001','A','Ana','M',1234.59,220,'2020-01-01','Caixa'),"
                    "('00000002','A','Bia','M',2345.69,220,'2020-01-01','Caixa'),"
                    "('00000003','A','Caio','H',10.4379,176,'2020-01-01','Caixa')"));
    // The salaries make the rounding order visible: the unrounded advances add up to 2166.940,
    // while the three amounts rounded to the cent add up to 2166.95.
    QCOMPARE(Advances::generate(fortyPercent()).written, 3);
    // 40 % of 1234.59, 2345.69 and 176 × 10.4379 are 493.836, 938.276 and 734.828: paid to the cent.
    QCOMPARE(db.scalar("SELECT SUM(Valor) FROM adiantamentos").toDouble(), 493.84 + 938.28 + 734.83);

    ListingWindow w(Advances::listingConfig());
    w.show();
    w.companyList()->setCurrentText(QStringLiteral("A"));
    // The period takes in the payment date of 15/03/2024 set by fortyPercent(); outside it the
    // listing would have no advances to print.
    w.fromDate()->setDate(QDate(2024, 3, 1));
    w.toDate()->setDate(QDate(2024, 3, 31));
    // The current company is kept in the shared context, not in the window, so it is set
    // explicitly before the report is prepared.
    context().EmpresaAtual = QStringLiteral("A");
    Report::Document doc;
    QVERIFY(w.prepare(doc));
    const Report::Page &p = doc.pages[0];
    const Report::Item *total = valueItemOf(p, QStringLiteral("Totais"), 400);
    QVERIFY(total);
    const Sum lines = sumOfColumn(p, total->rect.right(), 0, total->rect.top());
    QCOMPARE(lines.count, 3);
    QCOMPARE(*cents(total->text), lines.cents);
}

void TestPrintedTotals::voucherListing()
{
    TestDatabase db;
    REQUIRE_DB(db);
    // Fares of three decimals: 21 days of 4.405 twice a day, 21 of 3.335, 21 of 5.125.
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, vale1, vale4) VALUES "
                    "('00000001','Alfa','ANA','2020-01-01',4.405,4.405), ('00000002','Alfa','BRUNO','2020-01-01',3.335,NULL),"
                    "('00000003','Alfa','CARLA','2020-01-01',5.125,NULL)"));
    QStringList days;
    // Gives each employee 21 rows without absence, 1 to 21 April. The day is padded to two digits
    // to form a valid ISO date.
    for (const char *numero : {"00000001", "00000002", "00000003"})
        for (int day = 1; day <= 21; ++day)
            days << QStringLiteral("('%1','Alfa','2024-04-%2','N')").arg(QString::fromLatin1(numero)).arg(day, 2, 10, QLatin1Char('0'));
    QVERIFY(db.exec("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES " + days.join(',')));
    Vouchers::Settings s;
    s.start = QDate(2024, 4, 1);
    s.end = QDate(2024, 4, 30);
    // Days are counted from the rows in escala, so the 30-day period still yields 21 days per
    // employee.
    s.mode = Vouchers::DayMode::Worked;
    s.absences = false;
    Vouchers::EmployeeRun vouchers;
    QString error;
    QVERIFY2(Vouchers::loadEmployeeLines(s, {}, &vouchers, &error), qPrintable(error));
    QCOMPARE(vouchers.lines.size(), 3);
    Report::Run run(Vouchers::employeeListingLayout());
    run.setSource(Vouchers::employeeRows(vouchers.lines, true));
    Report::Document doc;
    QVERIFY2(run.build(doc, &error), qPrintable(error));
    const Report::Page &p = doc.pages[0];
    // With a single company, its total and the report's total have to be the same figure, and both
    // are compared with the lines.
    const Report::Item *company = valueItemOf(p, QStringLiteral("Total da empresa"), 400);
    const Report::Item *report = valueItemOf(p, QStringLiteral("Total do relatório"), 400);
    QVERIFY(company && report);
    // Ends above the company total, so neither total is added to the lines.
    const Sum lines = sumOfColumn(p, company->rect.right(), 0, company->rect.top());
    QCOMPARE(lines.count, 3);
    QCOMPARE(*cents(company->text), lines.cents);
    QCOMPARE(*cents(report->text), lines.cents);
}

// Supplies main() with the application object that the windows in these tests need. The moc file
// is included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestPrintedTotals)
#include "tst_printed_totals.moc"
