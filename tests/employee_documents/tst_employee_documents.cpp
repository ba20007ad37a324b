/*
 * Checks the employee documents from the database row to the printed page: most tests seed a test
 * database, choose an employee, drive a document window and compare the text read back from the
 * PDF it made. The windows take the employee from the process-wide context, so the number and
 * company are set there before a window is located or shown. Documents that ask something block on
 * a dialog, so its answer is scripted before printing starts. The tests of the record card's back
 * go around windows and database: they fill the layout by hand and inspect the positions,
 * alignments and texts of the built pages.
 */
#include "tests/vouchers/vouchers_fixture.h"

#include "reports/employee_documents/employee_reports.h"
#include "reports/employee_documents/forms.h"
#include "reports/employee_documents/memos_window.h"
#include "reports/employee_documents/print_menu.h"
#include "reports/employee_documents/record_card.h"
#include "reports/employee_documents/record_card_window.h"
#include "reports/employee_documents/sender_window.h"

#include "core/commands/command_registry.h"
#include "platform/report/pages/page_check.h"
#include "tests/support/scripted_dialogs.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

// The employee documents read a few more columns of the voucher fixture's employees.
bool seedDocuments(TestDatabase &db)
{
    // The chain stops at the first statement that fails, and the updates need the rows
    // seedVouchers has inserted. Several values are there to be tested: the street is padded with
    // blanks to show trimming, pis is NULL so that the PIS document is allowed, and the second
    // child has ANA's number but another company, so a query by number alone would print him too.
    return seedVouchers(db)
        && db.exec("UPDATE empresas SET CidadeEmpresa = 'Curitiba', Telefone = '41 3333-0000' WHERE NomeEmpresa = 'Filial 01 Serviços Ltda'")
        && db.exec("UPDATE registro SET CartTrabalho = '123456', SerieTrabalho = '0012', pis = NULL, endereco = '  Rua Um ', "
                   "numcasa = 12, Complemento = 'fundos', mae = 'MARIA', nacionalidade = 'Brasileira', "
                   "HD2 = '08:00', ID2 = '12:00', IA2 = '13:00', HA2 = '17:00' WHERE funcionario = 'ANA'")
        && db.exec("INSERT INTO salariofamilia (Numero, Empresa, Filho, DtNascimento, Cartorio) VALUES "
                   "('00000001', 'Filial 01 Serviços Ltda', 'LUCAS', '2015-05-02', 'Cartório Central'), "
                   "('00000001', 'Padaria Pão Dourado Ltda', 'OUTRO', '2016-01-01', 'X')");
}

// Selects a choice, runs it to PDF and returns the text with one squeezed line per row. An empty
// result means that the run was refused or that it opened no document, which is how tests check a
// refusal.
QString printed(TForm3 &w, OutputCase &out, int choice)
{
    // The count is taken before the run because out keeps the documents of earlier runs. Without
    // it, a run that opened nothing would return the previous document's text.
    const int before = int(out.opened.size());
    w.RadioGroup1->button(choice)->setChecked(true);
    if (!w.run(OutputKind::Pdf) || out.opened.size() == before)
        return QString();
    return squeezedLines(pdfText(out.opened.last())).join('\n');
}

// Call this before locate() or show(), since the windows look for the employee the context names.
// The company goes through fromUtf8 because its name has accented letters, while the number is
// plain digits.
void useEmployee(const char *numero, const char *empresa)
{
    context().MatriculaAtual = QLatin1String(numero);
    context().EmpresaAtual = QString::fromUtf8(empresa);
}

} // namespace

// Qt Test runs each private slot as a test of its own. The slots that need data create and seed
// their own database, so a change one of them makes to ANA's row doesn't reach the next.
class TestEmployeeDocuments : public QObject {
    Q_OBJECT
private slots:
    void pdfEnabling();
    void recordCardBackAlignsItsColumns();
    void recordCardBackPrintsLongTextsWhole();
    void recordCardBackListsRepeatTheirCaptionsOnTheNextPage();
    void texts();
    void workCardReceipt();
    void registrationForm();
    void pisDocument();
    void notFound();
    void forms();
    void memos();
    void admissionForm();
    void recordCard();
};

// Goes through the thirteen choices and checks that "Gera PDF" follows the selected one. The
// openers are registered as empty functions before the window is built, so no real window opens
// under those ids.
void TestEmployeeDocuments::pdfEnabling()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    OutputCase out;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    for (const char *id : {"TForm15", "TForm11", "TForm43", "TForm49", "TForm73"})
        Commands::registerOpener(QLatin1String(id), [](QWidget *) {});
    TForm3 w;
    QVERIFY(w.locate());
    w.show();
    QCOMPARE(w.DBText2->text(), QStringLiteral("ANA"));
    QCOMPARE(w.RadioGroup1->checkedId(), 0);
    // The choices that can go to PDF. The loop below visits 0 to 12, so it expects the button off
    // for the four left out: 0, 6, 8 and 9.
    const QList<int> pdf = {1, 2, 3, 4, 5, 7, 10, 11, 12};
    for (int choice : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        w.RadioGroup1->button(choice)->setChecked(true);
        QVERIFY2(w.RadioGroup1->button(choice)->isEnabled(), qPrintable(QString::number(choice)));
        QCOMPARE(w.sButton3->isEnabled(), pdf.contains(choice));
    }
    QCOMPARE(w.RadioGroup1->button(6)->text(), QStringLiteral("Ficha de registro de empregado"));

    // Choice 12 opens the voucher receipt window from either button.
    int opened = 0;
    // Registering the id again puts a counting opener in place of the empty one. One click on each
    // of the two buttons must bring the counter to 2.
    Commands::registerOpener(QStringLiteral("TForm73"), [&](QWidget *) { ++opened; });
    w.RadioGroup1->button(12)->setChecked(true);
    w.sButton3->click();
    w.sButton1->click();
    QCOMPARE(opened, 2);

    // Without a PDF printer, "Gera PDF" stays off whatever the choice.
    context().ImpressoraPDF = QStringLiteral("Nenhuma impressora assim");
    // Name and index are both changed, so neither leads to a printer. The window is already open,
    // so it must notice this when the choice changes; 12 is still checked from above and the loop
    // starts at 1, which makes every setChecked a real change.
    context().IndiceImpressoraPDF = -1;
    for (int choice : pdf) {
        w.RadioGroup1->button(choice)->setChecked(true);
        QVERIFY(!w.sButton3->isEnabled());
    }
    // The registry outlives this test, and the TForm73 opener holds a reference to the local
    // counter, so the openers have to go before the function returns.
    for (const char *id : {"TForm15", "TForm11", "TForm43", "TForm49", "TForm73"})
        Commands::unregisterOpener(QLatin1String(id));
}

// Covers the small text rules directly, without window or database.
void TestEmployeeDocuments::texts()
{
    // The day has no leading zero here, unlike registrationDateLine, which writes "05".
    QCOMPARE(EmployeeDocuments::issueDateText(QDate(2024, 3, 7)), QStringLiteral("7 de março de 2024"));
    // Both genders and both cases of the first letter count as Brazilian. An empty nationality
    // doesn't, so the foreigner block is shown for it.
    QVERIFY(!EmployeeDocuments::showsForeignerBlock(QStringLiteral("Brasileira")));
    QVERIFY(!EmployeeDocuments::showsForeignerBlock(QStringLiteral("brasileiro")));
    QVERIFY(EmployeeDocuments::showsForeignerBlock(QStringLiteral("Portuguesa")));
    QVERIFY(EmployeeDocuments::showsForeignerBlock(QString()));
    QVERIFY(!EmployeeDocuments::hasPis(QString()));
    QVERIFY(!EmployeeDocuments::hasPis(QStringLiteral("   ")));
    // A number box left blank keeps its dots and dash. Such a value has no digits and must count
    // as no PIS, just like an empty or blank one.
    QVERIFY(!EmployeeDocuments::hasPis(QStringLiteral("   .     .  -")));
    QVERIFY(EmployeeDocuments::hasPis(QStringLiteral("120.12345.67-8")));
    // The street is trimmed, then come a comma, the number, a blank and the complement. A null
    // number is written as 0, and an empty complement still leaves the blank before it, hence the
    // trailing space in the second case.
    QCOMPARE(EmployeeDocuments::dctAddress(QStringLiteral(" Rua Um "), 12, QStringLiteral("fundos")),
             QStringLiteral("Rua Um, 12 fundos"));
    QCOMPARE(EmployeeDocuments::dctAddress(QStringLiteral("Rua Um"), QVariant(), QString()), QStringLiteral("Rua Um, 0 "));
}

// Choice 7 asks for a date before it prints. Each answer is queued ahead of the run because the
// input box appears in the middle of it.
void TestEmployeeDocuments::workCardReceipt()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    OutputCase out;
    ScriptedDialogs dialogs;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    TForm3 w;
    QVERIFY(w.locate());
    // 31 February has the right shape but doesn't exist, so it must be refused with a message and
    // no document.
    dialogs.typeInput(QStringLiteral("31/02/2024"));
    QVERIFY(printed(w, out, 7).isEmpty());
    QCOMPARE(dialogs.last(), QStringLiteral("Data não é válida"));

    // The input is read day first: 07/03 has to come out as 7 March, not 3 July.
    dialogs.typeInput(QStringLiteral("07/03/2024"));
    const QString text = printed(w, out, 7);
    QVERIFY2(text.contains(QStringLiteral("7 de março de 2024")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Curitiba")));
    QVERIFY(text.contains(QStringLiteral("Carteira de Trabalho 123456")));
    QVERIFY(text.contains(QStringLiteral("0012")));
    QVERIFY(text.contains(QStringLiteral("Funcionário ANA")));
    QVERIFY(text.contains(QStringLiteral("Recibo de Entrega e Devolução de")));

    // A cancelled box prints today's date (the clock's 15/04/2024).
    dialogs.typeInput(QString());
    QVERIFY(printed(w, out, 7).contains(QStringLiteral("15 de abril de 2024")));
}

// Prints the registration form once per nationality and checks that the foreigner block follows
// showsForeignerBlock, while the rest of the form stays the same.
void TestEmployeeDocuments::registrationForm()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    OutputCase out;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    // Admitted here, the employee's own CBO column is empty: the form prints his function's.
    QVERIFY(db.exec("INSERT INTO funcao (Funcao, CBO) VALUES ('Padeiro Confeiteiro', '848305')"));
    QVERIFY(db.exec("UPDATE registro SET cargo = 'Padeiro Confeiteiro', CBO = NULL WHERE funcionario = 'ANA'"));
    // The empty nationality is the edge case: it prints the block just as a foreign one does.
    for (const auto &[nationality, shown] : {std::pair{"Brasileira", false}, std::pair{"Portuguesa", true}, std::pair{"", true}}) {
        QVERIFY(db.exec(QStringLiteral("UPDATE registro SET nacionalidade = '%1' WHERE funcionario = 'ANA'")
                            .arg(QLatin1String(nationality))));
        // A new window in each round locates the employee again and so works on the row just
        // updated.
        TForm3 w;
        QVERIFY(w.locate());
        const QString text = printed(w, out, 10);
        QVERIFY2(text.contains(QStringLiteral("Ficha de Cadastro de Empregado")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("Nacionalidade:")), shown);
        // The employee of this company, with his own children only.
        QVERIFY(text.contains(QStringLiteral("Nome: ANA")));
        QVERIFY2(text.contains(QStringLiteral("CBO: 848305")), qPrintable(text));
        // The birth date is stored as 2015-05-02 and printed day first. OUTRO, the child entered
        // under the same number in the other company, must stay out.
        QVERIFY(text.contains(QStringLiteral("LUCAS 02/05/2015 Cartório Central")));
        QVERIFY(!text.contains(QStringLiteral("OUTRO")));
        QVERIFY(text.contains(QStringLiteral("Segunda-feira - das 08:00 às 12:00 e das 13:00 às 17:00")));
        // The seeded hours give 4 in the morning and 4 in the afternoon of a single weekday, so
        // the week adds up to 8 h 0 min. The blank before "h" is optional in the pattern, so both
        // spacings in the extracted text match.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Carga horária semanal: 8 ?h 0 minutos"))));
    }
}

// The PIS application is only for employees without a number: the three empty forms of the column
// print, a real number is refused with a message.
void TestEmployeeDocuments::pisDocument()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    OutputCase out;
    ScriptedDialogs dialogs;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    // The first members are SQL literals with their own quotes, so that NULL can be written as a
    // true null next to the empty string and the blank mask.
    for (const auto &[pis, refused] : {std::pair{"NULL", false}, std::pair{"''", false}, std::pair{"'   .     .  -'", false},
                                       std::pair{"'120.12345.67-8'", true}}) {
        QVERIFY(db.exec(QStringLiteral("UPDATE registro SET pis = %1 WHERE funcionario = 'ANA'").arg(QLatin1String(pis))));
        // Drops the messages of the round before, so last() can only return one from this round.
        dialogs.clear();
        TForm3 w;
        QVERIFY(w.locate());
        const QString text = printed(w, out, 11);
        if (refused) {
            QVERIFY(text.isEmpty());
            QCOMPARE(dialogs.last(), QStringLiteral("Empregado possui PIS cadastrado. Verifique..."));
            continue;
        }
        QVERIFY2(text.contains(QStringLiteral("1ª via - Agência")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("2ª via - Empregador")));
        // The document holds two copies, one for the agency and one for the employer, so address,
        // CNPJ and mother's name must each appear exactly twice. The address also shows the padded
        // street trimmed.
        QCOMPARE(text.count(QStringLiteral("Rua Um, 12 fundos")), 2);
        QCOMPARE(text.count(QStringLiteral("11.111.111/0001-11")), 2);
        QCOMPARE(text.count(QStringLiteral("MARIA")), 2);
    }
}

// Tells two failures apart by their messages: no employees at all, and employees present but none
// with the wanted number and company.
void TestEmployeeDocuments::notFound()
{
    TestDatabase db;
    REQUIRE_DB(db);
    ScriptedDialogs dialogs;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    {
        // The inner block destroys this window before the tables are seeded, so the second case
        // starts from a fresh one.
        TForm3 w;
        QVERIFY(!w.locate());
        QCOMPARE(dialogs.last(), QStringLiteral("Nenhum registro cadastrado"));
    }
    QVERIFY(seedDocuments(db));
    useEmployee("00000009", "Filial 01 Serviços Ltda");
    TForm3 w;
    QVERIFY(!w.locate());
    // The message has two blanks after "Não", and QCOMPARE wants the exact text.
    QCOMPARE(dialogs.last(), QStringLiteral("Não  foi possível localizar registro"));
}

void TestEmployeeDocuments::forms()
{
    // The fee is 2% of the salary, with two decimals and a decimal point: 1234.50 * 0.02 = 24.69,
    // and 1500 * 0.02 = 30.00.
    QCOMPARE(EmployeeDocuments::unionFee(1234.50), QStringLiteral("R$ 24.69"));
    QCOMPARE(EmployeeDocuments::unionFee(1500), QStringLiteral("R$ 30.00"));
    QCOMPARE(EmployeeDocuments::unionFee(0), QStringLiteral("R$ 0.00"));

    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    // This salary must reach the union form below as the same R$ 24.69, and the job title is what
    // the document receipt prints as the intended post.
    QVERIFY(db.exec("UPDATE registro SET salario = 1234.50, cargo = 'Pedreira' WHERE funcionario = 'ANA'"));
    OutputCase out;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    TForm3 w;
    QVERIFY(w.locate());
    QString text = printed(w, out, 1);
    QVERIFY2(text.contains(QStringLiteral("FICHA PARA CONCESSÃO DE VALE TRANSPORTE")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Viação Sol")), 2);
    // The two fares are listed and totalled separately on this form, so their sum of 8.80 must not
    // appear. The admission form does print that sum.
    QCOMPARE(text.count(QStringLiteral("8.80")), 0);
    QCOMPARE(text.count(QStringLiteral("4.40")), 4); // two fares and the two totals
    text = printed(w, out, 2);
    QVERIFY(text.contains(QStringLiteral("DECLARAÇÃO DE NÃO BENEFICIÁRIO DE VALE TRANSPORTE")));
    QVERIFY(text.contains(QStringLiteral("CNPJ Nº 11.111.111/0001-11")));
    QVERIFY(text.contains(QStringLiteral("CTPS Nº 123456 SÉRIE 0012")));
    text = printed(w, out, 4);
    QVERIFY2(text.contains(QStringLiteral("Mensalidade: R$ 24.69")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Sabe ler e escrever ? Sim")));
    // An empty document table: title, header and closing, no lines.
    text = printed(w, out, 5);
    QVERIFY(text.contains(QStringLiteral("COMPROVANTE DE RECEBIMENTO E DEVOLUÇÃO DE DOCUMENTOS PARA ADMISSÃO")));
    QVERIFY(text.contains(QStringLiteral("DOCUMENTOS")));
    QVERIFY(text.contains(QStringLiteral("Recebi, nesta data, em devolução")));
    // RG is inserted before CPF, so finding CPF first shows that the list is sorted by name and
    // not left in order of entry.
    QVERIFY(db.exec("INSERT INTO documentos (Documento) VALUES ('RG'), ('CPF')"));
    text = printed(w, out, 5);
    const QStringList lines = text.split('\n');
    // The search is for whole lines, and a missing line gives -1. The first test thus fails
    // without CPF, and the second fails without RG.
    QVERIFY2(lines.indexOf(QStringLiteral("CPF")) > 0 && lines.indexOf(QStringLiteral("CPF")) < lines.indexOf(QStringLiteral("RG")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("NOME ANA")));
    QVERIFY2(text.contains(QStringLiteral("CARGO PRETENDIDO Pedreira")), qPrintable(text));
}

// The memos have their own window, which loads the employee when shown, without a call to
// locate(). Each sector has its own text; sectors 0 and 1 print two copies, sector 2 one.
void TestEmployeeDocuments::memos()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    QVERIFY(db.exec("UPDATE registro SET cargo = 'Pedreira', lotacao = 'Obra', botina = '40' WHERE funcionario = 'ANA'"));
    OutputCase out;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    TForm15 w;
    w.show();
    QCOMPARE(w.DBText2->text(), QStringLiteral("ANA"));
    // No sector chosen: nothing.
    QVERIFY(!w.print(OutputKind::Pdf));
    QVERIFY(out.opened.isEmpty());
    // Does for this window what printed() does for TForm3: select, print, and return the text of
    // the newest document, or an empty string when print() fails.
    const auto memo = [&](int sector) {
        w.RadioGroup1->button(sector)->setChecked(true);
        if (!w.print(OutputKind::Pdf))
            return QString();
        return squeezedLines(pdfText(out.opened.last())).join('\n');
    };
    QString text = memo(0);
    QCOMPARE(text.count(QStringLiteral("FICHA DE COMUNICAÇÃO DE ADMISSÃO DE FUNCIONÁRIO")), 2);
    QCOMPARE(text.count(QStringLiteral("Ao Setor de Segurança do Trabalho")), 2);
    QVERIFY(text.contains(QStringLiteral("Botina 40")));
    text = memo(1);
    QCOMPARE(text.count(QStringLiteral("Ao Almoxarifado de Ferramentas")), 2);
    QVERIFY(text.contains(QStringLiteral("Registro. : 00000001")));
    // A job function without courses: no course lines.
    text = memo(2);
    QCOMPARE(text.count(QStringLiteral("FICHA DE COMUNICAÇÃO DE ADMISSÃO DE FUNCIONÁRIO")), 1);
    QVERIFY(text.contains(QStringLiteral("TREINAMENTOS NECESSÁRIOS")));
    // The courses are entered in reverse order to show the sorting, and the one for Servente must
    // be left out because ANA's job is Pedreira.
    QVERIFY(db.exec("INSERT INTO cursosporcargo (Funcao, Curso) VALUES ('Pedreira', 'NR 35 - Trabalho em altura'), "
                    "('Pedreira', 'NR 18 - Canteiro'), ('Servente', 'Outro curso')"));
    text = memo(2);
    QVERIFY2(text.indexOf(QStringLiteral("NR 18 - Canteiro")) >= 0, qPrintable(text));
    QVERIFY(text.indexOf(QStringLiteral("NR 18 - Canteiro")) < text.indexOf(QStringLiteral("NR 35 - Trabalho em altura")));
    QVERIFY(!text.contains(QStringLiteral("Outro curso")));
    QVERIFY(text.contains(QStringLiteral("Nome: ANA")));
}

// Choice 3 opens a modal window for sender and recipient while it prints, so the test has to
// answer from inside that window's event loop.
void TestEmployeeDocuments::admissionForm()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    QVERIFY(db.exec("INSERT INTO remetentes (Remetente) VALUES ('Recursos Humanos'), ('Diretoria')"));
    OutputCase out;
    ScriptedDialogs dialogs;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    // The sender and recipient window answers: each list its own name.
    const auto answer = [](const char *de, const char *para) {
        // A zero timer doesn't fire here but once events are processed, which happens when the
        // modal window runs its loop. answer() must therefore come right before the print that
        // opens the window. The pointers may be captured as they are because the callers pass
        // string literals, which live as long as the program.
        QTimer::singleShot(0, [de, para] {
            // The cast gives null when the active modal window is another one, and QVERIFY then
            // leaves only this lambda, not the test.
            auto *names = qobject_cast<TForm6 *>(QApplication::activeModalWidget());
            QVERIFY(names);
            names->De->setCurrentText(QLatin1String(de));
            names->Para->setCurrentText(QLatin1String(para));
            names->findChild<QPushButton *>()->click();
        });
    };
    TForm3 w;
    QVERIFY(w.locate());
    w.show();
    answer("Recursos Humanos", "Diretoria");
    QString text = printed(w, out, 3);
    QVERIFY2(text.contains(QStringLiteral("De: Recursos Humanos")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Para: Diretoria")));
    QVERIFY(text.contains(QStringLiteral("VALE TRANSPORTE Sim")));
    // The total is the sum of the two fares of 4.40 that the transport voucher form lists.
    QVERIFY(text.contains(QStringLiteral("Valor Total R$ 8.80")));
    // No guide has been entered yet, so the caption is followed by the bare currency sign.
    QVERIFY(text.contains(QStringLiteral("ÚLT. CONTR. SINDICAL R$")));

    // The latest guide wins over the last entered; a fare of 0.01 is a voucher, 0 is none.
    QVERIFY(db.exec("INSERT INTO contribsindicais (Matricula, Empresa, DataGuia, Sindicato, Referencia, Valor) VALUES "
                    "('00000001', 'Filial 01 Serviços Ltda', '2024-03-10', 'Sindicato Novo', '2024', 45.5), "
                    "('00000001', 'Filial 01 Serviços Ltda', '2023-03-10', 'Sindicato Velho', '2023', 40), "
                    "('00000001', 'Padaria Pão Dourado Ltda', '2025-03-10', 'Outro', '2025', 1)"));
    for (const auto &[fare, vt] : {std::pair{"0.01", "Sim"}, std::pair{"0", "Não"}}) {
        // vale4 is 0 in both rounds, so only vale1 makes the difference between "Sim" and "Não".
        QVERIFY(db.exec(QStringLiteral("UPDATE registro SET vale1 = %1, vale4 = 0 WHERE funcionario = 'ANA'").arg(QLatin1String(fare))));
        TForm3 again;
        QVERIFY(again.locate());
        again.show();
        // The same name may stand on both sides, as sender and as recipient.
        answer("Diretoria", "Diretoria");
        text = printed(again, out, 3);
        QVERIFY2(text.contains(QStringLiteral("VALE TRANSPORTE ") + QString::fromUtf8(vt)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("ÚLT. CONTR. SINDICAL 10/03/2024 Sindicato Novo 2024 R$ 45.50")));
        QVERIFY(text.contains(QStringLiteral("De: Diretoria")));
    }
}

// Follows the record card window through its outputs: the standard card on screen, as PDF and as
// picture, then the back and the two fronts.
void TestEmployeeDocuments::recordCard()
{
    // The day has two digits and is followed by a run of blanks, which squeezedLines reduces to
    // one in the PDF text checked below. An invalid date gives an empty line.
    QCOMPARE(EmployeeDocuments::registrationDateLine(QDate(2010, 3, 5)), QStringLiteral("05       março de 2010"));
    QCOMPARE(EmployeeDocuments::registrationDateLine(QDate()), QString());

    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(seedDocuments(db));
    QVERIFY(db.exec("UPDATE registro SET dataregistro = '2010-03-05' WHERE funcionario = 'ANA'"));
    QString vacations = QStringLiteral("INSERT INTO ferias (Matricula, Empresa, Referencia, RelatoDe, RelatoAte, DataDe, DataAte) VALUES ");
    QStringList rows;
    // Makes eleven vacations, one more than the back prints. Row 0 covers 10/01/2000 to 09/01/2001
    // and is taken from 01/02/2001 to 28/02/2001; each next row is a year later.
    for (int i = 0; i < 11; ++i)
        rows << QStringLiteral("('00000001', 'Filial 01 Serviços Ltda', 'R%1', '%2-01-10', '%3-01-09', '%3-02-01', '%3-02-28')")
                    .arg(i).arg(2000 + i).arg(2001 + i);
    QVERIFY(db.exec(vacations + rows.join(", ")));
    OutputCase out;
    ScriptedDialogs dialogs;
    useEmployee("00000001", "Filial 01 Serviços Ltda");
    TForm11 w;
    w.show();
    QVERIFY(!w.Panel1->isVisible());
    QVERIFY(w.sButton2->isEnabled() && w.sButton6->isEnabled() && w.sButton5->isEnabled());
    QCOMPARE(w.Label5->text(), QStringLiteral("11"));

    // The standard card: the preview, then printing when it closes; and to PDF.
    Report::Preview::Mode shownAs = Report::Preview::Mode::Preview;
    // The handler only records the mode. The variable starts as Preview, so finding
    // PreviewThenPrint shows that the handler was really called.
    Report::Preview::setHandler([&](const Report::Document &, Report::Preview::Mode mode) { shownAs = mode; });
    QVERIFY(w.printCard(OutputKind::Screen));
    QCOMPARE(shownAs, Report::Preview::Mode::PreviewThenPrint);
    QVERIFY(w.printCard(OutputKind::Pdf));
    QString text = squeezedLines(pdfText(out.opened.last())).join('\n');
    QVERIFY2(text.contains(QStringLiteral("FICHA DE REGISTRO DE EMPREGADO")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Curitiba 05 março de 2010")));
    QVERIFY(text.contains(QStringLiteral("Funcionário (a): ANA")));

    // "Gera Imagem": the picture where the dialog said.
    QTemporaryDir pictures;
    dialogs.chooseFile(pictures.filePath(QStringLiteral("ficha.jpg")), 1);
    const QStringList written = w.saveImage();
    QCOMPARE(written, QStringList{pictures.filePath(QStringLiteral("ficha.jpg"))});
    // QImage is null when a file can't be read as a picture, so this checks the content and not
    // just that a path was returned.
    QVERIFY(!QImage(written.first()).isNull());

    // The back: ten of the eleven vacations, then an empty back.
    w.RadioGroup1->button(1)->setChecked(true);
    QVERIFY(w.Panel1->isVisible());
    QVERIFY(!w.sButton2->isEnabled() && !w.sButton6->isEnabled());
    QVERIFY(w.printBack(OutputKind::Pdf));
    text = squeezedLines(pdfText(out.opened.last())).join('\n');
    // This is row 9, the tenth vacation. Row 10 would start on 10/01/2010, a date no other row
    // contains, so its absence shows that the eleventh was left out.
    QVERIFY2(text.contains(QStringLiteral("10/01/2009 09/01/2010 01/02/2010 28/02/2010")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("10/01/2010")));
    QVERIFY(text.contains(QStringLiteral("ALTERAÇÕES DE CARGOS E SALÁRIOS")));
    // The fronts: "0" prints nothing in the married box, the FGTS option says "Não".
    QVERIFY(db.exec("UPDATE registro SET CasadoBrasileira = '0', Naturalizado = '1', Optante = '0', NacionalidadePai = 'Italiana' "
                    "WHERE funcionario = 'ANA'"));
    // A second window is opened because the first one was shown before the update.
    TForm11 fronts;
    fronts.show();
    fronts.RadioGroup1->button(1)->setChecked(true);
    for (int orientation : {0, 1}) {
        fronts.RadioGroup2->button(orientation)->setChecked(true);
        QVERIFY(fronts.printFront(OutputKind::Pdf));
        const QString front = squeezedLines(pdfText(out.opened.last())).join('\n');
        QVERIFY2(front.contains(QStringLiteral("FICHA DE REGISTRO DE EMPREGADO")), qPrintable(front));
        QVERIFY(front.contains(QStringLiteral("Italiana")));
        QVERIFY(front.contains(QStringLiteral("Não")));
        QCOMPARE(front.count(QStringLiteral("Sim")), 1);
        // Each orientation has a block the other lacks: the change of address appears only with
        // option 1, the category only with option 0.
        QCOMPARE(front.contains(QStringLiteral("MUDANÇA DE ENDEREÇO")), orientation == 1);
        QCOMPARE(front.contains(QStringLiteral("CATEGORIA")), orientation == 0);
        QCOMPARE(pdfText(out.opened.last()).count(QLatin1Char('\f')), 1); // one page
    }

    // The first window is still on the back option. With this box checked, titles and name are
    // printed but no vacation rows; 10/01/2000 is the start of the first one.
    w.CheckBox2->setChecked(true);
    QVERIFY(w.printBack(OutputKind::Pdf));
    text = squeezedLines(pdfText(out.opened.last())).join('\n');
    QVERIFY(!text.contains(QStringLiteral("10/01/2000")));
    QVERIFY(text.contains(QStringLiteral("Nome: ANA")));
    QVERIFY(text.contains(QStringLiteral("FÉRIAS")));
}

// Builds the back from hand-made rows and compares the alignment stored with each text item, which
// the text of a PDF couldn't show.
void TestEmployeeDocuments::recordCardBackAlignsItsColumns()
{
    // Amounts stand right under "IMPORTÂNCIA" and "SALÁRIO", periods and dates centred, texts left.
    EmployeeDocuments::Back back;
    // Each list is one row, with its cells in the order of the columns. The same holds for the six
    // cells of the change of job and salary.
    back.contribuicoes << QStringList{QStringLiteral("03/2024"), QStringLiteral("SINDICATO DOS COMERCIÁRIOS"),
                                      QStringLiteral("1,234.50")};
    back.alteracoes << QStringList{QStringLiteral("01/05/2024"), QStringLiteral("Promoção"), QStringLiteral("Mestre"),
                                   QStringLiteral("3,000.00"), QStringLiteral("08:00 às 17:00"), QString()};
    Report::Run run(EmployeeDocuments::backLayout());
    // The order matters: the run is made from the layout, filled with the rows, and only then
    // built into pages.
    EmployeeDocuments::fillBack(run, back);
    Report::Document doc;
    QVERIFY(run.build(doc));
    QHash<QString, Report::Align> align;
    // The map is keyed by the text, and a repeated text would overwrite the earlier entry, so the
    // sample texts compared below should stay unique on the page.
    for (const Report::Item &item : doc.pages.value(0).items)
        if (item.kind == Report::Item::Kind::Text)
            align.insert(item.text, item.align);
    QCOMPARE(align.value(QStringLiteral("1,234.50")), Report::Align::Right);
    QCOMPARE(align.value(QStringLiteral("3,000.00")), Report::Align::Right);
    QCOMPARE(align.value(QStringLiteral("03/2024")), Report::Align::Center);
    QCOMPARE(align.value(QStringLiteral("SINDICATO DOS COMERCIÁRIOS")), Report::Align::Left);
}

void TestEmployeeDocuments::recordCardBackPrintsLongTextsWhole()
{
    // A town of fifty letters, a cause as long, a remark of several lines: each prints whole in
    // its column, the row growing with it, and the rows under it move down.
    const QString place = QStringLiteral("SANTO ANTÔNIO DO DESCOBERTO DE GOIÁS E ARREDORES SA");
    const QString cause = QStringLiteral("QUEDA DE ESCADA NO DEPÓSITO DA FILIAL 01 SERVIÇOS L");
    QString remark;
    // Numbering the words makes it possible to name the one that was lost, and lets the last one
    // mark the end of the remark.
    for (int i = 1; i <= 30; ++i)
        remark += QStringLiteral("Observação%1 ").arg(i);
    EmployeeDocuments::Back back;
    back.acidentes << QStringList{QStringLiteral("10/03/2024"), place, cause, QStringLiteral("20/03/2024"),
                                  QStringLiteral("AFASTAMENTO"), remark.trimmed()};
    back.alteracoes << QStringList{QStringLiteral("01/05/2024"), QStringLiteral("PROMOÇÃO POR MÉRITO APÓS AVALIAÇÃO ANUAL DA FILIAL"),
                                   QStringLiteral("ENCARREGADO DE MANUTENÇÃO ELÉTRICA E HIDRÁULICA PLENO"), QStringLiteral("3,000.00"),
                                   QStringLiteral("07:00 ÀS 16:00 COM UMA HORA DE INTERVALO"), QString()};
    Report::Run run(EmployeeDocuments::backLayout());
    EmployeeDocuments::fillBack(run, back);
    Report::Document doc;
    QVERIFY(run.build(doc));
    QStringList faults;
    // The faults are collected first so that a failure lists all of them in one message.
    for (const Report::PageFault &f : Report::pageFaults(doc))
        faults << f.describe();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    const QString printed = doc.texts().join(QLatin1Char(' '));
    // Compares word by word because a long text may be wrapped into several items, and then never
    // stands in the page texts as one piece.
    for (const QString &word : (place + QLatin1Char(' ') + cause + QLatin1Char(' ') + remark).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY2(printed.contains(word), qPrintable(word));
    // The remark's last word prints above the salary block's title.
    double remarkEnd = -1, salaries = -1;
    // Only the first page is searched. Vertical positions grow downwards, so the title must have a
    // larger top than the bottom of the remark's last word; -1 remains when either is missing and
    // fails the check.
    for (const Report::Item &item : doc.pages.value(0).items) {
        if (item.text.contains(QStringLiteral("Observação30")))
            remarkEnd = item.rect.bottom();
        if (item.text == QStringLiteral("ALTERAÇÕES DE CARGOS E SALÁRIOS"))
            salaries = item.rect.top();
    }
    QVERIFY(remarkEnd > 0 && salaries > remarkEnd);
}

void TestEmployeeDocuments::recordCardBackListsRepeatTheirCaptionsOnTheNextPage()
{
    // Accidents with remarks long enough to run on to a second page: the rows there stand under
    // the list's title and captions, and the changes of job and salary after them keep theirs.
    QString remark;
    for (int i = 1; i <= 40; ++i)
        remark += QStringLiteral("Observação%1 ").arg(i);
    EmployeeDocuments::Back back;
    // Twenty rows with forty words of remark each are far more than a page holds, while the single
    // salary row after them needs no second page.
    for (int i = 1; i <= 20; ++i)
        back.acidentes << QStringList{QStringLiteral("10/03/2024"), QStringLiteral("Depósito da Filial 01 Serviços Ltda"),
                                      QStringLiteral("Queda de escada %1").arg(i), QStringLiteral("20/03/2024"),
                                      QStringLiteral("Afastamento"), remark.trimmed()};
    back.alteracoes << QStringList{QStringLiteral("01/05/2024"), QStringLiteral("Promoção"), QStringLiteral("Mestre"),
                                   QStringLiteral("3,000.00"), QStringLiteral("08:00 às 17:00"), QString()};
    Report::Run run(EmployeeDocuments::backLayout());
    EmployeeDocuments::fillBack(run, back);
    Report::Document doc;
    QVERIFY(run.build(doc));
    QVERIFY(doc.pages.size() >= 2);
    // Returns the top of the first item with exactly this text, or -1 when the page has none. A
    // page index out of range counts as an empty page.
    const auto topOf = [&](int page, const QString &text) {
        for (const Report::Item &item : doc.pages.value(page).items)
            if (item.text == text)
                return item.rect.top();
        return -1.0;
    };
    const int last = int(doc.pages.size()) - 1;
    double firstRow = -1;
    // Finds the highest accident row on the last page. The prefix is enough because each cause
    // ends in its own number, and the negative start value lets the first match in.
    for (const Report::Item &item : doc.pages.value(last).items)
        if (item.text.startsWith(QStringLiteral("Queda de escada")) && (firstRow < 0 || item.rect.top() < firstRow))
            firstRow = item.rect.top();
    QVERIFY(firstRow > 0);
    for (const char *caption : {"ACIDENTES DO TRABALHO", "LOCAL", "CAUSA", "OBSERVAÇÕES"}) {
        const double top = topOf(last, QString::fromUtf8(caption));
        // The caption must be on the last page itself and above its first row. A missing one gives
        // -1 and fails the first half.
        QVERIFY2(top >= 0 && top < firstRow, caption);
    }
    // Only the list whose rows run on repeats: the salary list prints its title once.
    int salaryTitles = 0;
    for (const Report::Page &page : doc.pages)
        for (const Report::Item &item : page.items)
            salaryTitles += item.text == QStringLiteral("ALTERAÇÕES DE CARGOS E SALÁRIOS");
    QCOMPARE(salaryTitles, 1);
}

// Supplies main() with the application object the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEmployeeDocuments)
#include "tst_employee_documents.moc"
