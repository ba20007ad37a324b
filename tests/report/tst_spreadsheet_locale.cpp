#include "platform/spreadsheet/spreadsheet.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>

// A workbook written on a Brazilian desktop (the suite runs under pt_BR.UTF-8) must read back in a
// real spreadsheet reader with its numbers and page settings intact: the C library's decimal comma
// must never reach the file.
class TestSpreadsheetLocale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void numbersStayInTheCLocale();
    void workbookReadsBack_data();
    void workbookReadsBack();

private:
    QByteArray m_userLocale;
    QByteArray m_numbersAtStart; // as the application object left them
};

void TestSpreadsheetLocale::initTestCase()
{
    m_userLocale = qgetenv("LC_ALL").isEmpty() ? qgetenv("LANG") : qgetenv("LC_ALL");
    if (!m_userLocale.startsWith("pt_BR") || !std::setlocale(LC_MONETARY, m_userLocale.constData()))
        QSKIP("runs under pt_BR.UTF-8 (scripts/test sets it; scripts/setup generates it)");
    m_numbersAtStart = std::setlocale(LC_NUMERIC, nullptr);
}

void TestSpreadsheetLocale::cleanup()
{
    std::setlocale(LC_NUMERIC, m_numbersAtStart.constData());
}

void TestSpreadsheetLocale::numbersStayInTheCLocale()
{
    // The application object took the user's locale; numbers went back to "C", texts did not.
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), m_userLocale);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 5.05);
    QCOMPARE(QByteArray(text), QByteArray("5.05"));
}

void TestSpreadsheetLocale::workbookReadsBack_data()
{
    QTest::addColumn<bool>("numbersFollowTheUser");
    QTest::newRow("as the program starts") << false;
    // A process that set LC_NUMERIC afterwards (a library, a plug-in) still writes a sound file.
    QTest::newRow("numeric locale changed later") << true;
}

void TestSpreadsheetLocale::workbookReadsBack()
{
    QFETCH(bool, numbersFollowTheUser);
    if (numbersFollowTheUser)
        QVERIFY(std::setlocale(LC_NUMERIC, m_userLocale.constData()));

    QTemporaryDir dir;
    const QString path = dir.filePath("valores.xlsx");
    Spreadsheet sheet(QStringLiteral("Valores"), QStringLiteral("Arial"), 10.5);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    sheet.setText(1, 1, QStringLiteral("Descrição"));
    sheet.setNumber(2, 1, 5.05);
    sheet.setNumber(3, 1, 131.30, QStringLiteral("#,##0.00"));
    sheet.setNumber(4, 1, 1234567.891);
    sheet.setNumber(5, 1, -0.5);
    sheet.setValue(6, 1, 42);
    sheet.setColumnWidth(1, 12.5);
    QVERIFY2(sheet.save(path), qPrintable(sheet.error()));

    QProcess reader;
    // Debian's own Python, where python3-openpyxl is installed.
    reader.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(ws['A1'].value)\n"
                                 "for r in range(2, 7):\n"
                                 "    print(repr(ws.cell(r, 1).value))\n"
                                 "print(ws['A3'].number_format)\n"
                                 "print(ws.column_dimensions['A'].width)\n"
                                 "m = ws.page_margins\n"
                                 "print(m.left, m.right, m.top, m.bottom, m.header, m.footer)\n"),
                  path});
    QVERIFY(reader.waitForFinished(60000));
    const QString errors = QString::fromUtf8(reader.readAllStandardError());
    QVERIFY2(reader.exitCode() == 0, qPrintable(errors));
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected{
        QStringLiteral("Descrição"),
        QStringLiteral("5.05"),
        QStringLiteral("131.3"),
        QStringLiteral("1234567.891"),
        QStringLiteral("-0.5"),
        QStringLiteral("42"),
        QStringLiteral("#,##0.00"),
        QStringLiteral("13.28515625"), // 12.5 characters plus the cell padding, in 1/256ths
        QStringLiteral("0.7 0.7 0.75 0.75 0.3 0.3"),
    };
    QCOMPARE(lines, expected);
}

QTEST_MAIN(TestSpreadsheetLocale)
#include "tst_spreadsheet_locale.moc"
