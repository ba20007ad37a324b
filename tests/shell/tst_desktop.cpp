/*
 * Checks the desktop helpers by their visible effects: the code and message that come from opening
 * a file, a second copy raising the first, Enter moving the focus, and Qt's own dialogs in
 * Portuguese. The file cases come from a data table and run against a new temporary folder, while
 * ScriptedDialogs collects the messages. The class has no fields; each test builds its own
 * objects.
 */
#include "platform/desktop/enter_navigation.h"
#include "platform/desktop/exec_file.h"
#include "platform/desktop/qt_translations.h"
#include "platform/desktop/single_instance.h"
#include "tests/support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Makes the type known to Qt's metatype system, since the data table carries its values in a
// column.
Q_DECLARE_METATYPE(Desktop::ExecFileTexts)

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void execFileMessages_data();
    void execFileMessages();
    void openerExitCodes();
    void secondCopyRaisesTheFirst();
    void enterLeavesCheckBoxesButNotMemos();
    void qtDialogsSpeakPortuguese();
};

// Code 2 stands for a missing file in a folder that exists, 3 for a missing folder:
// "pasta-que-nao-existe/a.pdf" lacks its parent, so it gives 3.
void TestDesktop::execFileMessages_data()
{
    using Desktop::ExecFileTexts;
    QTest::addColumn<QString>("path");
    QTest::addColumn<ExecFileTexts>("texts");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "arquivo-que-nao-existe.pdf" << ExecFileTexts::MainWindow << 2
                                  << "The specified file was not found.";
    QTest::newRow("missing folder") << "pasta-que-nao-existe/a.pdf" << ExecFileTexts::MainWindow << 3
                                    << "The specified path was not found.";
    QTest::newRow("empty") << "" << ExecFileTexts::MainWindow << 2 << "The specified file was not found.";
    // The loan-agreement editor tells the same failures in Portuguese; after "new" its file name is
    // a single blank.
    QTest::newRow("agreement, blank name") << " " << ExecFileTexts::LoanAgreement << 2
                                           << "O arquivo especificado não foi encontrado.";
    QTest::newRow("agreement, missing file") << "termo.rtf" << ExecFileTexts::LoanAgreement << 2
                                             << "O arquivo especificado não foi encontrado.";
    QTest::newRow("agreement, missing folder") << "pasta/termo.rtf" << ExecFileTexts::LoanAgreement << 3
                                               << "O caminho especificado não foi encontrado.";
}

void TestDesktop::execFileMessages()
{
    QFETCH(QString, path);
    QFETCH(Desktop::ExecFileTexts, texts);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    ScriptedDialogs script;
    // Blank paths go in untouched, because filePath("") would name the temporary folder itself,
    // which exists. The others are placed in that new folder, where no file can be present by
    // chance.
    QCOMPARE(Desktop::execFile(path.trimmed().isEmpty() ? path : dir.filePath(path), nullptr, texts), code);
    // The whole list is compared, so a second message would fail the test too.
    QCOMPARE(script.texts(), QStringList{message});
}

// Two steps are checked: codeForOpenerExit() turns the opener's exit status into a code, and
// execFileMessage() turns a code into text. Exit 3 becomes 31, the text about a missing
// association; exits 0 and 1 become 0, which has no text.
void TestDesktop::openerExitCodes()
{
    QCOMPARE(Desktop::execFileMessage(2), QString("The specified file was not found."));
    QCOMPARE(Desktop::execFileMessage(31), QString("There is no application associated with the given filename extension."));
    QCOMPARE(Desktop::execFileMessage(0), QString()); // a code outside the table shows nothing
    using Desktop::ExecFileTexts;
    QCOMPARE(Desktop::execFileMessage(5, ExecFileTexts::LoanAgreement),
             QString("Windows 95 somente: O sistema operacional negou acesso ao arquivo especificado ."));
    QCOMPARE(Desktop::execFileMessage(29, ExecFileTexts::LoanAgreement), QString("A transação DDE falhou"));
    QCOMPARE(Desktop::execFileMessage(31, ExecFileTexts::LoanAgreement),
             QString("Não há nenhum aplicativo associado à esta extensão."));
    QCOMPARE(Desktop::execFileMessage(12, ExecFileTexts::LoanAgreement), QString());
    QCOMPARE(Desktop::codeForOpenerExit(0), 0);
    QCOMPARE(Desktop::codeForOpenerExit(2), 2);
    QCOMPARE(Desktop::codeForOpenerExit(3), 31);
    QCOMPARE(Desktop::codeForOpenerExit(1), 0);
}

void TestDesktop::secondCopyRaisesTheFirst()
{
    // The process id keeps test runs at the same time from taking each other for the first copy.
    const QString name = QStringLiteral("tavolim-teste-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    QVERIFY(!first.otherRunning());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    {
        SingleInstance second(name);
        QVERIFY(second.otherRunning());
        second.raiseOther();
    }
    // wait() counts only a signal that arrives while it runs, so the request must come through the
    // event loop. The second copy is already destroyed here: its request has to outlive it.
    QVERIFY(raised.wait(3000));
}

void TestDesktop::enterLeavesCheckBoxesButNotMemos()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLineEdit(&window);
    auto *box = new QCheckBox(QStringLiteral("Importa cursos ao iniciar"), &window);
    auto *radio = new QRadioButton(QStringLiteral("Operador"), &window);
    auto *memo = new QPlainTextEdit(&window);
    for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(box), static_cast<QWidget *>(radio),
                       static_cast<QWidget *>(memo)})
        layout->addWidget(w);
    EnterNavigation::install(&window);
    window.show();
    // focusWidget() reports a widget only while its window is active.
    QApplication::setActiveWindow(&window);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), radio);
    // Enter must move on without ticking the box.
    QVERIFY(!box->isChecked());
    // Key_Enter is the keypad's key; it has to act like Key_Return.
    QTest::keyClick(radio, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
}

void TestDesktop::qtDialogsSpeakPortuguese()
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm"))
        QSKIP("Qt's translations are not installed (Debian package qt6-translations-l10n, see scripts/setup)");
    QVERIFY(QtTranslations::install());
    // Whatever the system's language: the test runs with the C locale.
    QFileDialog dialog(nullptr, QStringLiteral("Abrir"), QDir::tempPath());
    // A native dialog would have no Qt labels and buttons to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList captions;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        captions << button->text();
    // Whole captions are compared, mnemonic included, hence both "&Open" and "Open".
    for (const char *english : {"Look in:", "File name:", "Files of type:", "&Open", "Open", "Cancel"})
        QVERIFY2(!captions.contains(QLatin1String(english)), qPrintable(captions.join(" | ")));
    // An empty list would pass the loop above, so one Portuguese caption must be found as well.
    QVERIFY2(captions.contains("Cancelar"), qPrintable(captions.join(" | ")));
    dialog.close();
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
