/*
 * Sets up a landscape listing of ASO rows joined to the employee register and sorted by due date.
 * The result is a configuration of plain settings and callbacks: the extend callback puts three
 * check boxes on the window, and the statement and caption callbacks find them again by object
 * name. The boxes therefore have to exist before either of those callbacks runs. Company and
 * period arrive in the choice passed in, while the box states are read straight from the window.
 */
#include "reports/listings/last_exam.h"
#include "reports/listings/listing_column.h"
#include "reports/listings/listing_windows.h"

#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/listing_filter.h"
#include "platform/base/clock.h"
#include "platform/report/layout/builder.h"
#include "platform/widgets/editors/date_edit.h"

#include <QCheckBox>
#include <QFormLayout>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued asoListingPrinted{"TForm48"};
} // namespace

namespace {

using Report::Align;

bool ticked(const ListingWindow &w, const char *name)
{
    // The name has to be one that asoDueDates gives to a box in its extend callback: findChild
    // returns null for an unknown name, and the result is dereferenced at once.
    return w.findChild<QCheckBox *>(QLatin1String(name))->isChecked();
}

// The selection (`TForm48.filtro`), each row with its last exam date (`TForm48.qASOCalcFields`).
ListingQuery asoStatement(const ListingWindow &w, const ListingChoice &ch)
{
    // The join needs number and company together, because an employee number is unique only within
    // one company.
    ListingQuery q(QStringLiteral("select ASO.*, Registro.Funcionario, Registro.identidade, Registro.DtNascimento, "
                                  "Registro.Admissao, ")
                       + LastExam::Column
                       + QStringLiteral(" as DtUltimoExame from ASO inner join Registro on (ASO.matricula=Registro.numero) "
                                        "and (Aso.Empresa=Registro.Empresa)")
                       + LastExam::join(QStringLiteral("ASO.Matricula"), QStringLiteral("ASO.Empresa")));
    if (!ticked(w, "CheckBox3"))
        q.where(QStringLiteral("(Registro.DtDesligamento is null)"));
    // A ticked box replaces the period altogether: the dates in the choice are ignored and rows
    // due up to and including today are taken, however old. A row due today is listed, one due
    // tomorrow is not.
    if (ticked(w, "CheckBox2"))
        q.where(QStringLiteral("(Aso.vencto <= :vDot)"), {{QStringLiteral("vDot"), Clock::today()}});
    else
        q.period(QStringLiteral("Aso.vencto"), ch.from, ch.to);
    q.company(ch.company, QStringLiteral("(Aso.Empresa = :vEmpresa)"));
    if (ticked(w, "CheckBox1"))
        q.where(QStringLiteral("(Aso.Data is null)"));
    q.orderBy(QStringLiteral(" order By Aso.Vencto, Registro.Funcionario "));
    return q;
}

} // namespace

// Opened and printed by the shared listing window (`TForm48.FormShow`, "Imprimir" `TForm48.sButton1Click`,
// "Gera PDF" `TForm48.sButton3Click`, `TForm48.FormClose`).
ListingConfig Listings::asoDueDates()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm48");
    c.caption = QStringLiteral("Relação de ASO");
    c.heading = QStringLiteral("Relação de ASO pela data de vencto");
    c.title = QStringLiteral("RELAÇÃO DE ASO PELA DATA DE VENCTO");
    c.landscape = true;
    c.filters.company = true;
    c.filters.period = true;
    c.filters.periodEmpty = true;
    c.filters.periodTo = QStringLiteral("até");
    c.statement = asoStatement;
    // The columns before "Realiz." add up to 264 (16 + 65 + 18 + 25 + 40 + 40 + 20 + 20 + 20), so
    // its 12 units run from 264 to 276. That column has no field; the box drawn at 268 in
    // extendLayout sits under its heading and must move if a width here changes.
    c.columns = {col("Matricula", "MATRÍC.", 16, {}, Align::Right), col("Funcionario", "NOME", 65),
                 col("DtNascimento", "DT NASCTº", 18, Formats::ShortDate), col("identidade", "IDENTIDADE", 25),
                 col("cargo", "CARGO", 40), col("lotacao", "LOTAÇÃO", 40), col("Admissao", "DT ADMISSÃO", 20, Formats::ShortDate),
                 col("DtUltimoExame", "DT ÚLT EXA", 20, Formats::ShortDate), col("vencto", "VENCTO", 20, Formats::Date),
                 col("", "Realiz.", 12, {}, Align::Center)};
    c.countField = QStringLiteral("Funcionario");
    c.countCaption.clear();
    c.summaryCaption = QStringLiteral("Qtdade.....");
    c.extendLayout = [](Report::Builder &b) {
        // "Realiz.": ticked when the exam was done (`TForm48.myCheckBox1Print`).
        b.detail().checkBox(QStringLiteral("data"), {268, 0.5, 3, 3}).name = QStringLiteral("Realizado");
    };
    // Branches on the same box as the statement, so that the caption describes the condition the
    // rows were selected by.
    c.captionText = [](const ListingWindow &w, const ListingChoice &) {
        if (ticked(w, "CheckBox2"))
            return QStringLiteral("Todos as ASOS vencidas até ") + Formats::date(Clock::today());
        return periodCaption(w.fromDate()->text(), w.toDate()->text());
    };
    // The longer of the two captions.
    c.captionPattern = QStringLiteral("Todos as ASOS vencidas até %1");
    c.captionSources = {QStringLiteral("today:dd/mm/yyyy")};
    c.extend = [](ListingWindow &w) {
        const auto box = [&](const char *name, const QString &caption, bool on) {
            auto *b = new QCheckBox(caption, &w);
            b->setObjectName(QLatin1String(name));
            b->setChecked(on);
            w.filterArea()->addRow(b);
            return b;
        };
        box("CheckBox1", QStringLiteral("Somente não realizadas"), true);
        QCheckBox *due = box("CheckBox2", QStringLiteral("Vencidos"), true);
        box("CheckBox3", QStringLiteral("Incluir funcionários desligados"), false);
        // The range is editable exactly while "Vencidos" is clear (`TForm48.CheckBox2Click`).
        const auto follow = [&w, due] {
            w.fromDate()->setEnabled(!due->isChecked());
            w.toDate()->setEnabled(!due->isChecked());
        };
        // The box was ticked before this connection existed, so no toggled signal reached follow;
        // the direct call below sets the first state of the date editors.
        QObject::connect(due, &QCheckBox::toggled, &w, follow);
        follow();
    };
    return c;
}
