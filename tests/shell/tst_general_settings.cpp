/*
 * Tests the general settings window, the PDF printer lookup and the about box, each with its own
 * database and program folder. init() redirects the program's folder and resets the shared
 * context; the window tests then create the data module, open the tables and drive the window.
 * Results are read back from the context, the database and the ini file. Rows a test needs are
 * inserted before the tables are opened.
 */
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/general_settings/about_box.h"
#include "core/general_settings/find_pdf_printer.h"
#include "core/general_settings/general_settings_window.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "platform/printing/printers.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestGeneralSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pdfPrinterLookup_data();
    void pdfPrinterLookup();
    void windowSavesFieldsAndLocatesThePrinter();
    void prefixChange();
    void skinChoice();
    void aboutShowsTheVersion();

private:
    // Plain pointers, because init() and cleanup() run around each test and each data row, and
    // cleanup() has to choose the order in which they go.
    QTemporaryDir *m_dir = nullptr;
    TestDatabase *m_db = nullptr;
};

void TestGeneralSettings::init()
{
    m_dir = new QTemporaryDir;
    // The override must precede the write below, so that the ini file lands in the temporary
    // folder.
    ProgramFolder::setOverride(m_dir->path());
    resetContext();
    m_db = new TestDatabase;
    IniFile::write(ProgramFolder::iniPath(), "Atualizado", "AcessaFTP", "não");
}

// Undoes init() backwards: the data module goes while its database still exists, and the override
// is lifted before the folder is deleted. Some tests do not call createDM(), so destroyDM() must
// also cope without a data module.
void TestGeneralSettings::cleanup()
{
    destroyDM();
    delete m_db;
    ProgramFolder::setOverride(QString());
    delete m_dir;
}

void TestGeneralSettings::pdfPrinterLookup_data()
{
    QTest::addColumn<QString>("insert"); // value of ImpressoraPDF; "-" no row; "null" NULL
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    // No row and a NULL both fall back to "PDFCreator", which counts as found. An empty string is
    // a value of its own: no fallback, and nothing is found.
    QTest::newRow("no head office") << "-" << "PDFCreator" << true;
    QTest::newRow("null") << "null" << "PDFCreator" << true;
    QTest::newRow("empty") << "" << "" << false;
    QTest::newRow("built-in") << "Tavolim PDF" << "Tavolim PDF" << true;
    QTest::newRow("letter case counts") << "tavolim pdf" << "tavolim pdf" << false;
    QTest::newRow("not installed") << "Impressora Que Nao Existe" << "Impressora Que Nao Existe" << false;
}

void TestGeneralSettings::pdfPrinterLookup()
{
    QFETCH(QString, insert);
    QFETCH(QString, name);
    QFETCH(bool, found);
    REQUIRE_DB(*m_db);
    // The column is left out of the insert, so it takes its default.
    if (insert == "null")
        QVERIFY(m_db->exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    else if (insert != "-")
        QVERIFY(m_db->exec(QString("INSERT INTO titular (Empresa, ImpressoraPDF) VALUES ('Matriz', '%1')").arg(insert)));
    WorkingContext &ctx = context();
    QCOMPARE(LocalizaImpressoraPDF(ctx), found);
    QCOMPARE(ctx.ImpressoraPDF, name);
    QCOMPARE(ctx.IndiceImpressoraPDF, found ? Printers::indexOf(name) : -1);
    // The comparison above would also pass if indexOf() gave -1 for a name reported as found.
    if (found)
        QVERIFY(ctx.IndiceImpressoraPDF >= 0);
}

void TestGeneralSettings::windowSavesFieldsAndLocatesThePrinter()
{
    REQUIRE_DB(*m_db);
    QVERIFY(m_db->exec("INSERT INTO titular (Empresa, ImpressoraPDF) VALUES ('Matriz', 'Tavolim PDF')"));
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    WorkingContext &ctx = context();
    // Starts from a printer that is found, so that the index of -1 at the end shows a real change.
    QVERIFY(LocalizaImpressoraPDF(ctx));
    ScriptedDialogs script;
    TForm42 window(ctx);
    window.show();
    // Every page's tab is in sight, with its whole caption (no scroll arrows hiding a page).
    QTabBar *tabs = window.pages()->tabBar();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < tabs->count(); ++i) {
        QVERIFY2(tabs->tabRect(i).right() <= tabs->width(), qPrintable(tabs->tabText(i)));
        // A tab no wider than its text would have its caption cut.
        QVERIFY2(tabs->tabRect(i).width() > tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)), qPrintable(tabs->tabText(i)));
    }
    auto *printer = qobject_cast<QLineEdit *>(window.campo("ImpressoraPDF"));
    QVERIFY(printer);
    QCOMPARE(printer->text(), QString("Tavolim PDF"));
    // Selected first, so that the typing replaces the stored name instead of adding to it.
    printer->selectAll();
    QTest::keyClicks(printer, "Nao Instalada");
    auto *legend = qobject_cast<QLineEdit *>(window.campo("doutro05"));
    QTest::keyClicks(legend, "Farm");
    // keyClicks() works with ASCII keys, so the accented letter is sent as an event carrying its
    // own text: "Farm", "á" and "cia" make "Farmácia".
    QTest::sendKeyEvent(QTest::Click, legend, Qt::Key_unknown, QStringLiteral("á"), Qt::NoModifier);
    QTest::keyClicks(legend, "cia");
    auto *recibo = qobject_cast<QPlainTextEdit *>(window.campo("TextoRecibo"));
    recibo->setFocus();
    QTest::keyClicks(recibo, "Recebi a quantia");
    QTest::keyClick(recibo, Qt::Key_Return);
    QTest::keyClicks(recibo, "acima.");
    window.Fecha();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join("|")));
    QCOMPARE(m_db->scalar("SELECT ImpressoraPDF FROM titular").toString(), QString("Nao Instalada"));
    QCOMPARE(m_db->scalar("SELECT doutro05 FROM titular").toString(), QString("Farmácia"));
    QCOMPARE(m_db->scalar("SELECT TextoRecibo FROM titular").toString(), QString("Recebi a quantia\nacima."));
    // The changed printer takes effect at once.
    QCOMPARE(ctx.ImpressoraPDF, QString("Nao Instalada"));
    // The test does not call the lookup again: closing the window must have refreshed both the
    // name and the index.
    QCOMPARE(ctx.IndiceImpressoraPDF, -1);
}

void TestGeneralSettings::prefixChange()
{
    REQUIRE_DB(*m_db);
    // The length is chosen around the limit of 140: "C:\Docs\" and 128 letters make 136, which
    // fits, but "D:\Arquivo\Docs\" and 128 make 144. Row 4 is therefore the one path left
    // unchanged and reported.
    const QString longName = QString(128, 'x');
    // Backslashes are doubled once for C++ and once for SQL. Row 1 matches the origin in another
    // letter case, row 2 already lies under the destination, and row 3 matches neither.
    QVERIFY(m_db->exec(QString("INSERT INTO bancoimagens (Numero, Caminho) VALUES (1, 'c:\\\\docs\\\\a.jpg'),"
                               "(2, 'D:\\\\ARQUIVO\\\\Docs\\\\b.jpg'), (3, 'E:\\\\x.jpg'), (4, 'C:\\\\Docs\\\\%1')")
                           .arg(longName)));
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm42 window(context());
    window.SpeedButton7Click();
    QCOMPARE(script.last(), QString("Campo origem não pode ser nulo!"));
    // The blanks around the path must not prevent the match.
    window.deEdit()->setText(" C:\\Docs ");
    window.SpeedButton7Click();
    QCOMPARE(script.last(), QString("Campo destino não pode ser nulo!"));
    window.paraEdit()->setText("D:\\Arquivo\\Docs");
    script.no();
    window.SpeedButton7Click();
    // Answering no leaves the paths as they were.
    QCOMPARE(m_db->scalar("SELECT Caminho FROM bancoimagens WHERE Numero = 1").toString(), QString("c:\\docs\\a.jpg"));
    script.yes();
    window.SpeedButton7Click();
    // The question comes before the report, so it is second from the end.
    QCOMPARE(script.texts().at(script.texts().size() - 2), QString("Deseja realmente trocar ? "));
    QCOMPARE(script.last(), QString("1 caminho(s) não alterado(s): ficariam com mais de 140 caracteres."));
    // Only the prefix is replaced: "c:\docs" becomes the destination as typed, and "\a.jpg" stays.
    QCOMPARE(m_db->scalar("SELECT Caminho FROM bancoimagens WHERE Numero = 1").toString(), QString("D:\\Arquivo\\Docs\\a.jpg"));
    QCOMPARE(m_db->scalar("SELECT Caminho FROM bancoimagens WHERE Numero = 2").toString(), QString("D:\\ARQUIVO\\Docs\\b.jpg"));
    QCOMPARE(m_db->scalar("SELECT Caminho FROM bancoimagens WHERE Numero = 3").toString(), QString("E:\\x.jpg"));
    QCOMPARE(m_db->scalar("SELECT Caminho FROM bancoimagens WHERE Numero = 4").toString(), "C:\\Docs\\" + longName);
}

void TestGeneralSettings::skinChoice()
{
    REQUIRE_DB(*m_db);
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    WorkingContext &ctx = context();
    ScriptedDialogs script;
    // No skin chosen: no path to a file that is not there.
    {
        ctx.NomeSkin.clear();
        TForm42 none(ctx);
        none.show();
        QVERIFY2(none.skinEdit()->text().isEmpty(), qPrintable(none.skinEdit()->text()));
        none.Fecha();
    }
    ctx.NomeSkin = "Azul";
    TForm42 window(ctx);
    window.show();
    // The context holds the bare name; the window shows it with folder and extension.
    QCOMPARE(window.skinEdit()->text(), ProgramFolder::skinsFolder() + "Azul.qss");
    script.chooseFile("/outra/pasta/Verde.qss");
    window.sBitBtn1Click();
    // Folder and extension are dropped: "/outra/pasta/Verde.qss" is kept as "Verde", in the
    // context and in the ini file.
    QCOMPARE(ctx.NomeSkin, QString("Verde"));
    QCOMPARE(IniFile::read(ProgramFolder::iniPath(), "Skin", "Skin"), QString("Verde"));
    // Cancelling before any file was picked stores an empty name.
    TForm42 again(ctx);
    // No file is scripted this time, so the dialog ends as cancelled and "Verde" is lost from the
    // context.
    again.sBitBtn1Click();
    QCOMPARE(ctx.NomeSkin, QString());
}

void TestGeneralSettings::aboutShowsTheVersion()
{
    TAboutBox about;
    about.show();
    QCOMPARE(about.Version->text(), QString("Versão: ")); // no program file in this folder
}

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestGeneralSettings)
#include "tst_general_settings.moc"
