/*
 * Lays out two printed forms for an employee's occupational exam and reads the values they show.
 * The query functions return maps keyed by column name, which the caller hands to guiaAso or aso.
 * Those two place texts and boxes at fixed coordinates, fit the texts to their boxes, and give the
 * finished layout to a Run that supplies the logo and builds the document. The layout functions
 * run no query, so a value that could not be read shows up there as a blank after its caption.
 */
#include "employees/record/documents/aso_documents.h"

#include "employees/rules/experience.h"
#include "platform/base/clock.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"

#include <QSqlRecord>
#include "platform/report/layout/catalogue.h"

namespace {
// These are the names the two builders below are created with; a name changed in one place has to
// change in the other.
const Report::Catalogued asoDocumentsPrinted{"ASO", "GuiaAso"};
} // namespace

namespace AsoDocuments {

namespace {

using Report::Font;

// The three letters shared by both forms: bold for headings and names, the larger bold for the
// form's title, the small one for captions and long texts.
const Font AsoBold{QStringLiteral("Arial"), 9, true};
const Font AsoTitle{QStringLiteral("Arial"), 12, true};
const Font AsoSmall{QStringLiteral("Arial"), 8};

// Turns a value into its printed text. A date comes out day first, 5 March 2024 as 05/03/2024; a
// missing key gives an invalid variant and so an empty text. A value holding a date with a time is
// not a QDate and takes the plain conversion.
QString asoText(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QLatin1String(key));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Copies the first row of an executed statement and ignores further ones; without a row the map is
// empty. Map keys are case-sensitive, so the column names in the SELECT lists and the keys asked
// of asoText must be spelled alike.
QVariantMap rowOf(Statement &q)
{
    QVariantMap out;
    if (!q.next())
        return out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i), q.value(i));
    return out;
}

// Draws the logo's place and the company's three lines to its right. The texts start at 32, past
// the 30 wide logo, so a width of 110 leaves them 78 and a width of 190 leaves 158.
void companyHeader(Report::BandBuilder band, const QVariantMap &company, double width)
{
    // Only the place is reserved here; the image arrives through setPicture on the run, which must
    // use this same name.
    band.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 18});
    band.label(asoText(company, "NomeEmpresa"), {32, 0, width - 32, 5}, AsoBold);
    // Room for two lines of a legible letter: a long address and city go on in a second one.
    band.label(asoText(company, "EnderecoEmpresa") + QStringLiteral(" - ") + asoText(company, "CidadeEmpresa"),
               {32, 5, width - 32, 5.6}, AsoSmall);
    band.label(QStringLiteral("CNPJ nº ") + asoText(company, "CNPJEmpresa"), {32, 10.8, width - 32, 4}, AsoSmall);
}

// The employee's block of both documents.
double employeeBlock(Report::BandBuilder band, const QVariantMap &e, double top, const QString &birthCaption)
{
    // Whole years, as the record shows them: the family allowance's own rule counts a child a year
    // older days before the birthday.
    const QString age = QString::number(ObterIdade(e.value(QStringLiteral("dtnascimento")).toDate(), Clock::today()));
    band.label(QStringLiteral("Nome: ") + asoText(e, "funcionario"), {0, top, 120, 5}, AsoBold);
    band.label(QStringLiteral("Matrícula: ") + asoText(e, "numero"), {125, top, 60, 5});
    band.label(birthCaption + QLatin1Char(' ') + asoText(e, "dtnascimento"), {0, top + 6, 60, 5});
    band.label(QStringLiteral("Idade: ") + age + QStringLiteral(" anos"), {62, top + 6, 40, 5});
    band.label(QStringLiteral("CPF nº ") + asoText(e, "cic"), {105, top + 6, 45, 5});
    band.label(QStringLiteral("RG nº ") + asoText(e, "Identidade"), {150, top + 6, 40, 5});
    band.label(QStringLiteral("Função: ") + asoText(e, "cargo"), {0, top + 12, 95, 5});
    band.label(QStringLiteral("Setor: ") + asoText(e, "lotacao"), {97, top + 12, 93, 5});
    // Three rows, 6 apart, have been used. The result is where the caller goes on: a top of 64
    // gives 82, a top of 52 gives 70.
    return top + 18;
}

} // namespace

const QStringList &modalities()
{
    // Position is what ties this list to Referral::modalities and to the printed captions in
    // guiaAso. The last caption is written differently there, so matching by text would fail; an
    // entry moved or added here must move in the others too.
    static const QStringList list{QStringLiteral("ADMISSIONAL"),         QStringLiteral("RETORNO AO TRABALHO APÓS:"),
                                  QStringLiteral("DEMISSIONAL"),         QStringLiteral("PERIÓDICO"),
                                  QStringLiteral("TROCA DE FUNÇÃO"),     QStringLiteral("Acidente no trabalho"),
                                  QStringLiteral("Doença Ocupacional"),  QStringLiteral("Parto"),
                                  QStringLiteral("Doença/Acidente não Ocupacional")};
    return list;
}

// A linear search with exact comparison: a name that differs in case or by a space counts as
// missing.
bool examTicked(const QList<QPair<QString, bool>> &checkList, const QString &exam)
{
    for (const auto &entry : checkList)
        if (entry.first == exam)
            return entry.second;
    return false;
}

// The referral page (`TForm1.GuiaAsoPreviewFormCreate`).
bool guiaAso(const Referral &r, Report::Document &doc, QString *error)
{
    Report::Builder b(QStringLiteral("GuiaAso"), QStringLiteral("GUIA DE ENCAMINHAMENTO PARA EXAMES"));
    const double w = 190;
    // The title band is split in two: the company's header takes the left 110 and the clinic's
    // block starts at 115, ending at the full width of 190.
    auto title = b.title(110);
    companyHeader(title, r.company, 110);
    title.system(Report::SystemValue::DateTime, {0, 19, 80, 4}, AsoSmall, Report::Align::Left, QStringLiteral("Data/Hora: %1"));
    title.label(QStringLiteral("CLÍNICA"), {115, 0, 75, 5}, AsoBold);
    title.label(asoText(r.clinic, "Nome"), {115, 5, 75, 4}, AsoSmall);
    title.label(asoText(r.clinic, "Endereco"), {115, 9, 75, 4}, AsoSmall);
    // A district and a city of thirty characters each go on in a second line.
    title.label(asoText(r.clinic, "Bairro") + QStringLiteral(" - ") + asoText(r.clinic, "Cidade"), {115, 13, 75, 5.6}, AsoSmall);
    title.label(QStringLiteral("TELEFONE ") + asoText(r.clinic, "Telefone"), {115, 18.8, 75, 4}, AsoSmall);
    title.label(QStringLiteral("HORÁRIO ") + asoText(r.clinic, "Horario"), {115, 22.8, 75, 4}, AsoSmall);
    title.label(QStringLiteral("GUIA DE ENCAMINHAMENTO PARA EXAMES"), {0, 28, w, 7}, AsoTitle, Report::Align::Center);
    // The printed captions of the nine boxes; the panel's ticks, copied in the panel's order.
    const QStringList printed{QStringLiteral("ADMISSIONAL"),          QStringLiteral("RETORNO AO TRABALHO APÓS:"),
                              QStringLiteral("DEMISSIONAL"),          QStringLiteral("PERIÓDICO"),
                              QStringLiteral("TROCA DE FUNÇÃO"),      QStringLiteral("Acidente no trabalho"),
                              QStringLiteral("Doença Ocupacional"),   QStringLiteral("Parto"),
                              QStringLiteral("Doença / Acidente não ocupacional")};
    for (int i = 0; i < printed.size(); ++i) {
        // Three boxes to a row, using integer division for the row. Box i = 4 falls in column 1 of
        // row 1, so x = 63 and y = 38 + 6 = 44.
        const double x = (i % 3) * 63, y = 38 + (i / 3) * 6;
        Report::Element &box = title.checkBox(QString(), {x, y, 4, 4});
        // The names count from 1 while the list counts from 0: the first box is Modalidade1.
        box.name = QStringLiteral("Modalidade%1").arg(i + 1);
        // The default keeps a box unticked when the referral carries fewer entries than there are
        // captions.
        box.checked = r.modalities.value(i, false);
        title.label(printed[i], {x + 5, y, 57, 4}, AsoSmall);
    }
    title.label(QStringLiteral("DADOS DO EMPREGADO"), {0, 58, w, 5}, AsoBold);
    // The block returns 82, so the telephone prints at 82 and the exams heading at 90, ending at
    // 95 inside the band's 110.
    const double after = employeeBlock(title, r.employee, 64, QStringLiteral("Data Nasc.:"));
    title.label(QStringLiteral("Telefone: ") + asoText(r.employee, "Telefone"), {0, after, 95, 5});
    title.label(QStringLiteral("EXAMES"), {0, after + 8, w, 5}, AsoBold);

    // The name exames ties together the declared subreport, its detail band, its place in the main
    // detail band and the source set on the run. They must all stay equal.
    b.subReport(QStringLiteral("exames"), QStringLiteral("exames"));
    auto line = b.subReportDetail(QStringLiteral("exames"), 5);
    line.name(QStringLiteral("ExameLinha"));
    // Created without a tick; the handler registered on ExameLinha sets it by this name while the
    // rows print.
    line.checkBox(QString(), {2, 0.5, 4, 4}).name = QStringLiteral("ExameMarcado");
    line.field(QStringLiteral("Exame"), {8, 0, 120, 5});
    b.detail(6).subReport(QStringLiteral("exames"), {0, 0, w, 6});

    auto summary = b.summary(40);
    summary.label(r.date.toString(QStringLiteral("dd/MM/yyyy")), {0, 6, 60, 5});
    summary.line({0, 22, 90, 0});
    summary.label(QStringLiteral("ASSINATURA DO RESPONSÁVEL PELA EMISSÃO DA GUIA"), {0, 23, 100, 4}, AsoSmall);
    summary.label(QStringLiteral("Carimbo CNPJ"), {130, 23, 60, 4}, AsoSmall);

    // A form's boxes keep their places: long values fit them.
    for (Report::Band *band : Report::allBands(b.layout()))
        Report::fitTexts(*band);
    // Made after the fitting loop, because that loop still changes the bands this run prints from.
    Report::Run run(b.layout());
    run.setPicture(QStringLiteral("Logo"), r.logo);
    // A table with the single column Exame, the name that both the line's field and the tick
    // handler ask for.
    auto exams = std::make_shared<Report::TableSource>(QStringList{QStringLiteral("Exame")});
    for (const QString &e : r.exams)
        exams->addRow({e});
    run.setSource(QStringLiteral("exames"), exams);
    // The handler keeps its own copy of the list rather than a reference into the caller's
    // referral.
    const auto checkList = r.checkList;
    // Before an exam line prints, its name is looked up in the panel's list. With exams A and B
    // and a list holding just A as ticked, A's box is marked and B's stays empty.
    run.beforePrint(QStringLiteral("ExameLinha"), [checkList](Report::BandContext &c) {
        c.setChecked(QStringLiteral("ExameMarcado"), examTicked(checkList, c.value(QStringLiteral("Exame")).toString()));
    });
    return run.build(doc, error);
}

// The ASO page with its print-time values (`TForm1.ASOPreviewFormCreate`, `TForm1.ppDetailBand9BeforePrint`).
bool aso(const QVariantMap &e, const QVariantMap &company, const QImage &logo, Report::Document &doc, QString *error)
{
    Report::Builder b(QStringLiteral("ASO"), QStringLiteral("ATESTADO DE SAÚDE OCUPACIONAL - ASO"));
    const double w = 190;
    // The whole form sits in one title band of 270, with no detail band or data source. Its boxes
    // are plain frames and its dates are blanks, to be filled in by hand; y runs down the page
    // from section to section.
    auto t = b.title(270);
    companyHeader(t, company, w);
    t.label(QStringLiteral("ATESTADO DE SAÚDE OCUPACIONAL - ASO"), {0, 20, w, 7}, AsoTitle, Report::Align::Center);
    // This order is not that of modalities(): PERIÓDICO comes second here and fourth there. Ticks
    // from a referral could not be applied to these boxes by index.
    const QStringList kinds{QStringLiteral("ADMISSIONAL"), QStringLiteral("PERIÓDICO"), QStringLiteral("DEMISSIONAL"),
                            QStringLiteral("TROCA DE FUNÇÃO"), QStringLiteral("RETORNO AO TRABALHO"),
                            QStringLiteral("Acidente no trabalho"), QStringLiteral("Doença Ocupacional"),
                            QStringLiteral("Parto"), QStringLiteral("Doença / Acidente não ocupacional")};
    for (int i = 0; i < kinds.size(); ++i) {
        // Rows are 5 apart here, so the third starts at 39 and its captions end at 43, above the
        // heading at 46.
        const double x = (i % 3) * 63, y = 29 + (i / 3) * 5;
        t.box({x, y, 3.5, 3.5});
        t.label(kinds[i], {x + 5, y, 57, 4}, AsoSmall);
    }
    t.label(QStringLiteral("ATESTO QUE :"), {0, 46, w, 5}, AsoBold);
    double y = employeeBlock(t, e, 52, QStringLiteral("Data nascimentio:"));
    const QStringList results{QStringLiteral("... FOI SUBMETIDO(A) A EXAME MÉDICO, SENDO QUE: "),
                              QStringLiteral("É considerado(a) APTO(a) para exercer as atividades da função"),
                              QStringLiteral("Deve-se observar as seguintes restrições para a atividade da função:"),
                              QStringLiteral("É considerado INAPTO(a) para as atividades da função "),
                              QStringLiteral("OBSERVAÇÕES:")};
    // The lines start at 70, where the employee's block ended; five steps of 5 leave y at 95 for
    // the next heading.
    for (const QString &line : results) {
        t.label(line, {0, y, w, 4.5}, AsoSmall);
        y += 5;
    }
    t.label(QStringLiteral("RISCOS OCUPACIONAIS"), {0, y + 1, w, 5}, AsoBold);
    y += 7;
    t.label(QStringLiteral("Não há risco ocupacional específico para a atividade"), {5, y, 90, 4}, AsoSmall);
    t.box({0, y, 3.5, 3.5});
    t.label(QStringLiteral("Risco(s) ocupacional(is) específico(s) da atividade:"), {100, y, 90, 4}, AsoSmall);
    y += 6;
    // Four groups, one column each, 47.5 wide: together they fill the 190 of the page. A fifth
    // group would need narrower columns.
    const QList<QPair<QString, QStringList>> risks{
        {QStringLiteral("FÍSICOS"), {QStringLiteral("Calor"), QStringLiteral("Frio"), QStringLiteral("Ruído"),
                                     QStringLiteral("Radiação ionizante")}},
        {QStringLiteral("QUÍMICOS"), {QStringLiteral("Gases anestésicos"), QStringLiteral("Óleos e graxas")}},
        {QStringLiteral("BIOLÓGICOS"), {QStringLiteral("Vírus"), QStringLiteral("Bactérias")}},
        {QStringLiteral("ERGONÔMICOS"), {QStringLiteral("Movimentos repetitivos com membros superiores"),
                                         QStringLiteral("Trabalho predominantemente em pé")}}};
    // The columns differ in length, so the next section has to start under the longest. With y =
    // 108 the boxes start at 113, and the four physical risks take 7 each, which gives 141; y then
    // becomes 143. Starting from y keeps the value right even for an empty table.
    double deepest = y;
    for (int c = 0; c < risks.size(); ++c) {
        const double x = c * 47.5;
        t.label(risks[c].first, {x, y, 46, 4}, AsoBold);
        double ry = y + 5;
        for (const QString &risk : risks[c].second) {
            t.box({x, ry, 3, 3});
            // Two lines before the next risk's box: a long risk's name reads at its own letter.
            Report::Element &l = t.label(risk, {x + 4, ry, 42, 6.8}, AsoSmall);
            l.wordWrap = true;
            ry += 7;
        }
        deepest = std::max(deepest, ry);
    }
    y = deepest + 2;
    t.label(QStringLiteral("PROCEDIMENTOS REALIZADOS"), {0, y, w, 5}, AsoBold);
    y += 6;
    for (const char *exam : {"Exame clínico", "Exame otológico", "Exame ortopédico", "Exame oftalmológico", "Exame neurológico"}) {
        // The exam names in this loop are plain byte strings, unlike the QStringLiteral texts
        // around them, so they are decoded as UTF-8 to keep their accents.
        t.label(QString::fromUtf8(exam) + QStringLiteral(" em ___/___/____"), {0, y, 95, 4}, AsoSmall);
        y += 4.5;
    }
    t.label(QStringLiteral("EXAMES COMPLEMENTARES SOLICITADOS"), {0, y + 1, w, 5}, AsoBold);
    y += 7;
    const QStringList complementary{QStringLiteral("Hemograma"), QStringLiteral("Audiometria"), QStringLiteral("Espirrometria"),
                                    QStringLiteral("Rx do tóraz"), QStringLiteral("ECG"), QStringLiteral("EEG"),
                                    QStringLiteral("Plumbemia")};
    // The pair of headings is repeated over the three columns that the next loop fills.
    for (int c = 0; c < 3; ++c) {
        t.label(QStringLiteral("EXAME"), {c * 63.0, y, 40, 4}, AsoBold);
        t.label(QStringLiteral("Data"), {c * 63.0 + 42, y, 20, 4}, AsoBold);
    }
    // Filled row by row: the seventh exam, i = 6, stands alone in the third row, at x = 0 and 9
    // below the first row.
    for (int i = 0; i < complementary.size(); ++i) {
        const double x = (i % 3) * 63, ry = y + 5 + (i / 3) * 4.5;
        t.box({x, ry, 3, 3});
        t.label(complementary[i], {x + 4, ry, 38, 4}, AsoSmall);
        t.label(QStringLiteral("___/___/____"), {x + 42, ry, 20, 4}, AsoSmall);
    }
    // Steps over the headings (5), three rows of 4.5 and a gap of 2. The row count is fixed at
    // three, enough for nine exams; a longer list needs it raised, or the doctor's section prints
    // over the last rows.
    y += 5 + 3 * 4.5 + 2;
    t.label(QStringLiteral("MÉDICO(a) COORDENADOR(a) DO PCMSO"), {0, y, w, 5}, AsoBold);
    t.label(QStringLiteral("A empresa está dispensada de manter médico(a) coordenador(a) do PCMSO"), {0, y + 5, w, 4}, AsoSmall);
    t.label(QStringLiteral("Dr.(a) ______________________________________________________ CRM __________________"),
            {0, y + 10, w, 4}, AsoSmall);
    t.label(QStringLiteral("____________________________ , ____/_____/_______"), {0, y + 17, w, 4}, AsoSmall);
    Report::Element &ack = t.label(
        QStringLiteral("Estou ciente do resultado do presente exame médico e recebi uma cópia deste ASO. Fui orientado pelo médico "
                       "examinador sobre as formas de me proteger dos riscos presentes na minha atividade profissional."),
        {0, y + 23, w, 9}, AsoSmall);
    // The statement is longer than one line of the page; its box is 9 high to hold the wrapped
    // text.
    ack.wordWrap = true;
    // With y at 199 the two signature lines fall at 241 and the names under them end at 246,
    // inside the band's 270.
    t.line({0, y + 42, 85, 0});
    t.line({105, y + 42, 85, 0});
    t.label(asoText(e, "funcionario"), {0, y + 43, 85, 4}, AsoSmall, Report::Align::Center);
    t.label(QStringLiteral("ASSINATURA DO MÉDICO(A) E CARIMBO CRM"), {105, y + 43, 85, 4}, AsoSmall, Report::Align::Center);

    // A form's boxes keep their places: long values fit them.
    for (Report::Band *band : Report::allBands(b.layout()))
        Report::fitTexts(*band);
    Report::Run run(b.layout());
    run.setPicture(QStringLiteral("Logo"), logo);
    return run.build(doc, error);
}

// Returns an empty map both when the query fails and when no such employee exists; the caller
// cannot tell the two apart. The age is not read here, since employeeBlock works it out from
// dtnascimento.
QVariantMap employeeValues(const QString &numero, const QString &empresa)
{
    Statement q(QStringLiteral("SELECT funcionario, numero, Empresa, dtnascimento, cic, Identidade, cargo, lotacao, Telefone "
                               "FROM registro WHERE numero = :vNumero AND Empresa = :vEmpresa"));
    q.bind(QStringLiteral("vNumero"), numero).bind(QStringLiteral("vEmpresa"), empresa);
    if (!q.exec().ok())
        return {};
    return rowOf(q);
}

// Separates the logo from the texts: with a `logo` pointer the bytes are taken out of the map and
// decoded, without one they stay in it. A company that is not found sets a null image, while a
// failed query returns before touching *logo.
QVariantMap companyValues(const QString &empresa, QImage *logo)
{
    Statement q(QStringLiteral("SELECT NomeEmpresa, EnderecoEmpresa, CidadeEmpresa, CNPJEmpresa, Logo FROM empresas "
                               "WHERE NomeEmpresa = :vEmpresa"));
    q.bind(QStringLiteral("vEmpresa"), empresa);
    if (!q.exec().ok())
        return {};
    QVariantMap m = rowOf(q);
    if (logo)
        *logo = QImage::fromData(m.take(QStringLiteral("Logo")).toByteArray());
    return m;
}

// The clinic is looked up by name. If several rows carry it, the first one the database delivers
// is used.
QVariantMap clinicValues(const QString &nome)
{
    Statement q(QStringLiteral("SELECT Nome, Endereco, Bairro, Cidade, Telefone, Horario FROM clinicas WHERE Nome = :vNome"));
    q.bind(QStringLiteral("vNome"), nome);
    if (!q.exec().ok())
        return {};
    return rowOf(q);
}

// Sorted by Registro although that column is not selected. A failed query gives an empty list, the
// same as an empty table.
QStringList examNames()
{
    QStringList out;
    Statement q(QStringLiteral("SELECT Exame FROM exames ORDER BY Registro"));
    if (q.exec().ok())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace AsoDocuments
