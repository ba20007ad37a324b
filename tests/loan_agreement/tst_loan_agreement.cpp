/*
 * Drives the loan agreement window TForm65 with typed text and scripted dialogs, then checks the
 * text on screen, the path kept in titular.TermoEmprestimo and the files on disk. A test that
 * needs a stored agreement writes the file and inserts its path first, then opens the data module,
 * then shows the window, because the window starts from the stored path. Dialog answers are queued
 * in ScriptedDialogs before the click that raises the dialog. init() and cleanup() give the test
 * functions a fresh directory and database.
 */
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "platform/desktop/exec_file.h"
#include "platform/rtf/rtf.h"
#include "reports/loan_agreement/agreement_file.h"
#include "reports/loan_agreement/loan_agreement_window.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing file
// shows up as a failed comparison in the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper alone: a failed open is recorded, but the calling test goes on.
// The file is opened without QIODevice::Text, so "\r\n" and single high bytes reach the disk as
// given. Leaving the function closes the file, so the window reads complete content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reads the file back through Rtf::read into a fresh document, so a comparison covers words and
// paragraph breaks and ignores fonts and styles. Paragraphs are joined by "\n".
QString plainOfFile(const QString &path)
{
    QTextDocument document;
    Rtf::read(readAll(path), document);
    return document.toPlainText();
}

} // namespace

// QTest runs init() and cleanup() around each test function and each data row, so the two raw
// pointers are valid during a test and belong to this object.
class TestLoanAgreement : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveNames_data();
    void saveNames();
    void editSaveAndReopen();
    void keepsTheOpenedFilesSheet();
    void styleButtons();
    void newDocumentForgetsTheFile();
    void contentTheEditorCannotKeep();
    void unreadableAndPlainFiles();
    void closingWithUnsavedChanges();

private:
    // Asks the database directly and not the data module, so it shows what was really stored.
    // There is no WHERE clause: the tests insert at most one titular row.
    QString stored() const { return m_db->scalar("SELECT TermoEmprestimo FROM titular").toString(); }
    // Finds the editor by object name; findChild gives null if the window's widget is renamed, and
    // the tests use the result unchecked.
    QTextEdit *editor(TForm65 &w) const { return w.findChild<QTextEdit *>(QStringLiteral("RichEdit1")); }

    QTemporaryDir *m_dir = nullptr;
    TestDatabase *m_db = nullptr;
};

void TestLoanAgreement::init()
{
    resetContext();
    m_dir = new QTemporaryDir;
    m_db = new TestDatabase;
}

// The data module goes first, while the database it works on still exists. Deleting the
// QTemporaryDir removes the files the test wrote.
void TestLoanAgreement::cleanup()
{
    destroyDM();
    delete m_db;
    delete m_dir;
}

// The rows fit one rule: a name keeps its ending when the fourth character from the end is a dot,
// whatever the three after it are. "termo.docx" has "d" in that place and "a.b" is too short, so
// both gain ".rtf"; "x.r f" has the dot there and stays.
void TestLoanAgreement::saveNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "contrato" << "contrato.rtf";
    QTest::newRow("three letters") << "termo.txt" << "termo.txt";
    QTest::newRow("four letters") << "termo.docx" << "termo.docx.rtf";
    QTest::newRow("short") << "a.b" << "a.b.rtf";
    QTest::newRow("dot and three anything") << "x.r f" << "x.r f";
}

void TestLoanAgreement::saveNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QCOMPARE(AgreementFile::withExtension(chosen), saved);
}

void TestLoanAgreement::editSaveAndReopen()
{
    REQUIRE_DB(*m_db);
    const QString path = m_dir->filePath("termo.rtf");
    // \qc centres the title and the second \pard resets it, so the two paragraphs differ in
    // alignment and in weight.
    writeFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\pard\\qc\\b\\f0\\fs24 TERMO\\b0\\par\\pard Recebi o item.}");
    QVERIFY(m_db->exec(QString("INSERT INTO titular (Empresa, TermoEmprestimo) VALUES ('Matriz', '%1')").arg(path)));
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    // Declared outside the window's block so that the script outlives the window and can still
    // answer while it closes.
    ScriptedDialogs script;
    {
        TForm65 window;
        window.show();
        QCOMPARE(window.currentFileName(), path);
        QTextEdit *edit = editor(window);
        QCOMPARE(edit->toPlainText(), QString("TERMO\nRecebi o item."));
        // The mask drops the vertical flags, leaving the horizontal alignment to compare.
        QCOMPARE(edit->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Typed keys land at the cursor, so it is moved behind the loaded text first; otherwise
        // the sentence would not follow "item.".
        QTextCursor end = edit->textCursor();
        end.movePosition(QTextCursor::End);
        edit->setTextCursor(end);
        QTest::keyClicks(edit, " Devolvo em ordem.");
        // The first save asks where, starting at the stored file; the name rule gives ".rtf".
        script.chooseFile(m_dir->filePath("novo"));
        window.BtSaveClick();
        QCOMPARE(window.currentFileName(), m_dir->filePath("novo.rtf"));
        QCOMPARE(stored(), m_dir->filePath("novo.rtf"));
        // Later saves go to that file without asking.
        QTest::keyClicks(edit, "!");
        window.BtSaveClick();
        // One entry in the whole list proves that the second save raised no dialog.
        QCOMPARE(script.texts(), QStringList{"Salvar"});
        // Everything is saved by now, so the window closes without a question.
        window.close();
        QVERIFY(!window.isVisible());
    }
    QCOMPARE(plainOfFile(m_dir->filePath("novo.rtf")), QString("TERMO\nRecebi o item. Devolvo em ordem.!"));
    // The first save went to another name, so the opened file must keep its old text.
    QCOMPARE(plainOfFile(path), QString("TERMO\nRecebi o item."));
    // A second window has nothing but the stored path to go by, so finding the new text shows that
    // path and file belong together.
    TForm65 again;
    again.show();
    QCOMPARE(editor(again)->toPlainText(), QString("TERMO\nRecebi o item. Devolvo em ordem.!"));
}

void TestLoanAgreement::keepsTheOpenedFilesSheet()
{
    // A Letter sheet, spaced paragraphs and a bulleted list stay as the word processor wrote them.
    REQUIRE_DB(*m_db);
    const QString path = m_dir->filePath("carta.rtf");
    // Sizes are in twips, 1440 to the inch: 12240 x 15840 is 8.5 x 11 inches and \margl1440 a
    // one-inch left margin. The bullet is given both as \pntext, for readers without list support,
    // and as a \pn group.
    writeFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\paperw12240\\paperh15840\\margl1440"
                    "\\pard\\sb240\\sa120 TERMO\\par"
                    "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-360\\li720 Item\\par"
                    "\\pard Fim}");
    QVERIFY(m_db->exec(QString("INSERT INTO titular (Empresa, TermoEmprestimo) VALUES ('Matriz', '%1')").arg(path)));
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm65 window;
    window.show();
    QTextEdit *edit = editor(window);
    QTextCursor end = edit->textCursor();
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    QTest::keyClicks(edit, " do termo");
    script.chooseFile(m_dir->filePath("salvo"));
    window.BtSaveClick();
    QFile saved(m_dir->filePath("salvo.rtf"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains("\\paperw12240\\paperh15840\\margl1440"), bytes.constData());
    QVERIFY2(bytes.contains("\\sb240\\sa120"), bytes.constData());
    // The number after \pntext\f is left open, since the writer may number its fonts differently
    // from the opened file.
    QVERIFY2(bytes.contains("fcharset2 Symbol;}") && bytes.contains("{\\pntext\\f"), bytes.constData());
    // A new document is written for A4.
    script.no(); // nothing unsaved to keep
    window.BtNewClick();
    QTest::keyClicks(edit, "Novo");
    script.chooseFile(m_dir->filePath("novo"));
    window.BtSaveClick();
    QFile fresh(m_dir->filePath("novo.rtf"));
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    // Same window as before, so this also shows that the Letter size of the earlier document is
    // not carried over. 11906 twips are 210 mm.
    QVERIFY(fresh.readAll().contains("\\paperw11906\\paperh16838"));
}

void TestLoanAgreement::styleButtons()
{
    REQUIRE_DB(*m_db);
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm65 window;
    window.show();
    QTextEdit *edit = editor(window);
    QTest::keyClicks(edit, "abc");
    // The style buttons are tried on a selection, so the typed letters themselves change and not
    // just the format of the next key.
    edit->selectAll();
    // Fetched anew at each call, because a QTextCharFormat is a copy that does not follow later
    // changes.
    auto format = [edit] { return edit->textCursor().charFormat(); };
    // Only bold: pressing bold takes it off; bold with italic stays bold.
    window.BtBoldClick();
    QVERIFY(format().fontWeight() >= QFont::Bold);
    window.BtBoldClick();
    QVERIFY(format().fontWeight() < QFont::Bold);
    // Bold goes on, italic joins it, and the next press of bold must leave both: the button takes
    // bold off when bold stands alone.
    window.BtBoldClick();
    window.BtItalicClick();
    window.BtBoldClick();
    QVERIFY(format().fontWeight() >= QFont::Bold);
    QVERIFY(format().fontItalic());
    window.BtUnderlineClick();
    window.BtStrikeClick();
    QVERIFY(format().fontUnderline() && format().fontStrikeOut());
    window.BtBulletsClick();
    QVERIFY(edit->textCursor().currentList());
    window.BtBulletsClick();
    QVERIFY(!edit->textCursor().currentList());
    // A size that is no whole number is refused.
    auto *size = window.findChild<QComboBox *>(QStringLiteral("ComboSize"));
    size->setCurrentText("14");
    // setCurrentText does not emit textActivated, which Qt sends for a user's choice, so the test
    // emits it itself.
    emit size->textActivated("14");
    QCOMPARE(format().fontPointSize(), 14.0);
    emit size->textActivated("1x");
    QCOMPARE(format().fontPointSize(), 14.0);
    QCOMPARE(size->currentText(), QString("14"));
    auto *font = window.findChild<QComboBox *>(QStringLiteral("ComboFont"));
    emit font->textActivated("Times New Roman");
    QCOMPARE(format().fontFamilies().toStringList().value(0), QString("Times New Roman"));
    // Marks the text as saved, so the test ends with no pending change.
    edit->document()->setModified(false);
}

void TestLoanAgreement::newDocumentForgetsTheFile()
{
    REQUIRE_DB(*m_db);
    const QString path = m_dir->filePath("termo.rtf");
    writeFile(path, "{\\rtf1 Texto}");
    QVERIFY(m_db->exec(QString("INSERT INTO titular (Empresa, TermoEmprestimo) VALUES ('Matriz', '%1')").arg(path)));
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm65 window;
    window.show();
    // BtNewClick asks even though nothing was typed since loading; "No" lets it go on to the empty
    // document.
    script.no();
    window.BtNewClick();
    QCOMPARE(script.last(), QString("Deseja salvar as alterações no documento?"));
    QCOMPARE(editor(window)->toPlainText(), QString());
    // A single space, not an empty string, stands for "no file" here, while the database column
    // becomes empty.
    QCOMPARE(window.currentFileName(), QString(" "));
    QCOMPARE(stored(), QString());
    // Printing now has no file to hand over (or no printer to print it on).
    script.clear();
    window.ToolButton2Click();
    // Which message comes depends on whether the machine running the test has a printer.
    QVERIFY2(script.last() == "O arquivo especificado não foi encontrado." || script.last() == "Não há impressoras instaladas.",
             qPrintable(script.last()));
    // "Sim" saves and nothing else: the document stays.
    QTest::keyClicks(editor(window), "Outro");
    // Answers are used in the order the dialogs appear: first the question about saving, then the
    // file name.
    script.yes().chooseFile(m_dir->filePath("outro.txt"));
    window.BtNewClick();
    QCOMPARE(editor(window)->toPlainText(), QString("Outro"));
    QCOMPARE(stored(), m_dir->filePath("outro.txt"));
    // The content is RTF even though the chosen name ends in ".txt".
    QVERIFY(readAll(m_dir->filePath("outro.txt")).startsWith("{\\rtf1"));
}

void TestLoanAgreement::contentTheEditorCannotKeep()
{
    REQUIRE_DB(*m_db);
    const QString path = m_dir->filePath("com_figura.rtf");
    // \pict holds a picture, which the editor drops on loading; saving would therefore lose it
    // from the file.
    const QByteArray original = "{\\rtf1 Antes{\\pict\\pngblip 0102}\\par Depois}";
    writeFile(path, original);
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm65 window;
    window.show();
    script.chooseFile(path);
    window.BtOpenClick();
    QVERIFY2(script.last().contains("imagens"), qPrintable(script.last()));
    QCOMPARE(editor(window)->toPlainText(), QString("Antes\nDepois"));
    // Saving over it asks first; "Não" leaves the file as it was.
    script.clear();
    script.no();
    window.BtSaveClick();
    QVERIFY2(script.last().contains("Gravar por cima"), qPrintable(script.last()));
    QCOMPARE(readAll(path), original);
    // The same click with "Yes" writes over the file, and now just the text is left.
    script.yes();
    window.BtSaveClick();
    QCOMPARE(plainOfFile(path), QString("Antes\nDepois"));
}

void TestLoanAgreement::unreadableAndPlainFiles()
{
    REQUIRE_DB(*m_db);
    // The path is stored but the file is never created, so opening the window must report it and
    // start empty.
    QVERIFY(m_db->exec(QString("INSERT INTO titular (Empresa, TermoEmprestimo) VALUES ('Matriz', '%1')")
                           .arg(m_dir->filePath("sumiu.rtf"))));
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm65 window;
    window.show();
    QVERIFY2(script.last().startsWith("Não foi possível abrir o arquivo"), qPrintable(script.last()));
    QCOMPARE(editor(window)->toPlainText(), QString());
    const QString plain = m_dir->filePath("termo.txt");
    // There is no "{\rtf" at the start, so the bytes are taken as plain text. \xe9 is "é" in the
    // Windows Latin encoding and not valid UTF-8 by itself, and "\r\n" must become a single
    // paragraph break.
    writeFile(plain, "Declaro que recebi\r\no item em empr\xe9stimo.");
    script.chooseFile(plain);
    window.BtOpenClick();
    QCOMPARE(editor(window)->toPlainText(), QString("Declaro que recebi\no item em empréstimo."));
}

void TestLoanAgreement::closingWithUnsavedChanges()
{
    REQUIRE_DB(*m_db);
    createDM();
    QVERIFY(DM().abreTabelas().isEmpty());
    ScriptedDialogs script;
    TForm65 window;
    window.show();
    QTest::keyClicks(editor(window), "Texto novo");
    // Cancel must stop the close: the window stays visible with its text, which the second attempt
    // then saves.
    script.answer(Dialogs::Answer::Cancel);
    window.close();
    QVERIFY(window.isVisible());
    QCOMPARE(script.last(), QString("Deseja salvar as alterações no documento?"));
    script.yes().chooseFile(m_dir->filePath("salvo"));
    window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(plainOfFile(m_dir->filePath("salvo.rtf")), QString("Texto novo"));
}

// Creates the QApplication that widgets need. The .moc include below is required because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLoanAgreement)
#include "tst_loan_agreement.moc"
