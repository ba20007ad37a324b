/*
 * Tests the occurrence and leave forms, the occurrence period window, the printed warning letter
 * and the date-order rule that the datasets apply when a row is posted. The database tests start
 * from openFor(), which inserts one employee, opens the data module and makes that employee
 * current in both the dataset and the context. Form tests then type into editors and press
 * buttons, with answers to dialogs queued beforehand, and compare messages with stored rows. The
 * last two tests skip the forms and set dataset fields directly, so the rule is shown to hold
 * without any window.
 */
#include "tests/data/data_fixture.h"
#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include "core/data/table_rules.h"
#include "events/forms/event_form.h"
#include "events/leaves/leave_windows.h"
#include "events/occurrences/occurrence_windows.h"
#include "events/occurrences/warning_letter.h"
#include "platform/dataset/dataset.h"
#include "platform/printing/printers.h"
#include "platform/widgets/editors/date_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// One employee, current in the data module, handed over as the main window does.
TDM &openFor(DataFixture &f)
{
    // The two texts are the opening and the closing paragraph of the warning letter, which
    // warningLetterTexts() looks for in the PDF.
    f.sql("insert into titular (Empresa, TextoAdverteT, TextoAdverteB) values ('Matriz', "
          "'Vimos pela presente aplicar-lhe a pena de advertência.', 'A reincidência poderá acarretar suspensão.')");
    f.sql("insert into empresas (NomeEmpresa) values ('ACME')");
    // The same number exists in two companies. A lookup that forgets the company could land on
    // OUTRA in LOJA instead of ANA SOUZA in OBRA.
    f.sql("insert into registro (numero, Empresa, funcionario, lotacao) values ('00000001', 'ACME', 'ANA SOUZA', 'OBRA'),"
          "('00000001', 'BETA', 'OUTRA', 'LOJA')");
    // Opened after the inserts, so the rows are already there when the datasets load.
    TDM &dm = f.open();
    // Both key fields are needed to find the row, since the number alone matches two. The context
    // below must name the same employee as the row located here.
    dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000001"), QStringLiteral("ACME")});
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("ACME");
    context().NomeEmpregadoAtual = QStringLiteral("ANA SOUZA");
    return dm;
}

void type(QWidget *w, const QString &text)
{
    // Keys are added at the cursor and nothing is cleared first. To replace an entry, callers
    // select its text before calling this.
    w->setFocus();
    QTest::keyClicks(w, text);
}

} // namespace

class TestEventForms : public QObject {
    Q_OBJECT
private slots:
    void occurrenceLocate();
    void refusedCloseKeepsTheOccurrence();
    void periodWindow_data();
    void periodWindow();
    void warningLetterTexts();
    void leaveFormShowsItsDays();
    void leaveEndingBeforeItStartsIsRefused();
    void recordPeriodsEndingBeforeTheyStartAreRefused_data();
    void recordPeriodsEndingBeforeTheyStartAreRefused();
    void registerPeriodsEndingBeforeTheyStartAreRefused_data();
    void registerPeriodsEndingBeforeTheyStartAreRefused();
};

void TestEventForms::occurrenceLocate()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = openFor(f);
    EventForm w(Occurrences::occurrenceForm());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Entrada de ocorrência"));
    w.button(QStringLiteral("Nova"))->click();
    type(w.editor(QStringLiteral("Data")), QStringLiteral("10032025"));
    type(w.editor(QStringLiteral("Ocorrencia")), QStringLiteral("Chegou atrasado"));
    QVERIFY(w.grava().ok());
    // The date is typed as day, month, year and stored as a SQL date: 10032025 becomes 2025-03-10.
    QCOMPARE(f.db.scalar("select concat(Numero, Empresa, Data, Ocorrencia) from ocorrencias").toString(),
             QStringLiteral("00000001ACME2025-03-10Chegou atrasado"));

    // The input box blocks inside click(), so its answer is queued beforehand. The three rounds
    // cover text that is no date, a valid date without an occurrence, and the stored date.
    f.script.typeInput(QStringLiteral("ab/cd/efgh"));
    w.button(QStringLiteral("Localiza"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Data inválida"));
    f.script.typeInput(QStringLiteral("11/03/2025"));
    w.button(QStringLiteral("Localiza"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Ocorrência não encontrada"));
    f.script.clear();
    f.script.typeInput(QStringLiteral("10/03/2025"));
    w.button(QStringLiteral("Localiza"))->click();
    QCOMPARE(f.script.texts(), QStringList{QStringLiteral("Informe data")}); // the input box alone
    QCOMPARE(dm.TblOcorrencias->value(QStringLiteral("Ocorrencia")).toString(), QStringLiteral("Chegou atrasado"));
    // A successful search makes the row current and opens it for editing, so the clerk can change
    // it at once.
    QVERIFY(dm.TblOcorrencias->isEditing());
    // Deleting asks first.
    f.script.yes();
    w.button(QStringLiteral("Exclui"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Deseja apagar realmente esta ocorrência ?"));
    QCOMPARE(f.db.scalar("select count(*) from ocorrencias").toInt(), 0);
}

void TestEventForms::refusedCloseKeepsTheOccurrence()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = openFor(f);
    EventForm w(Occurrences::occurrenceForm());
    w.show();
    w.button(QStringLiteral("Nova"))->click();
    // The cast gives access to toPlainText() after the refused close. It yields null if the form
    // ever uses another kind of editor for this field.
    auto *text = qobject_cast<QPlainTextEdit *>(w.editor(QStringLiteral("Ocorrencia")));
    type(text, QStringLiteral("Texto longo digitado"));
    // February has no 31st, so the edit is filled in but holds no date, and the row cannot be
    // stored as it is.
    type(w.editor(QStringLiteral("Data")), QStringLiteral("31022025"));
    f.script.clear();
    // "No" answers the question whether to discard the changes. It is queued after clear(), so
    // that it is still pending when "Fecha" asks.
    f.script.no();
    w.button(QStringLiteral("Fecha"))->click();
    // The reason is shown, the clerk chose to stay: the window and the typing are still there.
    QVERIFY(w.isVisible());
    QVERIFY(f.script.last().endsWith(QStringLiteral("Descartar as alterações?")));
    QCOMPARE(text->toPlainText(), QStringLiteral("Texto longo digitado"));
    // Staying must also keep the dataset in edit. A cancelled row would leave the text on screen
    // with nothing behind it to save.
    QVERIFY(dm.TblOcorrencias->isEditing());
    // Now a real date: closing stores it.
    auto *date = qobject_cast<DateEdit *>(w.editor(QStringLiteral("Data")));
    // The eight positions are still full of the refused date, so they are selected for the new
    // digits to replace them.
    date->selectAll();
    type(date, QStringLiteral("28022025"));
    w.button(QStringLiteral("Fecha"))->click();
    QVERIFY(!w.isVisible());
    // Looking the text up by its date proves that both came through: the corrected day and the
    // text typed before the refusal.
    QCOMPARE(f.db.scalar("select Ocorrencia from ocorrencias where Data = '2025-02-28'").toString(),
             QStringLiteral("Texto longo digitado"));
}

// "Fecha" hands over a period only when its dates make one; any other is refused with one message
// at each click, the window stays open on the date to correct and the last period stays as it was.
void TestEventForms::periodWindow_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // An empty message marks a row whose period is accepted. Otherwise it is the start of the
    // message expected.
    QTest::addColumn<QString>("message");
    // A missing, an impossible and a half-typed date share this message, since none of them gives
    // a period to hand over.
    const QString noPeriod = QStringLiteral("Informe o período!");
    QTest::newRow("both") << "01032025" << "31032025" << QString();
    QTest::newRow("empty first") << "" << "31032025" << noPeriod;
    QTest::newRow("bad first") << "31022025" << "31032025" << noPeriod;
    QTest::newRow("half-typed second") << "01032025" << "3" << noPeriod;
    // Both dates are real here, so the order is what is wrong. The message names the end first and
    // then the start.
    QTest::newRow("reversed") << "31032025" << "01032025"
                              << QStringLiteral("O período \"Período\" termina (01/03/2025) antes de começar (31/03/2025).");
}

void TestEventForms::periodWindow()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    ScriptedDialogs script;
    resetContext();
    // A date that no row types. If the context still holds it after a refused click, nothing was
    // written to it.
    const QDateTime old = QDate(2000, 1, 1).startOfDay();
    context().DataInicialOcorrencia = old;
    context().DataFinalOcorrencia = old;
    TForm30 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Período da ocorrência"));
    // The window must put the focus on the first date by itself. The keys that follow rely on it,
    // and no cursor is placed by hand.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.De));
    QTest::keyClicks(w.De, from);
    w.Ate->setFocus();
    QTest::keyClicks(w.Ate, to);
    script.clear();
    // Searched without a name, findChild() returns a button of the window. The text is compared
    // next to make sure that it is the one meant.
    QPushButton *fecha = w.findChild<QPushButton *>();
    QCOMPARE(fecha->text(), QStringLiteral("Fecha"));
    if (message.isEmpty()) {
        QTest::mouseClick(fecha, Qt::LeftButton);
        QVERIFY(script.texts().isEmpty());
        QVERIFY(!w.isVisible());
        // Compared by day only, so the time of day stored with each limit is left open.
        QCOMPARE(context().DataInicialOcorrencia.date(), QDate(2025, 3, 1));
        QCOMPARE(context().DataFinalOcorrencia.date(), QDate(2025, 3, 31));
        return;
    }
    // The second click shows that a refusal does not wear off: it must be told again, once, with
    // the window and the context unchanged.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(fecha, Qt::LeftButton);
        // The message may appear after the click has returned, so the count is polled. On failure
        // all the texts are printed, joined by bars.
        QTRY_VERIFY2(script.texts().size() == 1, qPrintable(script.texts().join(QStringLiteral(" | "))));
        // Only the start is compared, because a message may go on to give the reason why a date
        // was refused.
        QVERIFY2(script.texts().first().startsWith(message), qPrintable(script.texts().first()));
        QVERIFY(w.isVisible());
        QCOMPARE(context().DataInicialOcorrencia, old);
        QCOMPARE(context().DataFinalOcorrencia, old);
        script.clear();
        // Past the time in which a second press counts as part of the first click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
}

void TestEventForms::warningLetterTexts()
{
    DataFixture f;
    REQUIRE_DB(f);
    openFor(f);
    QTemporaryDir dir;
    QStringList opened;
    // The fixed day is what the letter prints as "10 / Março / 2025", so the result does not
    // depend on when the test runs.
    captureOutput(QDateTime(QDate(2025, 3, 10), QTime(9, 30)), dir.filePath(QStringLiteral("Documentos")), &opened);
    context().ImpressoraPDF = Printers::LegacyPdfName;
    context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    QVERIFY(WarningLetter::print(QStringLiteral("00000001"), QStringLiteral("ACME"),
                                 QStringLiteral("Faltou ao serviço sem justificativa."), OutputKind::Pdf));
    // Released before the checks that follow, because a failing check returns from the function at
    // once and would skip it.
    releaseOutput();
    QCOMPARE(opened.size(), 1);
    const QString all = squeezedLines(pdfText(opened.first())).join('\n');
    // The expected lines come from different places: name and "OBRA" from the employee's row, the
    // paragraphs from titular, the reason from the argument. "Setor: OBRA" also shows that the
    // company was used, since the same number in BETA belongs to LOJA.
    for (const QString &expected :
         {QStringLiteral("ACME"), QStringLiteral("ADVERTÊNCIA DISCIPLINAR"), QStringLiteral("Prezado(a) Sr(a) ANA SOUZA"),
          QStringLiteral("Matrícula: 00000001"), QStringLiteral("Setor: OBRA"),
          QStringLiteral("Vimos pela presente aplicar-lhe a pena de advertência."), QStringLiteral("MOTIVO"),
          QStringLiteral("Faltou ao serviço sem justificativa."), QStringLiteral("10 / Março / 2025"),
          QStringLiteral("CIENTE DO EMPREGADO"), QStringLiteral("Em, ___/___/_____"),
          QStringLiteral("A reincidência poderá acarretar suspensão.")})
        QVERIFY2(all.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + all));
    // The bottom text comes after the signatures.
    QVERIFY(all.indexOf(QStringLiteral("CIENTE")) < all.indexOf(QStringLiteral("A reincidência")));
}

void TestEventForms::leaveFormShowsItsDays()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = openFor(f);
    EventForm w(Leaves::leaveForm());
    w.show();
    w.button(QStringLiteral("Novo"))->click();
    // A new leave starts as "S" in Abonada without the clerk touching the field.
    QCOMPARE(dm.TblLicencas->value(QStringLiteral("Abonada")).toString(), QStringLiteral("S"));
    type(w.editor(QStringLiteral("DataDe")), QStringLiteral("10032025"));
    type(w.editor(QStringLiteral("DataAte")), QStringLiteral("12032025"));
    type(w.editor(QStringLiteral("DataRetorno")), QStringLiteral("13032025"));
    // Four digits are hours and minutes: 0130 is stored as 01:30:00.
    type(w.editor(QStringLiteral("HorasFora")), QStringLiteral("0130"));
    QVERIFY(w.grava().ok());
    QCOMPARE(f.db.scalar("select concat(Matricula, Empresa, DataDe, ' ', HorasFora) from licencas").toString(),
             QStringLiteral("00000001ACME2025-03-10 01:30:00"));
    // Both ends count: 10 to 12 March is 3 days, and up to the return on the 13th it is 4. A plain
    // difference of the dates would give 2 and 3.
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor(QStringLiteral("DiasLicenca")))->text(), QStringLiteral("3"));
    QCOMPARE(qobject_cast<QLineEdit *>(w.editor(QStringLiteral("DiasRetorno")))->text(), QStringLiteral("4"));
    f.script.clear();
    // With a single leave stored, the row is first and last at once, so each arrow reports its end
    // of the list.
    w.button(QStringLiteral(">>"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Final dos registros"));
    w.button(QStringLiteral("<<"))->click();
    QCOMPARE(f.script.last(), QStringLiteral("Registro inicial"));
    f.script.yes();
    w.button(QStringLiteral("Exclui"))->click();
    // The third dialog since clear(), after the two arrow messages. value() returns an empty
    // string if there are fewer, so a missing question fails the comparison instead of crashing.
    QCOMPARE(f.script.texts().value(2), QStringLiteral("Deseja apagar realmente a licença registrada em \"\" ?"));
}

void TestEventForms::leaveEndingBeforeItStartsIsRefused()
{
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = openFor(f);
    EventForm w(Leaves::leaveForm());
    w.show();
    QTest::mouseClick(w.button(QStringLiteral("Novo")), Qt::LeftButton);
    type(w.editor(QStringLiteral("DataDe")), QStringLiteral("10032025"));
    // Ends on the 5th, five days before it starts. Each date is valid by itself, so the editors
    // accept both and the refusal comes from comparing them.
    type(w.editor(QStringLiteral("DataAte")), QStringLiteral("05032025"));
    f.script.clear();
    f.script.no();
    QTest::mouseClick(w.button(QStringLiteral("Fecha")), Qt::LeftButton);
    // Told once, naming both fields; nothing stored, the clerk stays with the typing to mend it.
    QCOMPARE(f.script.texts(),
             QStringList{QStringLiteral("A data de \"Até\" (05/03/2025) é anterior à data de \"De\" (10/03/2025). "
                                        "Corrija o período.\n\nDescartar as alterações?")});
    QVERIFY(w.isVisible());
    QCOMPARE(f.db.scalar("select count(*) from licencas").toInt(), 0);
    QVERIFY(dm.TblLicencas->isEditing());
    auto *ate = qobject_cast<DateEdit *>(w.editor(QStringLiteral("DataAte")));
    ate->selectAll();
    // Ends on the day it starts, the shortest period the rule lets through.
    type(ate, QStringLiteral("10032025"));
    QTest::mouseClick(w.button(QStringLiteral("Fecha")), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(f.db.scalar("select concat(DataDe, ' ', DataAte) from licencas").toString(),
             QStringLiteral("2025-03-10 2025-03-10"));
    // The script was not cleared after the refusal, so a count of one means that the second
    // "Fecha" closed and stored without showing anything.
    QCOMPARE(f.script.shown.size(), 1);
}

void TestEventForms::recordPeriodsEndingBeforeTheyStartAreRefused_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The label of the end field as the message quotes it, which is the text a clerk sees and not
    // the column name.
    QTest::addColumn<QString>("named");
    QTest::newRow("experience contract") << "DataDe" << "DataAte" << "\"Até\"";
    QTest::newRow("notice") << "AvisoDe" << "AvisoAte" << "\"Aviso até\"";
    QTest::newRow("last job") << "empregode" << "empregoate" << "\"Até (último emprego)\"";
    QTest::newRow("stability") << "EstavelDE" << "EstavelATE" << "\"Término (estabilidade)\"";
}

void TestEventForms::recordPeriodsEndingBeforeTheyStartAreRefused()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, named);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = openFor(f);
    Dataset &registro = *dm.TblRegistro;
    QVERIFY(registro.edit().ok());
    // Set straight in the dataset, past the editors, so the check has to happen in post(). One day
    // of difference is the smallest reversal.
    registro.setValue(start, QDate(2025, 3, 10));
    registro.setValue(end, QDate(2025, 3, 9));
    const DbError e = registro.post();
    QVERIFY2(e.message.startsWith(QStringLiteral("A data de ") + named), qPrintable(e.message));
    // A refused post leaves the row open with its values, so the test can go on by changing the
    // end date alone.
    QVERIFY(registro.isEditing());
    // The column was never filled by openFor(), so null shows that the refused value did not reach
    // the table.
    QVERIFY(f.db.scalar(QStringLiteral("select %1 from registro where Empresa = 'ACME'").arg(end)).isNull());
    // The same day, or either date left empty, is a period that may be stored.
    registro.setValue(end, QDate(2025, 3, 10));
    QVERIFY(registro.post().ok());
    // A successful post ends the edit, so the row is opened again before the next change.
    QVERIFY(registro.edit().ok());
    registro.setValue(start, QVariant());
    // With no start there is nothing to compare, so an end date by itself is stored.
    registro.setValue(end, QDate(2025, 1, 1));
    QVERIFY(registro.post().ok());
}

void TestEventForms::registerPeriodsEndingBeforeTheyStartAreRefused_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("named");
    // A dataset may hold more than one period. Tblferias comes twice, with different fields,
    // because each pair has to be checked on its own.
    QTest::newRow("férias gozadas") << "Tblferias" << "DataDe" << "DataAte" << "\"Gozada até\"";
    QTest::newRow("período aquisitivo") << "Tblferias" << "RelatoDe" << "RelatoAte" << "\"Período aquisitivo até\"";
    QTest::newRow("benefício") << "tblBeneficio" << "DATAINICIA" << "DATATERMINO" << "\"Data Término\"";
    QTest::newRow("rescisão, férias vencidas") << "Tblrescisao" << "feriasde" << "feriasate" << "\"Férias vencidas até\"";
    QTest::newRow("prorrogação") << "TblProrroga" << "DataDe" << "DataAte" << "\"até\"";
    QTest::newRow("cipa") << "TblCipa" << "DataInicio" << "DataTermino" << "\"Dt Término\"";
    QTest::newRow("pensão") << "TblPensao" << "Datainicio" << "datafinal" << "\"Data término\"";
    QTest::newRow("registro anterior") << "TblOutrosReg" << "DataAdmite" << "DataDesliga" << "\"Dt demissão\"";
    QTest::newRow("estabilidade sindical") << "TblSindical" << "EstabilidadeDe" << "EstabilidadeAte" << "\"Estabilidade até\"";
    QTest::newRow("acidente") << "TblAcidentes" << "Data" << "DataAlta" << "\"Data da alta\"";
    QTest::newRow("admissão e desligamento") << "TblRegistro" << "admissao" << "DtDesligamento" << "\"Desligamento\"";
    QTest::newRow("habilitação e validade") << "TblRegistro" << "datacarthabilitacao" << "validadehabilitacao" << "\"Validade\"";
    QTest::newRow("opção e retratação") << "TblRegistro" << "DataOpcao" << "DataRetratacao" << "\"Retratação\"";
    // Some pairs are no period in the narrow sense, but two dates of which one cannot come before
    // the other: here a course does not expire before it is concluded.
    QTest::newRow("curso, conclusão e vencimento") << "TblCursosRealizados" << "DataConclusao" << "DtVencimento"
                                                   << "\"Dt vencto\"";
    QTest::newRow("filho, nascimento e baixa") << "TblSalFamilia" << "DtNascimento" << "DtBaixa" << "\"Dt Baixa\"";
}

// Every register row that holds a period refuses one ending before it starts, naming both of its
// fields, and keeps the row in edit; the same day twice is a period.
void TestEventForms::registerPeriodsEndingBeforeTheyStartAreRefused()
{
    QFETCH(QString, dataset);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, named);
    DataFixture f;
    REQUIRE_DB(f);
    TDM &dm = openFor(f);
    Dataset &d = *dm.dataset(dataset);
    // Not all datasets have to be open after openFor(), so one that is still closed is opened
    // here.
    if (!d.isOpen())
        QVERIFY(d.open().ok());
    // The rules supply the table name and the names of the key fields, which differ between
    // datasets. Verified first, because the pointer is used from here on.
    const TableRules *rules = TableRegistry::find(dataset);
    QVERIFY(rules);
    // The employee's own row already exists and was located by openFor(), so it is edited. The
    // other datasets get a new row, tied to that employee through the key fields.
    if (dataset == QLatin1String("TblRegistro")) {
        QVERIFY(d.edit().ok());
    } else {
        QVERIFY(d.append().ok());
        d.setValue(rules->employeeKey.number, QStringLiteral("00000001"));
        d.setValue(rules->employeeKey.company, QStringLiteral("ACME"));
        // Fills what the table demands, so that a refused post can be blamed on the dates. It
        // comes before the two dates are set, so theirs are the values that stand.
        fillRequired(d);
    }
    d.setValue(start, QDate(2026, 1, 20));
    d.setValue(end, QDate(2026, 1, 10));
    const DbError e = d.post();
    // The message opens with the end field and its date and closes with the start date. The label
    // of the start field in between is left open.
    QVERIFY2(e.message.startsWith(QStringLiteral("A data de %1 (10/01/2026) é anterior à data de \"").arg(named)),
             qPrintable(e.message));
    QVERIFY2(e.message.endsWith(QStringLiteral("(20/01/2026). Corrija o período.")), qPrintable(e.message));
    QVERIFY(d.isEditing());
    // Table and column names cannot be bound as query parameters, so they are put into the text
    // with arg().
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from %1 where %2 = '2026-01-10'").arg(rules->table, end)).toInt(), 0);
    // No new edit() is needed, as the refused row is still open. The same post must now go
    // through, which shows that the dates were the one obstacle.
    d.setValue(end, QDate(2026, 1, 20));
    const DbError mended = d.post();
    QVERIFY2(mended.ok(), qPrintable(mended.message));
    // Exactly one row may carry the date. For TblRegistro this also shows that the employee with
    // the same number in BETA was not changed.
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from %1 where %2 = '2026-01-20'").arg(rules->table, end)).toInt(), 1);
}

QTEST_MAIN(TestEventForms)
#include "tst_event_forms.moc"
