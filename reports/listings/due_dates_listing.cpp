/*
 * Sets up one window that can print four listings: open exams, birthdays, contract ends and
 * driving licence expiries. dueDatesKind supplies what they share, and each kind then gets its own
 * statement, columns and extras. The id of the checked radio button selects the kind, so buttons
 * and kinds must stay in the same order. The queries sort by company first, since the shared group
 * breaks on it.
 */
#include "reports/listings/last_exam.h"
#include "reports/listings/listing_column.h"
#include "reports/listings/listing_windows.h"

#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued dueDatesListingPrinted{"TForm41"};
} // namespace

namespace {

using Report::Align;

// Read by the birthday query alone; the exam statement and activeEmployees leave dismissed
// employees out in their own SQL.
bool withDismissed(const ListingWindow &w)
{
    return w.findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->isChecked();
}

// The table name qualifies the company condition only. The sector is taken from Registro in any
// case, so a statement passed in here has to include that table in its from clause. The last
// argument of each call repeats the parameter name used in its condition, and the two must change
// together.
void commonFilters(ListingQuery &q, const ListingChoice &ch, const QString &table)
{
    q.company(ch.company, QStringLiteral("(%1.Empresa = :xxEmpresa)").arg(table), QStringLiteral("xxEmpresa"));
    q.sector(ch.sector, QStringLiteral("(Registro.Lotacao = :Lotacao)"), QStringLiteral("Lotacao"));
}

// A birthday's place in the year, month × 100 + day: a range is two such numbers, and a range
// whose first bound is later than its second wraps over the turn of the year.
int monthDay(const QDate &d)
{
    // 25 December gives 1225 and 5 January gives 105. An invalid date would give 0, so callers
    // test validity first.
    return d.month() * 100 + d.day();
}

// Selects and sorts birthdays by their place in the year, whatever the year of birth. For 20
// December to 10 January the bounds are 1220 and 110; as the first is larger, a birthday matches
// when it is at least 1220 or at most 110. Volta is 0 from the first bound onwards and 1 before
// it, so 24 December (1224, Volta 0) comes ahead of 5 January (105, Volta 1), which sorting on the
// day number alone would reverse.
ListingQuery birthdays(const ListingWindow &w, const ListingChoice &ch)
{
    ListingQuery q(QStringLiteral("Select  registro.numero, registro.funcionario, registro.lotacao, registro.empresa, "
                                  "registro.dtnascimento, extract(month from registro.Dtnascimento) as Mes, extract(Day "
                                  "from registro.Dtnascimento) as Dia, (extract(month from registro.Dtnascimento) * 100 + "
                                  "extract(day from registro.Dtnascimento)) as DiaDoAno, case when (extract(month from "
                                  "registro.Dtnascimento) * 100 + extract(day from registro.Dtnascimento)) >= :vOrdem then 0 "
                                  "else 1 end as Volta From registro"));
    // -1 marks an empty bound; it cannot clash with a real day, the lowest of which is 101. Equal
    // bounds select a single day through the between condition.
    const int from = ch.from.isValid() ? monthDay(ch.from) : -1;
    const int to = ch.to.isValid() ? monthDay(ch.to) : -1;
    // The select list uses vOrdem in every branch below, so it is bound here even when no birthday
    // can match.
    q.bind(QStringLiteral("vOrdem"), from);
    // A range with a bound left empty holds no birthday: nothing is listed, as with both empty.
    if (from < 0 || to < 0)
        q.where(QStringLiteral("(1 = 0)"));
    else if (from <= to)
        q.where(QStringLiteral("((extract(month from Registro.DtNascimento) * 100 + extract(day from Registro.DtNascimento)) "
                               "between :vDe and :vAte)"),
                {{QStringLiteral("vDe"), from}, {QStringLiteral("vAte"), to}});
    else
        q.where(QStringLiteral("(((extract(month from Registro.DtNascimento) * 100 + extract(day from "
                               "Registro.DtNascimento)) >= :vDe) or ((extract(month from Registro.DtNascimento) * 100 + "
                               "extract(day from Registro.DtNascimento)) <= :vAte))"),
                {{QStringLiteral("vDe"), from}, {QStringLiteral("vAte"), to}});
    if (!withDismissed(w))
        q.where(QStringLiteral("(Registro.DtDesligamento is null)"));
    commonFilters(q, ch, QStringLiteral("Registro"));
    q.orderBy(QStringLiteral(" order by Registro.Empresa, Volta, DiaDoAno"));
    return q;
}

// Each exam row with its employee's last exam date (`TForm41.qAsoCalcFields`).
ListingQuery exams(const ListingWindow &, const ListingChoice &ch)
{
    // Dismissed employees never show, ticked or not.
    ListingQuery q(QStringLiteral("select Aso.*, Registro.Lotacao as lotacao_1, registro.dtDesligamento, Registro.admissao, "
                                  "Registro.identidade, Registro.funcionario, Registro.DtNascimento, ")
                       + LastExam::Column + QStringLiteral(" as dtUltimoExame from Aso inner join registro on "
                                                           "(Aso.Matricula=Registro.Numero) and (Aso.Empresa=Registro.Empresa)")
                       + LastExam::join(QStringLiteral("Aso.Matricula"), QStringLiteral("Aso.Empresa"))
                       + QStringLiteral(" where (Aso.Data is null) and (Registro.DtDesligamento is null)"),
                   true);
    q.period(QStringLiteral("Aso.vencto"), ch.from, ch.to);
    commonFilters(q, ch, QStringLiteral("Aso"));
    q.orderBy(QStringLiteral(" order by Aso.Empresa, Aso.Vencto"));
    return q;
}

// Serves the contract and licence kinds, which differ only in the date column. That column is
// pasted into the sort as SQL text, not bound as a value, so pass a fixed column name here and
// never something typed by the user.
ListingQuery activeEmployees(const ListingChoice &ch, const QString &column)
{
    ListingQuery q(QStringLiteral("select * from Registro where (DtDesligamento is null)"), true);
    q.period(column, ch.from, ch.to);
    commonFilters(q, ch, QStringLiteral("Registro"));
    q.orderBy(QStringLiteral(" order by Empresa, ") + column);
    return q;
}

// Fills in what the four kinds have in common. No statement is set here: dueDates has to assign
// one to each kind it makes.
ListingConfig dueDatesKind(const QString &title, const QList<ListingColumn> &columns)
{
    ListingConfig c;
    c.className = QStringLiteral("TForm41");
    c.title = title;
    c.summaryCaption.clear();
    c.groups = {{QStringLiteral("Empresa"), QStringLiteral("Empresa:")}};
    c.columns = columns;
    c.captionText = [](const ListingWindow &w, const ListingChoice &) {
        return periodCaption(w.fromDate()->text(), w.toDate()->text());
    };
    // Passing the placeholders through periodCaption keeps the wording of the pattern equal to
    // that of the printed caption. There is one source for each of the two placeholders.
    c.captionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2"));
    c.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy")};
    // The two elements are addressed by name, so these strings have to match the names used in the
    // layout.
    c.beforePrint = [](ListingWindow &, Report::Run &run) {
        run.setElementVisible(QStringLiteral("Logo"), false);
        run.setElementVisible(QStringLiteral("NomeEmpresa"), false);
    };
    return c;
}

} // namespace

// Opened and printed by the shared listing window (`TForm41.FormShow`, "Imprimir" `TForm41.sButton1Click`,
// "Gera PDF" `TForm41.sButton3Click`, `TForm41.FormClose`).
ListingConfig Listings::dueDates()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm41");
    c.caption = QStringLiteral("Relação por data de vencimento");
    c.filters.company = true;
    c.filters.companyAllAt = AllEntryAt::Last;
    c.filters.sector = true;
    c.filters.sectorAllAt = AllEntryAt::Last;
    c.filters.sectorLabel = QStringLiteral("Local de trabalho/Setor");
    c.filters.period = true;
    c.filters.periodEmpty = true;
    c.filters.periodTo = QStringLiteral("até");
    const QString d = Formats::Date;

    ListingConfig aso = dueDatesKind(QStringLiteral("RELAÇÃO DE EMPREGADOS X EXAME MÉDICO"),
                             {col("Matricula", "MATRC", 16), col("funcionario", "NOME/IDENTIDADE         DT NASCTO        DT ADMISSÃO", 80),
                              col("lotacao_1", "LOTAÇÃO/CARGO", 50), col("dtUltimoExame", "DT ÚLT EX", 20, d),
                              col("vencto", "DT  EXAME", 20, d)});
    aso.statement = exams;
    // lotacao_1 is the alias that the exams statement gives to the register's sector, since Aso.*
    // is selected beside it; this entry names the column behind the alias.
    aso.derived = {{QStringLiteral("lotacao_1"), {QStringLiteral("registro.lotacao")}}};
    aso.extendLayout = [](Report::Builder &b) {
        // The second line of each exam: the documents under the name, the exam's job under the sector.
        Report::BandBuilder detail = b.detail(8);
        const Report::Font f{QStringLiteral("Arial"), 8};
        // The band is 8 high, two lines of 4, and these fields fill the lower one. The name column
        // runs from 16 to 96, so identity (16 to 44), birth date (44 to 62) and admission (64 to
        // 82) stay beneath it, in the order its heading names them. The job starts at 96, where
        // the sector column begins. New column widths mean new positions here.
        detail.field(QStringLiteral("identidade"), {16, 4, 28, 4}, {}, f);
        detail.field(QStringLiteral("DtNascimento"), {44, 4, 18, 4}, Formats::Date, f);
        detail.field(QStringLiteral("admissao"), {64, 4, 18, 4}, Formats::Date, f);
        // A long job name goes on in lines under it, the exam's lines growing with it.
        detail.memo(QStringLiteral("Cargo"), {96, 4, 50, 4}, f);
    };
    ListingConfig birthday = dueDatesKind(QStringLiteral("RELAÇÃO DE ANIVERSARIANTES"),
                                  {col("numero", "MATRÍCULA", 20), col("funcionario", "NOME", 80), col("lotacao", "SETOR", 50),
                                   col("dtnascimento", "NASCIMENTO", 22, Formats::DayMonth)});
    birthday.statement = birthdays;
    // A range with an empty bound ends here too, because birthdays then adds a condition that no
    // row can meet.
    birthday.emptyMessage = QStringLiteral("Nenhum aniversariante para o período");
    ListingConfig contracts = dueDatesKind(QStringLiteral("RELAÇÃO DE EMPREGADOS"),
                                   {col("numero", "MATRÍC", 18), col("Funcionario", "NOME", 70), col("lotacao", "SETOR", 45),
                                    col("DataDe", "DATA INÍCIO", 22, d), col("DataAte", "DATA TÉRMINO", 22, d)});
    contracts.statement = [](const ListingWindow &, const ListingChoice &ch) {
        return activeEmployees(ch, QStringLiteral("DataAte"));
    };
    // The title of this kind is a general one, so the label in the page header is what tells the
    // reader that the dates are contract ends.
    contracts.extendLayout = [](Report::Builder &b) {
        Report::Font italic{QStringLiteral("Arial"), 8};
        italic.italic = true;
        b.pageHeader().label(QStringLiteral("Término de contrato"), {60, 9.5, 80, 4}, italic, Align::Center);
    };
    ListingConfig licences = dueDatesKind(QStringLiteral("RELAÇÃO DE EMPREGADOS X VENCTO CNH"),
                                  {col("numero", "MATRC", 18), col("Funcionario", "NOME", 70), col("lotacao", "SETOR", 45),
                                   col("habilitacao", "Nº CNH", 25), col("validadehabilitacao", "VALIDADE", 22, d)});
    licences.statement = [](const ListingWindow &, const ListingChoice &ch) {
        return activeEmployees(ch, QStringLiteral("validadehabilitacao"));
    };
    // The list takes copies, so each kind has to be complete before this line; a later change to
    // aso or birthday would not reach it. Positions 0 to 3 match the captions in extend.
    c.kinds = {aso, birthday, contracts, licences};
    // extend checks none of the buttons, and checkedId gives -1 until one is picked; the caller
    // receives that value as it is.
    c.kindOf = [](const ListingWindow &w) {
        return w.findChild<QButtonGroup *>(QStringLiteral("Tipo"))->checkedId();
    };
    c.extend = [](ListingWindow &w) {
        auto *group = new QButtonGroup(&w);
        group->setObjectName(QStringLiteral("Tipo"));
        auto *row = new QHBoxLayout;
        const QStringList captions = {QStringLiteral("Exames de saúde (ASO)"), QStringLiteral("Aniversariantes"),
                                      QStringLiteral("Contratos de trabalho"), QStringLiteral("Vencto CNH")};
        for (int i = 0; i < captions.size(); ++i) {
            auto *b = new QRadioButton(captions[i], &w);
            // The object names count from 1 while the group ids count from 0: "RadioButton1" has
            // id 0.
            b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
            group->addButton(b, i);
            row->addWidget(b);
            DateEdit *first = w.fromDate();
            // clicked is emitted for a click but not for setChecked, so checking a button from
            // code leaves the focus where it is. The date editor is the context object, which ends
            // the connection when the editor is destroyed.
            QObject::connect(b, &QAbstractButton::clicked, first, [first] { first->setFocus(); });
        }
        // Row 0 puts the kind above the filters already in the form, whereas addRow below leaves
        // the check box after them.
        w.filterArea()->insertRow(0, row);
        auto *dismissed = new QCheckBox(QStringLiteral("Incluir funcionários desligados"), &w);
        dismissed->setObjectName(QStringLiteral("CheckBox3"));
        w.filterArea()->addRow(dismissed);
    };
    return c;
}
