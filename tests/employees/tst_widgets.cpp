/*
 * Drives the entry widgets the way a clerk does, with simulated keys, clicks and focus changes,
 * and checks what they hand back through value(), text() and refusal(). The table-driven tests
 * read their rows from the matching _data slot. Three contracts run through the checks: a blank
 * entry gives a null value, an entry that cannot be read is reported rather than lost, and where a
 * spy watches edited, it answers to the user and not to setValue(). Widgets are built inside the
 * tests, so no state passes from one to the next.
 */
#include "core/database/item_lists.h"
#include "platform/widgets/choices/check_sn.h"
#include "platform/widgets/choices/choice_combo.h"
#include "platform/widgets/choices/radio_choice.h"
#include "platform/widgets/choices/suggestion_combo.h"
#include "platform/widgets/editors/date_edit.h"
#include "platform/widgets/editors/masked_edit.h"
#include "platform/widgets/editors/money_edit.h"
#include "platform/widgets/editors/rich_text_edit.h"
#include "platform/widgets/editors/time_edit.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTest>

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void dateEditTyping_data();
    void dateEditTyping();
    void dateEditRoundTrip();
    void badDateIsNotDroppedSilently();
    void timeEditTyping_data();
    void timeEditTyping();
    void moneyEditTakesEitherSeparator_data();
    void moneyEditTakesEitherSeparator();
    void moneyEditShowsTheDecimalValueRounded_data();
    void moneyEditShowsTheDecimalValueRounded();
    void checkAndChoices();
    void suggestionsComeFromTheColumn();
    void maskedTextKeepsItsShape();
    void richTextKeepsItsFormatting();
};

void TestWidgets::dateEditTyping_data()
{
    QTest::addColumn<QString>("keys");
    // A QVariant column lets one field carry three outcomes: a QDate for a real date, a string for
    // text that is no date, and null for a blank edit.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("blank");
    // The digits are day, month, year, so 01022024 is 1 February and not 2 January.
    QTest::newRow("full date") << "01022024" << QVariant(QDate(2024, 2, 1)) << false;
    QTest::newRow("nothing") << "" << QVariant() << true;
    // What is not a date is given back as typed, so that a date field refuses it.
    QTest::newRow("not a day") << "31022024" << QVariant(QStringLiteral("31/02/2024")) << false;
    // The four positions not typed come back as underscores, which keeps a partial entry distinct
    // from a blank one.
    QTest::newRow("year missing") << "0102" << QVariant(QStringLiteral("01/02/____")) << false;
}

void TestWidgets::dateEditTyping()
{
    QFETCH(QString, keys);
    QFETCH(QVariant, value);
    QFETCH(bool, blank);
    DateEdit e;
    e.show();
    QSignalSpy edited(&e, &DateEdit::edited);
    e.setFocus();
    // Keys go in at the cursor, so it is put on the first position before the digits are sent.
    e.setCursorPosition(0);
    QTest::keyClicks(&e, keys);
    QCOMPARE(e.isBlank(), blank);
    // The type of the expected value picks the comparison below. A null QVariant has no date type
    // either, so it falls through both branches and is covered by the isNull() check.
    const bool isDate = value.metaType().id() == QMetaType::QDate;
    QCOMPARE(e.value().isNull(), value.isNull());
    if (isDate)
        QCOMPARE(e.value().toDate(), value.toDate());
    else if (!value.isNull())
        QCOMPARE(e.value().toString(), value.toString());
    // Typing must signal at least once and an empty row not at all. The number of signals per key
    // is left open.
    QCOMPARE(edited.isEmpty(), keys.isEmpty());
    // Blank counts as acceptable, because an optional date may stay empty. 31022024 is neither
    // blank nor a date, so it must not be.
    QCOMPARE(e.isAcceptable(), blank || isDate);
}

void TestWidgets::dateEditRoundTrip()
{
    DateEdit e;
    QSignalSpy edited(&e, &DateEdit::edited);
    // 29 February exists in 2000, a leap year, so the round trip also covers the rarest day of the
    // calendar.
    e.setValue(QDate(2000, 2, 29));
    QCOMPARE(e.text(), QStringLiteral("29/02/2000"));
    // Reads the value by name through Qt's property system, so code that knows the editor only as
    // a QWidget gets the same date.
    QCOMPARE(e.property("value").toDate(), QDate(2000, 2, 29));
    e.setValue(QVariant());
    QVERIFY(e.isBlank());
    QVERIFY(e.value().isNull());
    QVERIFY(edited.isEmpty()); // set by the program, not typed
}

void TestWidgets::badDateIsNotDroppedSilently()
{
    ScriptedDialogs script;
    QWidget window;
    auto *date = new DateEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    // Focus moves between widgets only in an active window. Without this wait the focus change
    // below might not happen, and the refusal would not be triggered.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    date->setFocus();
    date->setCursorPosition(0);
    QTest::keyClicks(date, "31022024");
    other->setFocus();
    // The focus may come back through the event loop after the dialog, so the check polls instead
    // of looking once.
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(script.texts(), QStringList{"\"31/02/2024\" não é uma data válida."});
    // A real date, or none, leaves quietly.
    script.clear();
    // The refused digits are still in the edit. Selecting them makes the new ones replace them.
    date->selectAll();
    QTest::keyClicks(date, "28022024");
    other->setFocus();
    QVERIFY(script.texts().isEmpty());
    QCOMPARE(date->value().toDate(), QDate(2024, 2, 28));
}

void TestWidgets::timeEditTyping_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    // Accepted times run from the start of the day to 24:00 inclusive: 2400 is a value of its own
    // and is not turned into 00:00, while 2401, one minute later, is refused.
    QTest::newRow("full") << "0800" << "08:00";
    QTest::newRow("end of day") << "2400" << "24:00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("hour only is not a time") << "1" << "";
    QTest::newRow("hour above 24") << "2530" << "";
    QTest::newRow("minutes above 59") << "0860" << "";
    QTest::newRow("past the end of day") << "2401" << "";
    QTest::newRow("last minute") << "2359" << "23:59";
}

void TestWidgets::timeEditTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, value);
    TimeEdit e;
    e.show();
    e.setFocus();
    e.setCursorPosition(0);
    QTest::keyClicks(&e, keys);
    QCOMPARE(e.value().isNull(), value.isEmpty());
    // A null variant converts to an empty string, so one comparison serves both the accepted and
    // the refused rows.
    QCOMPARE(e.value().toString(), value);
    // Typed but no time of the day: refused with its reason, never taken as empty.
    QCOMPARE(e.refusal().isEmpty(), keys.isEmpty() || !value.isEmpty());
    // A value set by the program replaces whatever was typed, including a refused entry such as
    // 2530.
    e.setValue(QStringLiteral("17:30"));
    QCOMPARE(e.value().toString(), QStringLiteral("17:30"));
}

void TestWidgets::moneyEditTakesEitherSeparator_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown"); // after leaving, with '.' as the program's decimal separator
    QTest::newRow("comma") << "1234,5" << QVariant(1234.5) << "1,234.50";
    QTest::newRow("dot") << "1234.56" << QVariant(1234.56) << "1,234.56";
    // With both marks present, the last one is the decimal separator and the other groups
    // thousands: 2.150,50 and 2,150.50 both read as 2150.5, whatever separator the program uses.
    QTest::newRow("Brazilian form") << "2.150,50" << QVariant(2150.5) << "2,150.50";
    QTest::newRow("program's form") << "2,150.50" << QVariant(2150.5) << "2,150.50";
    QTest::newRow("millions") << "1.234.567,89" << QVariant(1234567.89) << "1,234,567.89";
    // A mark that occurs twice cannot be a decimal separator, so with full groups of three it is
    // read as grouping.
    QTest::newRow("thousands only") << "1.234.567" << QVariant(1234567.0) << "1,234,567.00";
    QTest::newRow("negative") << "-2.150,5" << QVariant(-2150.5) << "-2,150.50";
    // No single reading: refused, and the typing stays as it was.
    QTest::newRow("thousands or three decimals") << "1,999" << QVariant() << "1,999";
    QTest::newRow("two decimal separators") << "1,2.3" << QVariant() << "1,2.3";
    QTest::newRow("grouping out of place") << "21.50,00" << QVariant() << "21.50,00";
    // The repeated dot would have to group thousands, but the last group has two digits, so no
    // reading is left.
    QTest::newRow("one kind, not thousands") << "2.150.50" << QVariant() << "2.150.50";
    QTest::newRow("three decimals after grouping") << "2.150,505" << QVariant() << "2.150,505";
    QTest::newRow("empty") << "" << QVariant() << "";
}

void TestWidgets::moneyEditTakesEitherSeparator()
{
    QFETCH(QString, keys);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    // Runs the row once for each program separator. The value read must be the same in both
    // passes; only the text shown after leaving differs. Everything is built anew inside the loop,
    // and script is declared before window so that it outlives it.
    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        ScriptedDialogs script;
        QWidget window;
        auto *e = new MoneyEdit(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        e->setDecimalSeparator(sep);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        e->setFocus();
        QTest::keyClicks(e, keys);
        QCOMPARE(e->text(), keys); // typed as it was typed
        QCOMPARE(e->value().isNull(), value.isNull());
        if (!value.isNull())
            QCOMPARE(e->value().toDouble(), value.toDouble());
        // An empty edit also has a null value but is no refusal, so the keys are needed to tell
        // the two apart.
        const bool refused = value.isNull() && !keys.isEmpty();
        QCOMPARE(e->refusal().isEmpty(), !refused);
        other->setFocus();
        // Lets work queued by the focus change run first, so that finding no dialog below really
        // means none was raised.
        QApplication::processEvents();
        if (refused) {
            QCOMPARE(script.shown.size(), 1);
            QCOMPARE(script.shown[0].text, e->refusal());
            QVERIFY(script.shown[0].text.contains(keys));
            QTRY_VERIFY(e->hasFocus());
            QCOMPARE(e->text(), keys);
        } else {
            QVERIFY(script.shown.isEmpty());
            // The rows are written for '.' as decimal separator. For ',' both marks are swapped in
            // one pass over the text, so 1,234.50 becomes 1.234,50; two replacements in a row
            // would turn all marks into the same one.
            QString program = shown;
            if (sep == QLatin1Char(','))
                for (QChar &c : program)
                    c = c == u'.' ? u',' : c == u',' ? u'.' : c;
            QCOMPARE(e->text(), program);
            // The edit must be able to read its own formatted text, grouping included, without
            // changing the amount.
            if (!value.isNull())
                QCOMPARE(e->value().toDouble(), value.toDouble());
        }
    }
}

void TestWidgets::moneyEditShowsTheDecimalValueRounded_data()
{
    // A stored amount with more decimals than the edit shows is rounded on its decimal value.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67. The expected 2,68 comes from rounding the decimal digits.
    QTest::newRow("2.675") << 2.675 << 2 << "2,68";
    QTest::newRow("1333.995") << 1333.995 << 2 << "1.334,00";
    // The same effect below zero: -1.005 is held as slightly less in size, and the half must still
    // round away from zero.
    QTest::newRow("negative") << -1.005 << 2 << "-1,01";
    QTest::newRow("three decimals") << 0.29 << 3 << "0,290";
    // 12.5 gives 13, so a half is not rounded to the even neighbour, which would be 12.
    QTest::newRow("whole") << 12.5 << 0 << "13";
    QTest::newRow("whole, no grouping") << 12345.0 << 0 << "12345";
}

void TestWidgets::moneyEditShowsTheDecimalValueRounded()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    MoneyEdit e;
    e.setDecimalSeparator(QLatin1Char(','));
    e.setDecimals(decimals);
    e.setValue(value);
    QCOMPARE(e.text(), shown);
}

void TestWidgets::checkAndChoices()
{
    CheckSN box(QStringLiteral("Bco Horas"));
    // The box holds "S" or "N" and has no third state: setting null reads back as "N", where the
    // combo and the radio choice further down give null back.
    box.setValue(QStringLiteral("S"));
    QVERIFY(box.isChecked());
    box.setValue(QVariant());
    QCOMPARE(box.value().toString(), QStringLiteral("N"));
    // The spy starts after the setValue() calls, so the single signal counted below belongs to the
    // click.
    QSignalSpy clicked(&box, &CheckSN::edited);
    box.show();
    // Clicks near the left edge, at half height, where the check mark sits, instead of in the
    // middle of the widget.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    QCOMPARE(box.value().toString(), QStringLiteral("S"));
    QCOMPARE(clicked.size(), 1);

    ChoiceCombo c;
    c.setItems(QList<ChoiceCombo::Item>{{"Não", "N"}, {"Sim", "S"}});
    c.setValue(QStringLiteral("S"));
    QCOMPARE(c.currentText(), QStringLiteral("Sim"));
    // A value stored before the list had it is shown and kept, not lost.
    c.setValue(QStringLiteral("X"));
    QCOMPARE(c.value().toString(), QStringLiteral("X"));
    QCOMPARE(c.count(), 3);
    // Choosing a listed value takes the extra entry for "X" away again, so the count falls from 3
    // to 2 and foreign values do not pile up in the list.
    c.setValue(QStringLiteral("N"));
    QCOMPARE(c.count(), 2);
    c.setValue(QVariant());
    QVERIFY(c.value().isNull());

    RadioChoice r(QStringLiteral("Possui deficiência ?"), {{"Não", "N"}, {"Sim", "S"}});
    r.setValue(QStringLiteral("S"));
    QCOMPARE(r.value().toString(), QStringLiteral("S"));
    r.setValue(QVariant());
    QVERIFY(r.value().isNull());
}

void TestWidgets::suggestionsComeFromTheColumn()
{
    TestDatabase fixture(TestDatabase::Content::Empty);
    REQUIRE_DB(fixture);
    QVERIFY(fixture.exec("CREATE TABLE registro (id INT AUTO_INCREMENT PRIMARY KEY, CidadeNatural VARCHAR(50))"));
    // Four rows give two suggestions: the NULL is left out and the repeated city counts once.
    // Belém was inserted second but is expected first, so the order is alphabetical and not that
    // of insertion.
    QVERIFY(fixture.exec("INSERT INTO registro (CidadeNatural) VALUES ('Niterói'), ('Belém'), (NULL), ('Niterói')"));
    SuggestionCombo c;
    c.setItemProvider(ItemLists::distinctValues(QStringLiteral("registro"), QStringLiteral("CidadeNatural")));
    // Macaé is not in the table. It is set before refill() to show that rebuilding the list leaves
    // the current text alone.
    c.setValue(QStringLiteral("Macaé"));
    c.refill();
    QCOMPARE(c.count(), 2);
    QCOMPARE(c.itemText(0), QStringLiteral("Belém"));
    QCOMPARE(c.value().toString(), QStringLiteral("Macaé")); // the typed text stays
}

void TestWidgets::maskedTextKeepsItsShape()
{
    MaskedEdit cpf(QStringLiteral("000.000.000-00"));
    cpf.show();
    cpf.setFocus();
    QVERIFY(cpf.value().isNull()); // nothing typed is not "..-"
    QTest::keyClicks(&cpf, "1114447");
    // Seven of eleven digits are in. The value keeps the fixed marks and has a blank for each
    // missing digit, so a partial entry keeps its positions.
    QCOMPARE(cpf.value().toString(), QStringLiteral("111.444.7  -  "));
    // The cursor is not moved in between: typing continues after the seventh digit and fills the
    // mask.
    QTest::keyClicks(&cpf, "7735");
    QCOMPARE(cpf.value().toString(), QStringLiteral("111.444.777-35"));
    cpf.setValue(QVariant());
    QVERIFY(cpf.value().isNull());
}

void TestWidgets::richTextKeepsItsFormatting()
{
    RichTextEdit memo;
    QSignalSpy edited(&memo, &RichTextEdit::edited);
    // A text stored without markup keeps its lines; showing values is no typing.
    memo.setValue(QStringLiteral("Linha 1\nLinha 2 < 3"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("Linha 1\nLinha 2 < 3"));
    QCOMPARE(memo.value().toString(), QStringLiteral("Linha 1\nLinha 2 < 3"));
    memo.setValue(QVariant());
    QVERIFY(memo.value().isNull());
    QCOMPARE(edited.size(), 0);

    memo.show();
    memo.setFocus();
    QTest::keyClicks(&memo, "Surdez");
    QVERIFY(edited.size() > 0);
    QTextCursor c(memo.document());
    c.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The bold is merged through a cursor on the document, so the test needs no formatting button
    // or shortcut of the widget.
    c.mergeCharFormat(bold);
    // Stored as rich text and shown back with its formatting.
    const QString stored = memo.value().toString();
    QVERIFY2(Qt::mightBeRichText(stored), qPrintable(stored));
    RichTextEdit again;
    again.setValue(stored);
    QCOMPARE(again.toPlainText(), QStringLiteral("Surdez"));
    QCOMPARE(again.value().toString(), stored); // not edited: given back as it came
    QTextCursor first(again.document());
    // charFormat() reports the character before the cursor, so the cursor steps over the first
    // letter to read that letter's format.
    first.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
    // Everything deleted is no text at all.
    memo.selectAll();
    QTest::keyClick(&memo, Qt::Key_Delete);
    QVERIFY(memo.value().isNull());
}

// Supplies a main() with the application object that widgets need. The moc output is included
// below because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same
// unit.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
