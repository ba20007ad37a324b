#include "tests/report/pdf_text.h"

#include "core/output/report_output.h"
#include "platform/printing/printers.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/output/text_printer.h"
#include "tests/support/private_cups.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>
#include "platform/report/layout/catalogue.h"

namespace {
// The layouts printed here, which print only once catalogued.
const Report::Catalogued testLayouts{"fila"};
} // namespace

// Prints through a private CUPS scheduler started for this test (its own configuration, spool
// and port on 127.0.0.1): a CUPS-PDF queue for reports and text, and a raw queue writing into a
// file for dot-matrix text.
class TestReportCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void queuesJoinThePrinterList();
    void reportPrintsToTheNamedQueue();
    void textCanvasAndConvertedText();
    void rawTextReachesTheQueueUnchanged();
    void directPrintAsksKindAndPrinter();

private:
    QString waitForPdf(const QString &token);

    PrivateCups m_cups{QStringLiteral("/tmp/tavolim-cups-XXXXXX")};
    QString m_skip;
    QString m_outDir;
    const QString m_queue = QStringLiteral("TavolimTestePDF");
    const QString m_rawQueue = QStringLiteral("TavolimTesteRaw");
};

void TestReportCups::initTestCase()
{
    if (const QString why = PrivateCups::unavailable(true); !why.isEmpty())
        QSKIP(qPrintable(why));
    QString out;
    QVERIFY2(m_cups.start(&out), qPrintable(out));
    QVERIFY2(PrivateCups::run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                                          QStringLiteral("-P"), QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"),
                                                          QStringLiteral("-E")},
                                  &out),
             qPrintable(out));
    QVERIFY2(m_cups.addRawQueue(m_rawQueue, m_cups.path(QStringLiteral("raw/saida.prn")), &out), qPrintable(out));

    // Where cups-pdf puts the files of this user.
    QString outDir = QStringLiteral("${HOME}/PDF");
    QFile pdfConf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (pdfConf.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString &line : QString::fromUtf8(pdfConf.readAll()).split('\n'))
            if (line.startsWith(QLatin1String("Out ")))
                outDir = line.mid(4).trimmed();
    const passwd *pw = getpwuid(geteuid());
    outDir.replace(QLatin1String("${HOME}"), QString::fromLocal8Bit(pw ? pw->pw_dir : "/root"));
    outDir.replace(QLatin1String("${USER}"), QString::fromLocal8Bit(pw ? pw->pw_name : "root"));
    m_outDir = outDir;
}

void TestReportCups::cleanupTestCase()
{
    m_cups.stop();
}

// The scheduler's PostScript round trip keeps the glyphs but not which letters they are, so the
// extracted text is the printed text under a consistent substitution: look for a run of the text
// where every letter of `expected` always stands for the same character.
static bool printedAs(const QString &pdfText, const QString &expected)
{
    for (const QString &line : pdfText.split(QLatin1Char('\n')))
        for (int start = 0; start + expected.size() <= line.size(); ++start) {
            QHash<QChar, QChar> map;
            bool same = true;
            for (int i = 0; i < expected.size() && same; ++i) {
                const QChar got = line[start + i];
                const auto it = map.constFind(expected[i]);
                if (it == map.constEnd())
                    map.insert(expected[i], got);
                else
                    same = *it == got;
            }
            // Distinct letters must not all collapse into one character.
            if (same && QSet<QChar>(map.cbegin(), map.cend()).size() * 2 > map.size())
                return true;
        }
    return false;
}

QString TestReportCups::waitForPdf(const QString &token)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        const QStringList found = QDir(m_outDir).entryList({QStringLiteral("*%1*.pdf").arg(token)}, QDir::Files);
        if (!found.isEmpty()) {
            const QString path = QDir(m_outDir).filePath(found.first());
            // cups-pdf may still be writing the file when it first shows (on a loaded machine for
            // seconds): it is complete once its text can be read.
            QTest::qWait(250);
            const QString text = pdfText(path);
            if (text.trimmed().isEmpty() && t.elapsed() < 60000)
                continue;
            QFile::remove(path);
            return text;
        }
        QTest::qWait(250);
    }
    return QStringLiteral("<no PDF in %1: %2>").arg(m_outDir, m_cups.errorLog());
}

void TestReportCups::queuesJoinThePrinterList()
{
    const QStringList names = Printers::names();
    QCOMPARE(names.first(), Printers::BuiltinPdfName);
    QVERIFY2(names.contains(m_queue), qPrintable(names.join(", ")));
    QVERIFY(Printers::indexOf(m_queue) > 0);
    QCOMPARE(Printers::indexOf(m_queue.toLower()), -1); // exact names only
    QVERIFY(!Printers::isBuiltinPdf(m_queue));
}

void TestReportCups::reportPrintsToTheNamedQueue()
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(12);
    Report::Builder b(QStringLiteral("fila"), QStringLiteral("Relacao ") + token);
    b.pageHeader(10).label(QStringLiteral("RELAÇÃO DE TESTE NA FILA"), {0, 0, 150, 6},
                           Report::Font{QStringLiteral("Arial"), 12, true});
    b.detail(5).field(QStringLiteral("Nome"), {0, 0, 80, 5});
    auto rows = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("Nome")});
    rows->addRow({QStringLiteral("Maria da Conceição")});
    Report::Run listing(b.layout());
    listing.setSource(rows);
    ScriptedDialogs script;
    QVERIFY(ReportOutput::printTo(listing, m_queue));
    QVERIFY2(script.shown.isEmpty(), qPrintable(script.texts().join('\n')));
    const QString text = waitForPdf(token);
    QVERIFY2(printedAs(text, QStringLiteral("RELAÇÃO DE TESTE NA FILA")), qPrintable(text));
    QVERIFY(printedAs(text, QStringLiteral("Maria da Conceição")));
    QVERIFY(!printedAs(text, QStringLiteral("Maria da Silva Xavier")));

    // Direct printing goes to the default queue, here the private scheduler's.
    QString out;
    QVERIFY2(PrivateCups::run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_queue}, &out), qPrintable(out));
    QCOMPARE(Printers::defaultPrinter(), m_queue);
    const QString second = QUuid::createUuid().toString(QUuid::Id128).left(12);
    b.layout().title = QStringLiteral("Contrato ") + second;
    Report::Run contract(b.layout());
    contract.setSource(rows);
    QVERIFY(ReportOutput::printToDefault(contract));
    QVERIFY(printedAs(waitForPdf(second), QStringLiteral("Maria da Conceição")));

    // A queue that is not installed is reported, nothing else happens.
    QVERIFY(!ReportOutput::printTo(listing, QStringLiteral("FilaQueNaoExiste")));
    QCOMPARE(script.last(), QStringLiteral("A impressora \"FilaQueNaoExiste\" não está instalada."));
}

void TestReportCups::textCanvasAndConvertedText()
{
    const QStringList label{QStringLiteral("Empregador: TAVOLIM LTDA"), QStringLiteral("CNPJ/CEI/CPF: 12.345.678/0001-90"),
                            QString(40, QLatin1Char('-'))};
    // The canvas kind paints the lines on an ordinary printer's page.
    QString error;
    const QString token = QStringLiteral("Etiquetas") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QVERIFY2(Report::TextPrinter::print(label, Report::TextPrinter::Kind::Canvas, m_queue, &error, token), qPrintable(error));
    const QString canvas = waitForPdf(token);
    QVERIFY2(printedAs(canvas, QStringLiteral("Empregador: TAVOLIM LTDA")), qPrintable(canvas));
    QVERIFY(printedAs(canvas, QStringLiteral("CNPJ/CEI/CPF: 12.345.678/0001-90")));
}

void TestReportCups::rawTextReachesTheQueueUnchanged()
{
    const QString out = m_cups.path(QStringLiteral("raw/saida.prn"));
    const QStringList label{QStringLiteral("Gozou férias relativas ao período de 2025"), QStringLiteral("de 02/01/2026 a 31/01/2026")};
    QString error;
    QVERIFY2(Report::TextPrinter::print(label, Report::TextPrinter::Kind::DotMatrix, m_rawQueue, &error), qPrintable(error));
    QElapsedTimer t;
    t.start();
    QByteArray bytes;
    while (t.elapsed() < 30000) {
        QFile f(out);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        if (!bytes.isEmpty())
            break;
        QTest::qWait(200);
    }
    QCOMPARE(bytes, QStringLiteral("Gozou férias relativas ao período de 2025\r\nde 02/01/2026 a 31/01/2026\r\n").toLatin1());

    QVERIFY(!Printers::printText(QStringLiteral("FilaQueNaoExiste"), QStringLiteral("x"), true, &error));
    QVERIFY(!error.isEmpty());
}

void TestReportCups::directPrintAsksKindAndPrinter()
{
    using namespace Report::TextPrinter;
    // The user sees the ordinary printers (the built-in PDF printer too), switches to a dot-matrix
    // printer (system queues only) and picks the raw queue.
    QStringList canvasList, dotMatrixList;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printer"));
        for (int i = 0; i < printers->count(); ++i)
            canvasList << printers->itemText(i);
        dialog->findChild<QRadioButton *>(QStringLiteral("dotMatrix"))->click();
        for (int i = 0; i < printers->count(); ++i)
            dotMatrixList << printers->itemText(i);
        printers->setCurrentIndex(printers->findText(m_rawQueue));
        dialog->accept();
    });
    Choice choice;
    QVERIFY(choose(choice));
    QVERIFY(canvasList.contains(Printers::BuiltinPdfName));
    QVERIFY(canvasList.contains(m_queue));
    QVERIFY(!dotMatrixList.contains(Printers::BuiltinPdfName));
    QVERIFY(dotMatrixList.contains(m_rawQueue));
    QCOMPARE(choice.kind, Kind::DotMatrix);
    QCOMPARE(choice.printer, m_rawQueue);

    // Cancelling keeps the earlier choice.
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!choose(choice));
    QCOMPARE(choice.printer, m_rawQueue);

    // Tests and batch runs answer without the window.
    setChooser([](Choice &c) {
        c.kind = Kind::Canvas;
        c.printer = QStringLiteral("Tavolim PDF");
        return true;
    });
    QVERIFY(choose(choice));
    setChooser({});
    QCOMPARE(choice.kind, Kind::Canvas);

    // Nothing to print sends nothing and is no error, whatever the printer.
    QString error;
    QVERIFY(print({}, Kind::DotMatrix, QStringLiteral("FilaQueNaoExiste"), &error));
    QVERIFY(error.isEmpty());
}

QTEST_MAIN(TestReportCups)
#include "tst_report_cups.moc"
