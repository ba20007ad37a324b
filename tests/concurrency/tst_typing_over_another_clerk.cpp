// A value typed by one clerk meets what another clerk stored meanwhile: the box says so and the
// typing stays, for the clerk to see what is stored and redo. The other clerk is a process of his
// own (this program started again with "--clerk"), with his own connection, as another workstation.
#include "attendance/payroll/payroll_editor.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "core/general_settings/general_settings_window.h"
#include "core/settings/ini_file.h"
#include "core/settings/program_folder.h"
#include "tests/concurrency/clerk_processes.h"
#include "tests/registers/dm_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstring>

using namespace Payroll;

namespace {

QPushButton *button(QWidget *panel, const QString &caption)
{
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void typeOver(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

const QString Changed = QStringLiteral("O campo \"%1\" foi alterado por outro usuário depois que este registro foi lido. "
                                       "Releia o registro para ver o que foi gravado e refaça a alteração.");

} // namespace

class TestTypingOverAnotherClerk : public QObject {
    Q_OBJECT
private slots:
    void aNewDiscountKeepsItsAmount();
    void settingsShowWhatWasStored();
};

// "Descontos Relacionados": a rubric the other clerk stored for the month after this clerk typed
// it, or before he left it with an amount already typed.
void TestTypingOverAnotherClerk::aNewDiscountKeepsItsAmount()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz')"));
    QVERIFY(db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda')"));
    QVERIFY(db.exec("INSERT INTO registro (numero, Empresa, funcionario, lotacao, TipoHM, salario, CargaMes, admissao) VALUES "
                    "('00000001','Filial 01 Serviços Ltda','JOSÉ CONCEIÇÃO','Loja','M',3000,220,'2020-01-01'),"
                    "('00000002','Filial 01 Serviços Ltda','MÁRCIA ÍRIS','Loja','D',80,220,'2020-01-01')"));
    ScriptedDialogs script;
    Sheet s;
    Row r;
    r[Col::Matricula] = "00000002";
    r[Col::Empresa] = "Filial 01 Serviços Ltda";
    r[Col::Nome] = "MÁRCIA ÍRIS";
    r[Col::Mes] = "03/2024";
    r[Col::TipoHM] = "D";
    r[Col::Salario] = 2000.0;
    r[Col::DataDe] = QDate(2024, 3, 1);
    r[Col::DataAte] = QDate(2024, 3, 1);
    s.rows.append(r);
    s.loadInputs();
    TForm69 e(s, 0, Request());
    e.show();
    e.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e));
    QTest::mouseClick(e.sButton6, Qt::LeftButton);
    QPushButton *novo = button(e.discountPanel, "Novo");
    QPushButton *grava = button(e.discountPanel, "Grava");
    QVERIFY(novo && grava);
    const QString amounts = "SELECT GROUP_CONCAT(CONCAT(rubrica, '=', valor) ORDER BY rubrica SEPARATOR '|') FROM despesasmes";
    const auto storedByTheOther = [&](const QString &rubric, const QString &amount) {
        ClerkProcess other;
        QCOMPARE(other.run({db.name(), QString("INSERT INTO despesasmes (Matricula, Empresa, mes, rubrica, valor) VALUES "
                                               "('00000002', 'Filial 01 Serviços Ltda', '03/2024', '%1', %2)")
                                           .arg(rubric, amount)}),
                 QStringList{"ok"});
    };

    // The rubric typed and left, then stored by the other clerk, then the amount typed.
    QTest::mouseClick(novo, Qt::LeftButton);
    QTest::keyClicks(e.rubrica, "Farmacia");
    QTest::keyClick(e.rubrica, Qt::Key_Tab);
    storedByTheOther("Farmacia", "50.00");
    typeOver(e.valor, "80,00");
    QTest::mouseClick(grava, Qt::LeftButton);
    QCOMPARE(script.texts(), QStringList{"O desconto não foi gravado:\n" + Changed.arg("Valor")});
    QCOMPARE(e.valor->text(), QString("80.00"));
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmacia=50"));
    // The clerk has been told: a second "Grava" stores what he typed.
    QTest::mouseClick(grava, Qt::LeftButton);
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmacia=80"));

    // The amount typed first, the rubric the other clerk stored meanwhile typed and left after it.
    script.clear();
    QTest::mouseClick(novo, Qt::LeftButton);
    typeOver(e.valor, "30,00");
    storedByTheOther("Ótica", "25.00");
    QTest::mouseClick(e.rubrica, Qt::LeftButton);
    QTest::keyClicks(e.rubrica, "Ótica");
    QTest::keyClick(e.rubrica, Qt::Key_Tab);
    QCOMPARE(script.texts(), QStringList{Changed.arg("Valor")});
    QCOMPARE(e.valor->text(), QString("30.00"));
    QTest::mouseClick(grava, Qt::LeftButton);
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmacia=80|Ótica=30"));

    // The same amount stored by both: nothing to tell.
    script.clear();
    QTest::mouseClick(novo, Qt::LeftButton);
    QTest::keyClicks(e.rubrica, "Sindicato");
    QTest::keyClick(e.rubrica, Qt::Key_Tab);
    storedByTheOther("Sindicato", "12.00");
    typeOver(e.valor, "12,00");
    QTest::mouseClick(grava, Qt::LeftButton);
    QVERIFY2(script.texts().isEmpty(), qPrintable(script.texts().join('|')));
    QCOMPARE(db.scalar(amounts).toString(), QString("Farmacia=80|Ótica=30|Sindicato=12"));
}

// "Configurações Gerais": a field the other clerk stored while this one typed is named by its
// caption; the window then shows what he stored there, keeps the rest of the typing, and closing
// again writes what the clerk redid.
void TestTypingOverAnotherClerk::settingsShowWhatWasStored()
{
    QTemporaryDir dir;
    ProgramFolder::setOverride(dir.path());
    IniFile::write(ProgramFolder::iniPath(), "Atualizado", "AcessaFTP", "não");
    resetContext();
    {
        DmFixture f;
        REQUIRE_DM(f);
        TestDatabase &db = f.db;
        ScriptedDialogs &script = f.script;
        QVERIFY(db.exec("INSERT INTO titular (Empresa, valorsf, DeducaoIRdepende, ImpressoraPDF) "
                        "VALUES ('Matriz Serviços Ltda', 40.00, 189.59, 'Tavolim PDF')"));
        f.reopen();
        TForm42 w(context());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *valorsf = qobject_cast<QLineEdit *>(w.campo("valorsf"));
        auto *deducao = qobject_cast<QLineEdit *>(w.campo("DeducaoIRdepende"));
        QVERIFY(valorsf && deducao);
        typeOver(valorsf, "65,00");
        typeOver(deducao, "200,00");
        QTest::keyClick(deducao, Qt::Key_Tab);
        ClerkProcess other;
        QCOMPARE(other.run({db.name(), "UPDATE titular SET valorsf = 58.00"}), QStringList{"ok"});
        const QString stored = "SELECT CONCAT(valorsf, '|', DeducaoIRdepende) FROM titular";

        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(script.texts(), QStringList{Changed.arg("Valor Sal Família")
                                             + "\n\nA janela mostra agora o que está gravado nesses campos; o restante do "
                                               "que você digitou foi mantido."});
        QVERIFY(w.isVisible());
        QCOMPARE(valorsf->text(), QString("58.00"));
        QCOMPARE(deducao->text(), QString("200.00"));
        QCOMPARE(db.scalar(stored).toString(), QString("58|189.59"));

        // The clerk redoes his change over what he now sees.
        typeOver(valorsf, "65,00");
        QTest::mouseClick(button(&w, "Fecha"), Qt::LeftButton);
        QCOMPARE(script.texts().size(), 1);
        QVERIFY(!w.isVisible());
        QCOMPARE(db.scalar(stored).toString(), QString("65|200"));
    }
    ProgramFolder::setOverride(QString());
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--clerk") == 0)
        return storingClerkMain(argc, argv);
    QApplication app(argc, argv);
    TestTypingOverAnotherClerk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_typing_over_another_clerk.moc"
