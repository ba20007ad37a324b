/*
 * Prints the disciplinary warning letter of one employee. print() has read() collect the
 * employee's data and the fixed opening and closing texts, puts them in a source of a single row
 * and runs it through the page described by layout(). The column names in print() and the field
 * names in layout() have to agree, as they are the only link between data and page.
 */
#include "events/occurrences/warning_letter.h"

#include "core/output/document_formats.h"
#include "core/output/header_source.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"

namespace {
// Enters the report in the catalogue while the program starts, before any letter is printed. The
// name is the one layout() gives its builder.
const Report::Catalogued warningLetterPrinted{"Advertencia"};
} // namespace

namespace WarningLetter {

namespace {

const Report::Font Body{QStringLiteral("Arial"), 10};
const Report::Font Bold{QStringLiteral("Arial"), 10, true};

} // namespace

// Each growing text has a band of its own, so what follows it moves down with it.
Report::Layout layout()
{
    Report::Builder b(QStringLiteral("Advertencia"), QStringLiteral("ADVERTÊNCIA DISCIPLINAR"));
    b.margins(6.35);
    // print() supplies a column of this same name, so a renamed field has to be changed in both
    // places.
    b.derive(QStringLiteral("DataExtenso"), {QStringLiteral("today:") + Formats::LongDate});
    Report::BandBuilder head = b.pageHeader(30);
    head.picture(QStringLiteral("Logo"), QString(), {0, 0, 30, 20});
    Report::Element &companyName = head.label(QString(), {35, 2, 160, 6}, {QStringLiteral("Arial"), 12, true});
    // The label is created empty, and its name and sources are set through the returned reference;
    // the company's name comes in when print() applies the header.
    companyName.name = QStringLiteral("NomeEmpresa");
    companyName.sources = headerNameSources();
    head.label(QStringLiteral("ADVERTÊNCIA DISCIPLINAR"), {35, 12, 160, 7}, {QStringLiteral("Arial"), 14, true},
               Report::Align::Center);
    head.line({0, 27, 197, 0}, 0.5);

    Report::BandBuilder greeting = b.title(30);
    greeting.label(QStringLiteral("Prezado(a) Sr(a)"), {0, 2, 35, 5}, Body);
    greeting.field(QStringLiteral("funcionario"), {36, 2, 150, 5}, {}, Bold);
    greeting.label(QStringLiteral("Matrícula:"), {0, 9, 25, 5}, Body);
    greeting.field(QStringLiteral("numero"), {26, 9, 40, 5}, {}, Bold);
    greeting.label(QStringLiteral("Setor:"), {70, 9, 15, 5}, Body);
    greeting.field(QStringLiteral("lotacao"), {86, 9, 100, 5}, {}, Bold);
    // The opening text closes this band, with nothing below it to run into when it grows.
    greeting.memo(QStringLiteral("TextoAdverteT"), {0, 18, 197, 6}, Body, Report::Align::Justify);

    // The single row makes a single group. Its header carries the "MOTIVO" caption, the detail the
    // reason, and its footer the signatures, which therefore follow the reason however long it is.
    b.group(QStringLiteral("Carta"), {QStringLiteral("numero")});
    b.groupHeader(0, 8).label(QStringLiteral("MOTIVO"), {0, 2, 40, 5}, Bold);
    b.detail(6).memo(QStringLiteral("Motivo"), {0, 0, 197, 6}, Body, Report::Align::Justify);
    // Rule and name share a centre: the line runs from 60 to 140 and the text box from 40 to 160,
    // both centred on 100. The last box ends at 64 + 5 = 69, within the band's 70.
    Report::BandBuilder sign = b.groupFooter(0, 70);
    sign.field(QStringLiteral("DataExtenso"), {0, 8, 197, 5}, {}, Body, Report::Align::Right);
    sign.line({60, 30, 80, 0});
    sign.field(QStringLiteral("Empresa"), {40, 31, 120, 5}, {}, Body, Report::Align::Center);
    sign.label(QStringLiteral("CIENTE DO EMPREGADO"), {0, 42, 80, 5}, Bold);
    sign.label(QStringLiteral("Em, ___/___/_____"), {0, 49, 80, 5}, Body);
    sign.line({60, 63, 80, 0});
    sign.field(QStringLiteral("funcionario"), {40, 64, 120, 5}, {}, Body, Report::Align::Center);

    b.summary(8).memo(QStringLiteral("TextoAdverteB"), {0, 2, 197, 6}, Body, Report::Align::Justify);
    // The letter's boxes keep their places: long values fit them.
    for (Report::Band *band : Report::allBands(b.layout()))
        Report::fitTexts(*band);
    return b.layout();
}

// Returns false with the message in error when a query fails. An employee who is not found is no
// failure: the letter then has number, company and reason but an empty name and sector.
bool read(const QString &number, const QString &company, const QString &reason, Letter *letter, QString *top,
          QString *bottom, QString *error)
{
    Statement employee(QStringLiteral("select funcionario, lotacao from registro where (numero = :vNumero) and "
                                      "(Empresa = :vEmpresa)"));
    // Both keys are needed, since two companies may use the same employee number.
    employee.bind(QStringLiteral("vNumero"), number).bind(QStringLiteral("vEmpresa"), company);
    if (DbError e = employee.exec(); !e.ok()) {
        *error = e.message;
        return false;
    }
    letter->company = company;
    letter->number = number;
    letter->reason = reason;
    if (employee.next()) {
        letter->name = employee.value(0).toString();
        letter->sector = employee.value(1).toString();
    }
    // The texts come from one row whatever the letter's company; the order makes it the same row
    // each time. With no row, top and bottom stay as the caller passed them.
    Statement texts(QStringLiteral("select TextoAdverteT, TextoAdverteB from titular order by Empresa, IdTitular limit 1"));
    if (DbError e = texts.exec(); !e.ok()) {
        *error = e.message;
        return false;
    }
    if (texts.next()) {
        *top = texts.value(0).toString();
        *bottom = texts.value(1).toString();
    }
    return true;
}

// False means the data could not be read, after a warning, or is the result handed back by the
// output step.
bool print(const QString &number, const QString &company, const QString &reason, OutputKind kind, QWidget *parent)
{
    Letter letter;
    QString top, bottom, error;
    if (!read(number, company, reason, &letter, &top, &bottom, &error)) {
        Dialogs::warning(error, parent);
        return false;
    }
    auto rows = std::make_shared<Report::TableSource>(
        QStringList{QStringLiteral("Empresa"), QStringLiteral("numero"), QStringLiteral("funcionario"),
                    QStringLiteral("lotacao"), QStringLiteral("Motivo"), QStringLiteral("TextoAdverteT"),
                    QStringLiteral("TextoAdverteB"), QStringLiteral("DataExtenso")});
    // The values are matched to the columns by position, eight of each, so a new column needs its
    // value at the same place here.
    rows->addRow({letter.company, letter.number, letter.name, letter.sector, letter.reason, top, bottom,
                  Formats::longDate(Clock::today())});
    Report::Run run(layout());
    run.setSource(rows);
    applyHeader(run, headerFor(company));
    return ReportOutput::print(run, kind, parent);
}

} // namespace WarningLetter
