/*
 * Checks the printed attendance sheet from the choice of employees to the finished pages. The seed
 * holds two companies and four employees, one of them dismissed, and filter() gives a four-day
 * period that most tests start from. One test follows a note from the window into the database and
 * onto the pages, then loads the sheet with a full month, long notes and long names to see that
 * each employee still gets one page. The last one removes a table and expects an error in place of
 * sheets, both from prepare and from the window.
 */
#include "attendance/reports/attendance_sheet.h"
#include "attendance/reports/sheet_window.h"
#include "tests/data/data_fixture.h"
#include "tests/report/pdf_text.h"

#include "core/output/report_output.h"
#include "platform/report/engine/engine.h"
#include "platform/report/output/preview.h"
#include "platform/widgets/editors/date_edit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>

// The printed attendance sheet: the days of the period with their weekday names, who gets a sheet,
// a page per employee, a note line saved in the window and printed on the next sheet, and a
// failed reading shown instead of sheets without their employees or companies.
class TstAttendanceSheet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs each _data slot with the test of the same name and runs the test once per row.
    void whoGetsASheet_data();
    void whoGetsASheet();
    void daysAndNotesPrint();
    void failedReadingPrintsNoSheet_data();
    void failedReadingPrintsNoSheet();
};

namespace {

// Ana and Bia are the active employees of the first company, in different sectors. Caio belongs to
// it too but left on 10/01/2024; Dora is in the second company, whose address fields are null. The
// single row of titular is where the window keeps the note lines, so it must exist before a note
// can be saved.
bool seed(DataFixture &f)
{
    return f.sql(QStringLiteral("insert into empresas (NomeEmpresa, BairroEmpresa, CidadeEmpresa, EstadoEmpresa, "
                                "CNPJEmpresa, Telefone, FAX) values ('Filial 01 Serviços Ltda', 'Centro', 'São Paulo', 'SP', "
                                "'12.345.678/0001-99', '1111-2222', '3333-4444'), ('Padaria Pão Dourado Ltda', null, null, null, null, null, null)"))
        && f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, cargo, lotacao, cic, DtDesligamento) "
                                "values ('00000001', 'Filial 01 Serviços Ltda', 'Ana', 'Auxiliar', 'Oficina', '111.111.111-11', null), "
                                "('00000002', 'Filial 01 Serviços Ltda', 'Bia', 'Auxiliar', 'Portaria', '222.222.222-22', null), "
                                "('00000003', 'Filial 01 Serviços Ltda', 'Caio', 'Auxiliar', 'Oficina', null, '2024-01-10'), "
                                "('00000004', 'Padaria Pão Dourado Ltda', 'Dora', 'Auxiliar', 'Oficina', null, null)"))
        && f.sql(QStringLiteral("insert into titular (Empresa) values ('MATRIZ')"));
}

// The period runs from 28/02 to 02/03 in a leap year, so its four days cross 29/02 and a change of
// month.
AttendanceSheet::Filter filter(const QString &empresa)
{
    AttendanceSheet::Filter f;
    f.empresa = empresa;
    f.local = QStringLiteral("Todos os locais de trabalho");
    f.start = QDate(2024, 2, 28);
    f.end = QDate(2024, 3, 2);
    return f;
}

// Takes the number from the first column and keeps the order of the rows, so comparisons also
// check the order in which the sheets print.
QStringList numbers(const AttendanceSheet::Sheets &s)
{
    QStringList out;
    for (const QVariantList &r : s.employees->rows())
        out << r[0].toString();
    return out;
}

} // namespace

void TstAttendanceSheet::whoGetsASheet_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("selected"); // number of Filial 01 Serviços Ltda, or empty for all
    QTest::addColumn<QStringList>("sheets");
    // An empty company gives no sheets; it does not stand for all companies.
    QTest::newRow("no company") << "" << "Todos" << "" << QStringList();
    QTest::newRow("one company") << "Filial 01 Serviços Ltda" << "Todos" << "" << QStringList({"00000001", "00000002"});
    // Caio is missing here as well: a dismissal leaves him out whatever the company filter.
    QTest::newRow("every company") << "Todas as empresas" << "Todos" << ""
                                   << QStringList({"00000001", "00000002", "00000004"});
    QTest::newRow("one sector") << "Filial 01 Serviços Ltda" << "Portaria" << "" << QStringList({"00000002"});
    // Selecting an employee narrows the list but does not bring back one who has left.
    QTest::newRow("dismissed, selected") << "Filial 01 Serviços Ltda" << "Todos" << "00000003" << QStringList();
    QTest::newRow("selected") << "Filial 01 Serviços Ltda" << "Todos" << "00000002" << QStringList({"00000002"});
}

void TstAttendanceSheet::whoGetsASheet()
{
    QFETCH(QString, empresa);
    QFETCH(QString, local);
    QFETCH(QString, selected);
    QFETCH(QStringList, sheets);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    AttendanceSheet::Filter fl = filter(empresa);
    fl.local = local;
    // An empty number in the row means that no employee is selected.
    fl.selected = !selected.isEmpty();
    fl.numero = selected;
    // Set in every row, also when nothing is selected. The "every company" row still expects Dora,
    // of the other company, so this field must count only together with `selected`.
    fl.empresaSelecionada = QStringLiteral("Filial 01 Serviços Ltda");
    QCOMPARE(numbers(AttendanceSheet::prepare(fl)), sheets);
}

// One long sequence on a single database. The order matters: the note saved first is read for the
// first run, and the renaming near the end changes the company the earlier filters rely on.
void TstAttendanceSheet::daysAndNotesPrint()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    {
        // A note typed in the window and left is saved for every later sheet.
        TForm60 w;
        w.show();
        w.activateWindow();
        // Focus events reach only an active window, and the note is saved when its field loses
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Linhas[1]->setFocus();
        QTest::keyClicks(w.Linhas[1], QStringLiteral("Trazer o cartao assinado"));
        // Moving to the next field is what triggers the save of the one just typed in.
        w.Linhas[2]->setFocus();
        QTest::qWait(50);
        // Linhas counts from 0 and the columns from 1, so the field Linhas[1] ends up in Linha2.
        QCOMPARE(f.db.scalar(QStringLiteral("select Linha2 from titular")).toString(),
                 QStringLiteral("Trazer o cartao assinado"));
    }
    const AttendanceSheet::Filter fl = filter(QStringLiteral("Filial 01 Serviços Ltda"));
    const AttendanceSheet::Sheets sheets = AttendanceSheet::prepare(fl);
    Report::Run run(AttendanceSheet::layout());
    // Puts the saved text at index 1, the same place it had in the window; the two elements not
    // listed are empty strings.
    std::array<QString, 4> notes{QString(), f.db.scalar(QStringLiteral("select Linha2 from titular")).toString()};
    AttendanceSheet::apply(run, fl, sheets, notes);
    Report::Document doc;
    QVERIFY(run.build(doc));
    // One page each for Ana and Bia.
    QCOMPARE(doc.pageCount(), 2);
    QTemporaryDir dir;
    const QString text = documentText(doc, dir);
    QStringList pages;
    // The text has a form feed between pages. One after the last page would add an empty part, so
    // the count below is only checked as a minimum.
    for (const QString &page : text.split(QLatin1Char('\f')))
        pages << squeezedLines(page).join(QLatin1Char('\n'));
    QVERIFY(pages.size() >= 2);
    QVERIFY2(pages[0].contains(QStringLiteral("FOLHA DE PONTO")), qPrintable(text));
    QVERIFY(pages[0].contains(QStringLiteral("Período: 28/02/2024 a 02/03/2024")));
    QVERIFY(pages[0].contains(QStringLiteral("Centro São Paulo/SP")));
    QVERIFY(pages[0].contains(QStringLiteral("1111-2222 3333-4444")));
    QVERIFY(pages[0].contains(QStringLiteral("111.111.111-11")));
    // Four consecutive days with their weekday names: Wednesday, the leap day, Friday and
    // Saturday.
    for (const char *line : {"Quarta 28/02/2024", "Quinta 29/02/2024", "Sexta 01/03/2024", "Sábado 02/03/2024"})
        QVERIFY2(pages[0].contains(QString::fromUtf8(line)), line);
    // The days just outside the period; with the four above they show that both ends are included
    // and nothing beyond them is.
    QVERIFY(!pages[0].contains(QStringLiteral("27/02/2024")));
    QVERIFY(!pages[0].contains(QStringLiteral("03/03/2024")));
    QVERIFY(pages[0].contains(QStringLiteral("Trazer o cartao assinado")));
    QVERIFY(pages[1].contains(QStringLiteral("Bia")));
    // The note belongs to the sheet and not to an employee, so it has to appear on the second page
    // too.
    QVERIFY(pages[1].contains(QStringLiteral("Trazer o cartao assinado")));
    // A month of 31 days still fits each employee's one page, the notes and signatures under it.
    AttendanceSheet::Filter month = fl;
    // Caio left on 10/01, inside this period, and the page count below still expects sheets only
    // for the other two.
    month.start = QDate(2024, 1, 1);
    month.end = QDate(2024, 1, 31);
    Report::Run monthRun(AttendanceSheet::layout());
    AttendanceSheet::apply(monthRun, month, AttendanceSheet::prepare(month), notes);
    Report::Document monthDoc;
    QVERIFY(monthRun.build(monthDoc));
    QCOMPARE(monthDoc.pageCount(), 2);
    // The last day and the signature line on every page show that no sheet ran over onto another
    // page, which the page count alone would not prove.
    for (const Report::Page &page : monthDoc.pages) {
        QStringList texts;
        for (const Report::Item &item : page.items)
            texts << item.text;
        QVERIFY(texts.contains(QStringLiteral("31/01/2024")));
        QVERIFY(texts.contains(QStringLiteral("ASSINATURA DO ENCARREGADO/SUPERVISOR")));
    }
    // Four notes as long as the window takes print whole, each on its lines, and the month still
    // fits the page.
    std::array<QString, 4> longNotes;
    // Each note is the 7 characters of "NOTA 1 " and 141 of the repeated phrase, 148 in all, and
    // the number tells the four apart.
    for (int i = 0; i < 4; ++i)
        longNotes[i] = QStringLiteral("NOTA %1 ").arg(i + 1) + QStringLiteral("ASSINAR E DEVOLVER O CARTÃO AO SUPERVISOR ").repeated(4).left(141);
    Report::Run notesRun(AttendanceSheet::layout());
    AttendanceSheet::apply(notesRun, month, AttendanceSheet::prepare(month), longNotes);
    Report::Document notesDoc;
    QVERIFY(notesRun.build(notesDoc));
    QCOMPARE(notesDoc.pageCount(), 2);
    for (const Report::Page &page : notesDoc.pages) {
        QStringList lines;
        for (const Report::Item &item : page.items) {
            QVERIFY2(!item.cut, qPrintable(item.text));
            // Collects from the first item with "NOTA" on. The second line of a note lacks that
            // word, so once collecting has begun the following items are taken too, until there
            // are eight: four notes of two lines. This relies on the page's items being in
            // printing order.
            if (item.text.contains(QStringLiteral("NOTA")) || (!lines.isEmpty() && lines.size() < 8))
                lines << item.text;
        }
        QCOMPARE(lines.size(), 8);
        // Joining a note's two lines with one blank restores the space the line break took, so the
        // comparison finds any lost or doubled word.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(lines[2 * i] + QLatin1Char(' ') + lines[2 * i + 1], longNotes[i].trimmed());
    }
    // A period that ends before it starts: sheets without day lines.
    AttendanceSheet::Filter backwards = fl;
    // One day before the start of 28/02. The list of employees does not depend on the days, so
    // both still get a sheet.
    backwards.end = QDate(2024, 2, 27);
    const AttendanceSheet::Sheets none = AttendanceSheet::prepare(backwards);
    QCOMPARE(none.employees->rowCount(), 2);
    QCOMPARE(none.days->rowCount(), 0);
    // Names as long as a company's and an employee's often are print whole on the month's one page.
    const QString company = QStringLiteral("COMÉRCIO E INDÚSTRIA DE ALIMENTOS SÃO JOSÉ LTDA ME");
    const QString name = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA");
    // The employees refer to their company by its name, so both tables must change together;
    // otherwise they would belong to a company that no longer exists.
    QVERIFY(f.sql(QStringLiteral("update empresas set NomeEmpresa = '%1' where NomeEmpresa = 'Filial 01 Serviços Ltda'").arg(company)));
    QVERIFY(f.sql(QStringLiteral("update registro set Empresa = '%1', funcionario = '%2', cargo = 'AUXILIAR ADMINISTRATIVO DE "
                                 "DEPARTAMENTO PESSOAL', lotacao = 'ALMOXARIFADO CENTRAL DA UNIDADE DE DISTRIBUIÇÃO' "
                                 "where Empresa = 'Filial 01 Serviços Ltda'").arg(company, name)));
    AttendanceSheet::Filter named = month;
    // The filter goes by name as well and would find nobody under the old one.
    named.empresa = company;
    Report::Run namedRun(AttendanceSheet::layout());
    // Combines the heaviest cases: 31 days, four long notes and long names on the same page.
    AttendanceSheet::apply(namedRun, named, AttendanceSheet::prepare(named), longNotes);
    Report::Document namedDoc;
    QVERIFY(namedRun.build(namedDoc));
    QCOMPARE(namedDoc.pageCount(), 2);
    for (const Report::Page &page : namedDoc.pages) {
        QString text;
        for (const Report::Item &item : page.items) {
            // An item marked as cut would have lost part of its text, even though the page count
            // stayed right.
            QVERIFY2(!item.cut, qPrintable(item.text));
            text += item.text + QLatin1Char(' ');
        }
        QVERIFY2(text.contains(QStringLiteral("31/01/2024")) && text.contains(QStringLiteral("ASSINATURA DO ENCARREGADO")), qPrintable(text));
    }
}

void TstAttendanceSheet::failedReadingPrintsNoSheet_data()
{
    QTest::addColumn<QString>("missing"); // the table taken away before printing; empty: none
    // The control row, where the same steps have to give sheets and one preview.
    QTest::newRow("every table there") << "";
    QTest::newRow("employees") << "registro";
    QTest::newRow("companies") << "empresas";
}

// Checks the failure twice, first in what prepare returns and then in what the window does with
// it.
void TstAttendanceSheet::failedReadingPrintsNoSheet()
{
    QFETCH(QString, missing);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    f.open();
    if (!missing.isEmpty())
        QVERIFY(f.sql(QStringLiteral("drop table %1").arg(missing)));
    const AttendanceSheet::Sheets sheets = AttendanceSheet::prepare(filter(QStringLiteral("Filial 01 Serviços Ltda")));
    QCOMPARE(sheets.error.ok(), missing.isEmpty());
    // The employees' source is read even after an error, so prepare must leave it empty and not
    // null.
    QCOMPARE(numbers(sheets).size(), missing.isEmpty() ? 2 : 0);
    int previews = 0;
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    {
        TForm60 w;
        // setEditText puts the text in whether or not the list offers it, so the filter is the
        // same in every row.
        w.Empresa->setEditText(QStringLiteral("Filial 01 Serviços Ltda"));
        w.Local->setEditText(QStringLiteral("Todos os locais de trabalho"));
        w.De->setDate(QDate(2024, 2, 28));
        w.Ate->setDate(QDate(2024, 3, 2));
        w.imprime(OutputKind::Screen);
    }
    // Removes the handler before the counter it refers to goes out of scope.
    Report::Preview::setHandler({});
    // Holds for both outcomes: no wait cursor may remain after a print or after an error.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(previews, missing.isEmpty() ? 1 : 0);
    if (missing.isEmpty()) {
        // If an unexpected message did come up, its text is given as the reason for the failure.
        QVERIFY2(f.script.shown.isEmpty(), qPrintable(f.script.texts().join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(f.script.shown.size(), 1);
        QVERIFY2(f.script.last().startsWith(QStringLiteral("Não foi possível gerar o relatório: ")), qPrintable(f.script.last()));
        // The message must carry the name of the missing table, not just the general opening
        // words.
        QVERIFY(f.script.last().contains(missing));
    }
}

QTEST_MAIN(TstAttendanceSheet)
#include "tst_attendance_sheet.moc"
