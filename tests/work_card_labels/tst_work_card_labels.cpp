/*
 * Checks how an employee's data becomes work-card labels and how those labels reach paper. The
 * first tests call the composing functions directly on a fixed employee and compare the text of
 * single label lines. The later ones seed a test database, put the current registration and
 * company in the shared context, then create the window and drive it through its boxes, memo,
 * buttons and print methods. Output is observed through captured PDFs, a preview handler, a
 * printer chooser and scripted dialogs. The handler and the chooser are set through static calls,
 * so they outlive the window that triggered them.
 */
#include "tests/vouchers/vouchers_fixture.h"

#include "reports/work_card_labels/work_card_window.h"

#include "platform/report/output/text_printer.h"
#include "platform/report/pages/fonts.h"
#include "tests/support/private_cups.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QHash>
#include <QTest>

using namespace WorkCardLabels;

namespace {

// The salary in words is independent of the numeric salary. Its length is what makes the text wrap
// over several label lines, and labels() expects its opening words on the fourth line of the
// admission label, so changing it means changing that test too.
Employee employee()
{
    Employee e;
    e.empresa = QStringLiteral("Alfa Ltda ME.");
    e.cnpj = QStringLiteral("11.111.111/0001-11");
    e.endereco = QStringLiteral("Rua das Flores, 10");
    e.bairro = QStringLiteral("Centro");
    e.cidade = QStringLiteral("Curitiba");
    e.estado = QStringLiteral("PR");
    e.especie = QStringLiteral("Comércio");
    e.numero = QStringLiteral("00000001");
    e.cargo = QStringLiteral("Pedreira");
    e.cbo = QStringLiteral("7152-10");
    e.admissao = QDate(2020, 1, 10);
    e.salario = 1234.5;
    e.salarioExtenso = QStringLiteral("cinquenta e cinco mil, quinhentos e cinquenta e cinco reais e cinquenta e cinco centavos");
    e.dataOpcao = QDate(2020, 1, 10);
    e.banco = QStringLiteral("Caixa");
    e.raise = Raise{QDate(2023, 5, 1), 1500, QStringLiteral("Mestre de obras"), QStringLiteral("7102-05"), QStringLiteral("Promoção")};
    e.vacation = Vacation{QStringLiteral("22/23"), QDate(2023, 7, 1), QDate(2023, 7, 30)};
    return e;
}

// As many sentences as fill a label's seven lines of contract note, and no more.
QString fullNote(const QString &sentence)
{
    QString text;
    // The longer text is measured before it is accepted, so the result is the highest number of
    // repetitions that still fits, and one more sentence overflows. The sentence must not be
    // empty: the text would stop growing and the condition would never change.
    while (printedLines(text + sentence).size() <= ContractLines)
        text += sentence;
    return text;
}

// Top-left corner (points) of the first word `word` on the first page.
QPointF wordAt(const QString &pdf, const QString &word)
{
    // The bbox mode lists each word with its box, measured from the top left of the page with y
    // growing downwards; the final dash sends the list to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    static const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        // The whole word has to match, punctuation included, which is why callers pass
        // "Empregador:" with its colon.
        if (m.captured(3) == word)
            return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    // Stands for a word that was not found, or for a tool that gave no output. The position checks
    // in sheetColumnByColumn() then fail, because they ask for a y above 640 or an x above 200.
    return {-1, -1};
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot whose name ends in
// _data is not a test itself but fills the rows for the slot of the same name without the suffix.
class TestWorkCardLabels : public QObject {
    Q_OBJECT
private slots:
    void startPositions_data();
    void startPositions();
    void labels();
    void contractNote_data();
    void contractNote();
    void contractLimitCountsPrintedLines();
    void sheetColumnByColumn();
    void nothingTickedPrintsNothing();
    void directPrinting();
    void directPrintingToARawQueue();
};

void TestWorkCardLabels::startPositions_data()
{
    // Column names and types must agree with what startPositions() fetches. A leading zero is
    // accepted, 15 is kept, and 20, 0, a letter or a blank fall back to 1.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("04") << "04" << 4;
    QTest::newRow("15") << "15" << 15;
    QTest::newRow("20") << "20" << 1;
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("x") << "x" << 1;
    QTest::newRow("blank") << " " << 1;
}

void TestWorkCardLabels::startPositions()
{
    QFETCH(QString, typed);
    // Compares the result with the "position" value of the current row.
    QTEST(startPosition(typed), "position");
}

void TestWorkCardLabels::labels()
{
    Choice only;
    only.vacation = true;
    only.startPosition = QStringLiteral("4");
    QVector<Label> l = Montar(only, employee());
    // Start position 4 leaves three empty labels in front, so one vacation label makes a list of 3
    // + 1 = 4 and sits at index 3.
    QCOMPARE(l.size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(l[i], Label{});
    QCOMPARE(l[3][0], QStringLiteral("Gozou férias relativas ao período de 22/23"));
    QCOMPARE(l[3][1], QStringLiteral("de 01/07/2023 a 30/07/2023"));
    QCOMPARE(l[3][3], QString(47, QLatin1Char('_')));

    Choice all;
    all.dossier = all.salaryChange = all.vacation = true;
    l = Montar(all, employee());
    // This choice sets no start position, so no blank labels come first. The order is employer,
    // admission, the label with the date and the signature rule, the raise and last the vacation.
    QCOMPARE(l.size(), 5);
    QCOMPARE(l[0][0], QStringLiteral("Empregador: Alfa Ltda ME."));
    QCOMPARE(l[0][5], QStringLiteral("UF/Cidade: PR/Curitiba"));
    QCOMPARE(l[0][9], QStringLiteral("C.B.O.: 7152-10"));
    QCOMPARE(l[1][0], QStringLiteral("Admissão: 10/01/2020"));
    QVERIFY(l[1][2].startsWith(QStringLiteral("Remuneração especificada: ")));
    // Only the caption and the amount are compared; whatever stands between them is left open. The
    // salary 1234.5 has to come out with a thousands separator and two decimals.
    QVERIFY(l[1][2].endsWith(QStringLiteral("1,234.50")));
    // The salary in words, in capitals, on lines 4 to 6: broken between words, every line within
    // the label's width.
    QCOMPARE(QStringList({l[1][3], l[1][4], l[1][5]}).join(QLatin1Char(' ')).trimmed(),
             employee().salarioExtenso.toUpper());
    QVERIFY(l[1][3].startsWith(QStringLiteral("CINQUENTA E CINCO MIL,")));
    // Width is measured in the font used here for the label text, since a character count would
    // not tell whether capitals fit. The last check catches CINQUENTA being split after its
    // seventh letter.
    for (int i = 3; i <= 5; ++i) {
        QVERIFY2(Report::Fonts::width(Report::Font{QStringLiteral("Arial"), 7}, l[1][i]) <= 63.5, qPrintable(l[1][i]));
        QVERIFY(!l[1][i].endsWith(QStringLiteral("CINQUEN")));
    }
    // In the sample employee this date is both the admission and the option date, so the check
    // does not tell which of the two was used.
    QCOMPARE(l[2][1], QStringLiteral("    10/01/2020  "));
    QCOMPARE(l[2][8], QString(50, QLatin1Char('_')));
    QVERIFY(l[3][0].startsWith(QStringLiteral("Aumentado em 01/05/2023 para ")));
    // The code comes from the raise, 7102-05, and not from the employee's own 7152-10, which the
    // first label shows.
    QCOMPARE(l[3][2], QStringLiteral("C.B.O. 7102-05 por motivo de Promoção"));
    QCOMPARE(l[4][0].left(5), QStringLiteral("Gozou"));
    // No line longer than the cut the printed layout declares for it, which the page check tries.
    QHash<QString, int> declaredCut;
    // The limit is the part after the first colon: a source reading "cut:40" would give 40.
    // Derived fields with several sources or another prefix are passed over.
    for (const Report::DerivedField &d : layout().derived)
        if (d.sources.size() == 1 && d.sources.first().startsWith(QLatin1String("cut:")))
            declaredCut.insert(d.field, d.sources.first().section(QLatin1Char(':'), 1, 1).toInt());
    // Ten entries are needed, one for each label line. A missing one would read as 0 below and
    // make any non-empty line fail.
    QCOMPARE(declaredCut.size(), 10);
    for (const Label &label : l)
        for (int i = 0; i < 10; ++i)
            QVERIFY2(label[i].size() <= declaredCut.value(QStringLiteral("Linha%1").arg(i + 1)), qPrintable(label[i]));

    QVERIFY(Montar(Choice{}, employee()).isEmpty());
}

void TestWorkCardLabels::contractNote_data()
{
    // "textLines" is how many label lines the text itself takes, before the empty line, the rule
    // and the company.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("textLines");
    QTest::addColumn<bool>("whole"); // every word of the text printed
    const QString words = QStringLiteral("Empregado contratado pelo prazo de noventa dias em caráter experimental. ");
    // A break is a blank and counts as one character.
    QTest::newRow("line break") << QStringLiteral("ab\ncd") << 1 << true;
    QTest::newRow("two sentences") << words + words << int(printedLines(words + words).size()) << true;
    // With no blank to break at, the word has to be split inside, and its letters must still all
    // be printed.
    QTest::newRow("a word longer than a line") << QString(120, QLatin1Char('a')) << int(printedLines(QString(120, QLatin1Char('a'))).size()) << true;
    const QString full = fullNote(words);
    QTest::newRow("as much as a label holds") << full << int(printedLines(full).size()) << true;
    // One sentence more than fits: the label keeps its seven lines of text and the rest is
    // dropped, so the text is not whole.
    QTest::newRow("beyond seven lines") << full + words << ContractLines << false;
}

void TestWorkCardLabels::contractNote()
{
    QFETCH(QString, text);
    QFETCH(int, textLines);
    QFETCH(bool, whole);
    Choice c;
    c.contract = true;
    c.contractText = text;
    const QVector<Label> l = Montar(c, employee());
    QCOMPARE(l.size(), 1);
    const QStringList lines(l[0].begin(), l[0].end());
    // The text's lines, an empty line, the rule and the centred company.
    QCOMPARE(lines.mid(textLines, 3),
             (QStringList{QString(), QString(45, QLatin1Char('_')), QString(20, QLatin1Char(' ')) + QStringLiteral("Alfa Ltda ME.")}));
    QString printed;
    for (int i = 0; i < textLines; ++i) {
        QVERIFY(!lines[i].isEmpty());
        QVERIFY(lines[i].size() <= LineWidth);
        QVERIFY2(Report::Fonts::width(Report::Font{QStringLiteral("Arial"), 7}, lines[i]) <= 63.5, qPrintable(lines[i]));
        printed += lines[i];
    }
    // Wrapping drops the blanks at line ends, so both sides are compared without any blanks.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char(' '));
    QCOMPARE(QString(printed).remove(QLatin1Char(' ')) == flat, whole);
    // The count behind the limit must agree with what is printed: more than seven lines exactly
    // when part of the text is lost.
    QCOMPARE(printedLines(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))).size() > ContractLines, !whole);
}

void TestWorkCardLabels::contractLimitCountsPrintedLines()
{
    // One paragraph longer than a label's seven lines: the clerk is told while typing it.
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    ScriptedDialogs script;
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    TForm43 w;
    w.show();
    w.Contrato->setChecked(true);
    w.TextoContrato->setFocus();
    // The memo starts with a default note, the one directPrinting() prints unchanged. It has to be
    // emptied first, or the typed text would pass the limit too early.
    QTest::keyClick(w.TextoContrato, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.TextoContrato, Qt::Key_Delete);
    const QString sentence = QStringLiteral("Empregado contratado pelo prazo de noventa dias em carater experimental. ");
    QTest::keyClicks(w.TextoContrato, fullNote(sentence));
    // The longest text that fits must raise no warning; the single sentence typed next must raise
    // it.
    QVERIFY2(!script.texts().contains(QStringLiteral("Limite de linhas excedido")), qPrintable(script.texts().join('|')));
    QTest::keyClicks(w.TextoContrato, sentence);
    QVERIFY2(script.texts().contains(QStringLiteral("Limite de linhas excedido")), qPrintable(script.texts().join('|')));
}

void TestWorkCardLabels::sheetColumnByColumn()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    // The shared seed has no vacations. Two periods are needed so that moveVacation(1) below has
    // another one to move to.
    QVERIFY(db.exec("INSERT INTO ferias (Matricula, Empresa, Referencia, DataDe, DataAte) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '22/23', '2023-07-01', '2023-07-30'), ('00000001', 'Filial 01 Serviços Ltda', '23/24', '2024-01-02', '2024-01-31')"));
    OutputCase out;
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    TForm43 w;
    w.show();
    w.Ferias->setChecked(true);
    w.Dossie->setChecked(true);
    w.Inicio->setCurrentText(QStringLiteral("6"));
    // Six labels a column: the sixth position ends the first column, the seventh opens the second.
    QVERIFY(w.print(OutputKind::Pdf));
    QString text = pdfText(out.opened.last());
    // pdftotext ends each page with a form feed, so one form feed means a single page.
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
    const QPointF employer = wordAt(out.opened.last(), QStringLiteral("Empregador:"));
    const QPointF admission = wordAt(out.opened.last(), QStringLiteral("Admissão:"));
    // Low on the page near the left edge is the sixth place; near the top and further right is the
    // seventh.
    QVERIFY2(employer.x() < 40 && employer.y() > 640, qPrintable(QStringLiteral("%1 %2").arg(employer.x()).arg(employer.y())));
    QVERIFY2(admission.x() > 200 && admission.x() < 240 && admission.y() < 40,
             qPrintable(QStringLiteral("%1 %2").arg(admission.x()).arg(admission.y())));
    w.moveVacation(1);
    // An unusable start position counts as 1, and after printing the box shows that 1 instead of
    // the typed letter.
    w.Inicio->setCurrentText(QStringLiteral("x"));
    w.Dossie->setChecked(false);
    QVERIFY(w.print(OutputKind::Pdf));
    text = pdfText(out.opened.last());
    QVERIFY2(text.contains(QStringLiteral("Gozou férias relativas ao período de 23/24")), qPrintable(text));
    QCOMPARE(w.Inicio->currentText(), QStringLiteral("1"));
    // "Imprimir" after "Gera PDF" still previews.
    int previews = 0;
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    QVERIFY(w.print(OutputKind::Screen));
    QCOMPARE(previews, 1);
}

void TestWorkCardLabels::nothingTickedPrintsNothing()
{
    // With no label ticked the sheet would hold only the blank places before the first label: each
    // output tells the clerk instead of handing over a blank page.
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    ScriptedDialogs script;
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Alfa");
    int previews = 0, chosen = 0;
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode) { ++previews; });
    // Counts the call, then answers false as a cancelled choice does, so nothing would be printed
    // even if the chooser were reached.
    Report::TextPrinter::setChooser([&](Report::TextPrinter::Choice &) { return ++chosen, false; });
    {
        TForm43 w;
        w.show();
        // The buttons are clicked with real mouse events, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Inicio->setCurrentText(QStringLiteral("4"));
        for (const QString &caption : {QStringLiteral("Gera PDF"), QStringLiteral("Imprimir"), QStringLiteral("Impressão direta")})
            for (QPushButton *b : w.findChildren<QPushButton *>())
                if (b->text() == caption && b->isEnabled())
                    QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(int(out.opened.size()), 0);
        QCOMPARE(previews, 0);
        QCOMPARE(chosen, 0);
        // Disabled buttons are skipped in the loop above, so two messages are enough, though three
        // captions are tried.
        QVERIFY(script.shown.size() >= 2);
        for (const QString &text : script.texts())
            QCOMPARE(text, QStringLiteral("Marque as etiquetas a imprimir!"));
        // Shows that the preview handler does fire once a label is ticked, so the zero counts
        // above mean something.
        w.Ferias->setChecked(true);
        QVERIFY(w.print(OutputKind::Screen));
        QCOMPARE(previews, 1);
    }
    // Both handlers refer to local counters of this test and must be removed before those go out
    // of scope.
    Report::Preview::setHandler({});
    Report::TextPrinter::setChooser({});
}

void TestWorkCardLabels::directPrinting()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    OutputCase out;
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    TForm43 w;
    w.show();
    w.Contrato->setChecked(true);
    w.Inicio->setCurrentText(QStringLiteral("2"));
    const QStringList lines = directLines(w.Montar());
    // Each label gives twelve lines: its ten, a rule of 40 dashes and an empty line. Start
    // position 2 puts one blank label first, so 2 x 12 = 24, with the rule at index 10 and the
    // contract text starting at index 12.
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines[10], QString(40, QLatin1Char('-')));
    QCOMPARE(lines[11], QString());
    QVERIFY(lines[12].startsWith(QStringLiteral("Empregado contratado pelo prazo de 90 (noventa) dias,")));
    for (const QString &line : lines)
        QVERIFY(!line.contains(QLatin1Char('\n')));

    // The text canvas on the built-in PDF printer.
    Report::TextPrinter::setChooser([](Report::TextPrinter::Choice &c) {
        c.kind = Report::TextPrinter::Kind::Canvas;
        c.printer = Printers::BuiltinPdfName;
        return true;
    });
    QVERIFY(w.printDirect());
    const QString text = pdfText(out.opened.last());
    QVERIFY2(text.contains(QStringLiteral("Empregado contratado pelo prazo de 90 (noventa) dias,")), qPrintable(text));
    QVERIFY(text.contains(QString(40, QLatin1Char('-'))));
    // Cancelled: nothing printed.
    const int before = int(out.opened.size());
    Report::TextPrinter::setChooser([](Report::TextPrinter::Choice &) { return false; });
    QVERIFY(!w.printDirect());
    QCOMPARE(int(out.opened.size()), before);
    Report::TextPrinter::setChooser({});
}

// A private CUPS scheduler with one raw queue whose backend appends what it receives to a file,
// as the report layer's tests start it: the labels reach a dot-matrix queue as plain lines.
void TestWorkCardLabels::directPrintingToARawQueue()
{
    if (const QString why = PrivateCups::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedVouchers(db));
    PrivateCups cups(QStringLiteral("/tmp/tavolim-labels-cups-XXXXXX"));
    QString out;
    QVERIFY2(cups.start(&out), qPrintable(out));
    const QString queue = QStringLiteral("TavolimEtiquetasRaw");
    const QString printed = cups.path(QStringLiteral("raw/saida.prn"));
    QVERIFY2(cups.addRawQueue(queue, printed, &out), qPrintable(out));

    OutputCase output;
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("Filial 01 Serviços Ltda");
    TForm43 w;
    w.show();
    w.Contrato->setChecked(true);
    w.TextoContrato->setPlainText(QStringLiteral("Experiência de 45 dias\nprorrogável"));
    Report::TextPrinter::setChooser([&](Report::TextPrinter::Choice &c) {
        c.kind = Report::TextPrinter::Kind::DotMatrix;
        c.printer = queue;
        return true;
    });
    // A failing QVERIFY returns from the function at once. The guard still removes the chooser,
    // which refers to the local queue name.
    const auto reset = qScopeGuard([] { Report::TextPrinter::setChooser({}); });
    QVERIFY(w.printDirect());
    QByteArray bytes;
    QElapsedTimer t;
    t.start();
    // The queue delivers after printDirect() has returned, so the file is opened afresh every 200
    // ms until it has content or 30 seconds have passed.
    while (t.elapsed() < 30000) {
        QFile f(printed);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        if (!bytes.isEmpty())
            break;
        QTest::qWait(200);
    }
    // The label's ten lines, the rule and an empty line, each ended by one break: the memo's own
    // break became a blank.
    const QList<QByteArray> lines = bytes.split('\n');
    // Twelve lines each ended by a break split into thirteen parts, the last one empty.
    QCOMPARE(lines.size(), 13);
    // The compared pieces stop short of the accented letters, so the check does not depend on how
    // those are encoded for the printer.
    QVERIFY2(lines[0].startsWith("Experi") && lines[0].contains(" de 45 dias prorrog"), bytes.constData());
    QVERIFY(lines[2].startsWith(QByteArray(45, '_')));
    QVERIFY(lines[10].startsWith(QByteArray(40, '-')));
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestWorkCardLabels)
#include "tst_work_card_labels.moc"
