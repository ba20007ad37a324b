/*
 * Drives the record's digital documents tab with SANE's test scanner and temporary folders in
 * place of real ones. A scan goes from the tab's obter() through the scanning window to a file in
 * the employee's folder, and its path is then recorded in bancoimagens. The folder comes from the
 * employee's row or, when that has none, from the clerk. The tests check both ends, the files on
 * disk and the rows stored. Callbacks for the window and answers for the dialogs must be set up
 * before the call that opens them.
 */
#include "employees/record/employee_record.h"
#include "employees/record/tabs/tab_doc_digitais.h"
#include "employees/scanning/scan_window.h"
#include "platform/dataset/dataset.h"
#include "tests/employees/record_fixture.h"
#include "tests/support/sane_test_backend.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGroupBox>
#include <QTest>
#include <QToolButton>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Without a folder the column is stored as NULL, the state in which the tab has to ask for one;
// otherwise the path goes in as a quoted literal.
bool seed(RecordFixture &f, const QString &folder = QString())
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')")
        && f.sql(QStringLiteral("INSERT INTO registro (numero, Empresa, funcionario, PastaDocumentos) VALUES "
                                "('00000005', 'Alfa', 'ANA', %1)")
                     .arg(folder.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + folder + QLatin1Char('\'')));
}

// The scanning window, once shown, takes a page and saves it.
void scanWhenShown()
{
    // Only arranges what happens later: obter() opens the window, and this then works it from
    // inside that call. It is called again before each scan.
    whenShown<TForm124>([](TForm124 *w) {
        w->obterImagem();
        w->salvar();
    });
}

// A file that cannot be opened gives an empty array, which never equals a real digest, as those
// have 32 bytes.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Stored paths are compared as exact text, so expected ones need the platform's separators too.
QString native(const QDir &dir, const QString &name)
{
    return QDir::toNativeSeparators(dir.filePath(name));
}

} // namespace

class TestDocDigitais : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scansRecordedBesideEachOther();
    void noFolderAsksForOne();
    void folderFilesListedAndEdited();
    void aLongFolderWidensNothing();

private:
    // One for the whole run: SANE reads where its configuration is only once.
    QTemporaryDir m_sane;
};

void TestDocDigitais::initTestCase()
{
    // Qt Test runs this once, before the other tests, so the variable is in place before a scan
    // first starts SANE.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_sane.path()));
    saneTestBackend(m_sane);
}

void TestDocDigitais::scansRecordedBesideEachOther()
{
    // Declared before the fixture and so destroyed after it: the folder is there for as long as
    // the record is.
    QTemporaryDir docs;
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f, docs.path()));
    EmployeeRecordArea &a = f.open();
    DigitalDocumentsTab *tab = a.docDigitais;
    // The tab is not shown by this test, so it is attached to its data by hand.
    tab->attach();

    scanWhenShown();
    QVERIFY(tab->obter());
    QCOMPARE(f.script.texts(), QStringList{});
    const QString first = native(QDir(docs.path()), "Doc_00000005.jpg");
    QCOMPARE(f.scalar("SELECT Caminho FROM bancoimagens WHERE Matricula = '00000005' AND Empresa = 'Alfa'").toString(), first);
    // The format is empty when the file cannot be read as an image, so this shows that a real JPEG
    // was written, not just a file with that name.
    QImageReader reader(first);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // Kept to prove, after the second scan, that the first file was not overwritten.
    const QByteArray before = digest(first);

    // "Nova", a description, "Obter": the new entry takes the second scan, beside the first.
    tab->button("Nova")->click();
    QTest::keyClicks(tab->editor("Descricao"), "RG");
    scanWhenShown();
    QVERIFY(tab->obter());
    QCOMPARE(f.script.texts(), QStringList{});
    // The first scan made its own entry without "Nova", and "Nova" added the other. The second
    // scan filled that one instead of adding a third.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM bancoimagens").toInt(), 2);
    // Doc_00000005.jpg is taken by the first scan, so the next free name gets the suffix _2.
    QCOMPARE(f.scalar("SELECT Caminho FROM bancoimagens WHERE Descricao = 'RG'").toString(),
             native(QDir(docs.path()), "Doc_00000005_2.jpg"));
    QCOMPARE(digest(first), before);
    QCOMPARE(tab->grid()->model()->rowCount(), 2);
}

void TestDocDigitais::noFolderAsksForOne()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    DigitalDocumentsTab *tab = a.docDigitais;

    // The clerk does not say where: nothing is scanned, nothing recorded.
    f.script.chooseFile(QString());
    QVERIFY(!tab->obter());
    QCOMPARE(f.script.texts().first(), QStringLiteral("Informe a pasta de documentos do empregado."));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM bancoimagens").toInt(), 0);

    // A folder not there yet is created after asking, kept as the employee's, and the scan goes there.
    QTemporaryDir root;
    // Neither "docs" nor "ana" exists under the root, so both levels have to be created.
    const QString folder = QDir::toNativeSeparators(root.filePath("docs/ana"));
    f.script.clear();
    // Two answers for two dialogs: the folder chosen, then "Sim" to creating it.
    f.script.chooseFile(folder).yes();
    scanWhenShown();
    QVERIFY(tab->obter());
    QVERIFY(f.script.texts().contains(QStringLiteral("A pasta \"%1\" não existe. Deseja criá-la?").arg(folder)));
    QCOMPARE(f.scalar("SELECT PastaDocumentos FROM registro").toString(), folder);
    QCOMPARE(f.scalar("SELECT Caminho FROM bancoimagens").toString(), native(QDir(folder), "Doc_00000005.jpg"));
    QVERIFY(QFile::exists(native(QDir(folder), "Doc_00000005.jpg")));
}

void TestDocDigitais::folderFilesListedAndEdited()
{
    QTemporaryDir docs;
    const QDir dir(docs.path());
    for (int i = 0; i < 3000; ++i) {
        // The number is padded to four digits, 7 giving f0007.txt, so that name order is also
        // number order and row 1 of the list is f0001.txt. The file is left empty and closed when
        // `file` goes out of scope.
        QFile file(dir.filePath(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f, docs.path()));
    QVERIFY(f.sql(QStringLiteral("INSERT INTO bancoimagens (Matricula, Empresa, Descricao, Caminho) VALUES "
                                 "('00000005', 'Alfa', 'CONTRATO', '%1')")
                      .arg(native(dir, "f0001.txt"))));
    EmployeeRecordArea &a = f.open();
    DigitalDocumentsTab *tab = a.docDigitais;
    tab->mostraArquivos();
    QCOMPARE(tab->arquivos->count(), 3000);
    QCOMPARE(tab->rotuloPasta->text(), QStringLiteral("Pasta: ") + docs.path());

    // A file already listed: its entry is edited, not a second one added.
    tab->arquivos->setCurrentRow(1);
    QVERIFY(!tab->insereButton->isEnabled());
    QVERIFY(tab->descricaoArquivo->isEnabled());
    QCOMPARE(tab->descricaoArquivo->text(), QStringLiteral("CONTRATO"));
    tab->descricaoArquivo->setText("CONTRATO ASSINADO");
    // setText() does not emit editingFinished as leaving the field would, and that signal is what
    // stores the description.
    emit tab->descricaoArquivo->editingFinished();
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM bancoimagens").toInt(), 1);
    QCOMPARE(f.scalar("SELECT Descricao FROM bancoimagens").toString(), QStringLiteral("CONTRATO ASSINADO"));

    // Another file: "Insere", and an empty description is recorded as "N/D".
    tab->arquivos->setCurrentRow(2);
    QVERIFY(tab->insereButton->isEnabled());
    tab->insereButton->click();
    emit tab->descricaoArquivo->editingFinished();
    QCOMPARE(f.script.texts(), QStringList{});
    QCOMPARE(f.scalar(QStringLiteral("SELECT Descricao FROM bancoimagens WHERE Caminho = '%1'").arg(native(dir, "f0002.txt")))
                 .toString(),
             QStringLiteral("N/D"));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM bancoimagens").toInt(), 2);
}


void TestDocDigitais::aLongFolderWidensNothing()
{
    // The folder above the files as long as the column holds: it is shown whole, and the panel
    // (with it the record) keeps the width it had with a short one.
    QTemporaryDir docs;
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f, docs.path()));
    EmployeeRecordArea &a = f.open();
    DigitalDocumentsTab *tab = a.docDigitais;
    auto *showFiles = tab->findChild<QToolButton *>(QStringLiteral("SpeedButton14"));
    QVERIFY(showFiles);
    QTest::mouseClick(showFiles, Qt::LeftButton);
    // isVisibleTo() asks whether the panel would show if the tab did, so it holds even with the
    // tab itself off screen.
    QVERIFY(tab->painelArquivos->isVisibleTo(tab));
    // Measured while the short folder is shown, as the width to compare with at the end.
    const int width = tab->painelArquivos->minimumSizeHint().width();
    // The 1 taken off is for the separator filePath() adds. With a base path of 20 characters and
    // a limit of 100, say, the name is padded with X to 79, and 20 + 1 + 79 is exactly 100.
    // leftJustified() pads but does not cut, so the length is checked next.
    const QString longFolder = QDir(docs.path()).filePath(
        QStringLiteral("Documentos de Jose da Conceicao ").leftJustified(DigitalDocumentsTab::FolderLength - docs.path().size() - 1, QLatin1Char('X')));
    QCOMPARE(longFolder.size(), DigitalDocumentsTab::FolderLength);
    // Typed as the clerk types it.
    QTest::mouseClick(tab->pasta, Qt::LeftButton);
    // Selects the old folder so that the typed one replaces it instead of being added to it.
    QTest::keyClick(tab->pasta, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tab->pasta, longFolder);
    // After this second click the typed folder must be stored whole and shown whole in the label,
    // with the panel's minimum width unchanged.
    QTest::mouseClick(showFiles, Qt::LeftButton);
    QCOMPARE(f.scalar("SELECT PastaDocumentos FROM registro").toString(), longFolder);
    QCOMPARE(tab->rotuloPasta->text(), QStringLiteral("Pasta: ") + longFolder);
    QCOMPARE(tab->painelArquivos->minimumSizeHint().width(), width);
}
QTEST_MAIN(TestDocDigitais)
#include "tst_doc_digitais.moc"
