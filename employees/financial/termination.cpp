/*
 * Turns an employee's stored rubrics into the lines, amounts and fixed texts of the termination
 * documents. The rows from readRubrics go to build, which words each one with lineText, splits
 * them into credits and debits and fills in the standard lines; threePerLine then cuts either list
 * into printed rows. readTotals does not use those lists: it queries the same table again and
 * rounds value by value. The only state kept between calls is the two standard lists, built on
 * first use.
 */
#include "employees/financial/termination.h"

#include "employees/financial/standard_rubric_list.h"
#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"

#include <algorithm>

namespace Termination {

const QStringList &standardCredits()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and addMissing can walk it without a copy.
    static const QStringList list = StandardRubrics::of(StandardRubrics::Credit);
    return list;
}

const QStringList &standardDebits()
{
    static const QStringList list = StandardRubrics::of(StandardRubrics::Debit);
    return list;
}

namespace {

// Tells an empty column from a filled one. A stored 0 counts as filled, so 0 days still print as "
// - 0 dia(s)"; null and blank text print nothing.
bool isSet(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty();
}

// Appends each standard line the list lacks with value 0, which valueText later prints as "-". The
// search also sees lines added earlier in the loop, so a text that occurs twice in `standard` is
// added once.
void addMissing(QList<Entry> &list, const QStringList &standard)
{
    for (const QString &line : standard) {
        // The whole finished text is compared, not the rubric number, so the standard lines have
        // to be spelled exactly as lineText writes them.
        const bool present = std::any_of(list.cbegin(), list.cend(), [&](const Entry &e) { return e.first == line; });
        if (!present)
            list << Entry{line, 0.0};
    }
    // Text order, as the form's lists are kept: "120 ..." comes before "50 ...".
    std::stable_sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) { return a.first < b.first; });
}

} // namespace

// Builds the text piece by piece in a fixed order: name, days, percentage, hours, months, vacation
// period. Empty columns drop out with their punctuation, so a row with only 6 months set becomes
// its name followed by " 6/12".
QString lineText(const RubricRow &row, const QDate &feriasde, const QDate &feriasate)
{
    QString text = row.rubrica;
    if (isSet(row.dias))
        text += QStringLiteral(" - %1 dia(s)").arg(row.dias.toInt());
    if (isSet(row.percentual))
        text += QStringLiteral(" (%1%)").arg(Format::number(row.percentual.toDouble(), QStringLiteral("#,0")));
    if (!row.horas.trimmed().isEmpty())
        text += QLatin1Char(' ') + row.horas + QLatin1Char('h');
    if (isSet(row.meses))
        text += QStringLiteral(" %1/12").arg(row.meses.toInt());
    // A test of the beginning, so the rest of the name does not matter. The dates come from the
    // caller and are the same for each such row.
    if (row.rubrica.startsWith(QLatin1String("66.1")))
        text += QStringLiteral(" de %1 a %2").arg(Format::date(feriasde, QStringLiteral("dd/mm/yyyy")),
                                                   Format::date(feriasate, QStringLiteral("dd/mm/yyyy")));
    return text;
}

// The type is compared exactly, and the rows are worded before the standard lines are added,
// because addMissing compares finished texts. Its sort then replaces the order the rows were read
// in; rows with equal text keep that order among themselves.
Lists build(const QList<RubricRow> &rubrics, const QDate &feriasde, const QDate &feriasate)
{
    Lists lists;
    for (const RubricRow &row : rubrics) {
        if (row.tipo == QLatin1String("C"))
            lists.credits << Entry{lineText(row, feriasde, feriasate), row.valor};
        else if (row.tipo == QLatin1String("D"))
            lists.debits << Entry{lineText(row, feriasde, feriasate), row.valor};
    }
    addMissing(lists.credits, standardCredits());
    addMissing(lists.debits, standardDebits());
    return lists;
}

// Rounds while the value is still exact and converts to double afterwards, so a half cent is
// settled here and not by the binary fraction: 2.345 becomes 2.35 and -2.345 becomes -2.35.
QString moneyText(const Money::Exact &value)
{
    // The regional currency symbol with the program's separators, as the documents always wrote money.
    return Format::currency(value.rounded(2, Money::Rounding::HalfAwayFromZero).toDouble());
}

QString valueText(double value)
{
    // Written as a negation so that NaN, for which every comparison is false, also prints as "-".
    if (!(value > 0))
        return QStringLiteral("-");
    return moneyText(Money::exact(value));
}

// Fills each line from left to right. Four entries give two lines: entries 0 to 2 on the first,
// entry 3 alone on the second with its other two cells left empty. An empty list gives no lines.
QList<PrintedLine> threePerLine(const QList<Entry> &entries)
{
    QList<PrintedLine> lines;
    for (int i = 0; i < entries.size(); i += 3) {
        PrintedLine line;
        for (int k = 0; k < 3 && i + k < entries.size(); ++k) {
            line.text[k] = entries[i + k].first;
            line.value[k] = valueText(entries[i + k].second);
        }
        lines << line;
    }
    return lines;
}

DbError readTotals(const QString &numero, const QString &empresa, Totals *out)
{
    *out = {};
    // Each rubric is added as the form prints it, to the cent, so the totals are the sums of the
    // printed lines even for a rubric kept with more decimals.
    ::Statement s(QStringLiteral("Select valor from rubricas where tipo = :tipo and "
                                 "matricula = :matricula and empresa = :empresa and valor is not null"));
    // The employee and company are bound once and serve both runs of the loop; only the type
    // changes between them.
    s.bind(QStringLiteral("matricula"), numero).bind(QStringLiteral("empresa"), empresa);
    // Credits are stored before the debits are read. If the second query fails, `out` holds
    // credits without debits and net() would be too high, so the returned error must be checked
    // before the figures are used.
    for (const char *tipo : {"C", "D"}) {
        s.bind(QStringLiteral("tipo"), QString::fromLatin1(tipo));
        if (DbError e = s.exec(); !e.ok())
            return e;
        // An empty sum counts 0.
        Money::Exact total;
        // Rounding comes before adding: two rubrics of 10.004 count 10.00 each and give 20.00,
        // where rounding their sum of 20.008 would give 20.01 and disagree with the printed lines.
        while (s.next())
            total += Money::cents(Money::exact(s.value(0).toDouble()));
        (tipo[0] == 'C' ? out->credits : out->debits) = total;
    }
    return DbError::success();
}

DbError readRubrics(const QString &numero, const QString &empresa, QList<RubricRow> *out)
{
    // Cleared before the query runs, so a failed statement leaves an empty list and not the rows
    // of an earlier employee.
    out->clear();
    ::Statement s(QStringLiteral("select Rubrica, tipo, valor, dias, percentual, horas, meses from rubricas "
                                 "where Matricula = :m and Empresa = :e order by Matricula, Empresa, id"));
    s.bind(QStringLiteral("m"), numero).bind(QStringLiteral("e"), empresa);
    if (DbError e = s.exec(); !e.ok())
        return e;
    while (s.next()) {
        RubricRow row;
        row.rubrica = s.value(0).toString();
        row.tipo = s.value(1).toString();
        row.valor = s.value(2).toDouble();
        row.dias = s.value(3);
        row.percentual = s.value(4);
        row.horas = s.value(5).toString();
        row.meses = s.value(6);
        *out << row;
    }
    return DbError::success();
}

// The sentences are already broken into lines, so a change of wording means moving the breaks by
// hand. `net` goes into the third line as given and must arrive formatted, for example by
// moneyText.
QStringList homologationText(const QString &net)
{
    return {
        QStringLiteral("Foi prestada, gratuitamente, assistência na rescisão do contrato de trabalho, nos termos do "
                       "artigo nº 477, § 1º, da Consolidação das Leis"),
        QStringLiteral("do Trabalho (CLT), sendo comprovado neste ato o efetivo pagamento  das verbas rescisórias "
                       "especificadas do TRCT, no valor líquido "),
        QStringLiteral("de ") + net
            + QStringLiteral(", o qual, devidamente rubricado pelas partes, é parte integrante do presente Termo de "
                             "Homologação."),
        QStringLiteral(" "),
        QStringLiteral("As partes assistidas no presente ato de rescisão contratual foram identificadas como "
                       "legítimas conforme previsto na Instrução"),
        QStringLiteral("Normativa/SRT nº 15/2010."),
        QStringLiteral(" "),
        QStringLiteral("Fica ressalvado o direito de o trabalhador pleitear judicialmente os direitos informados no "
                       "campo 155, abaixo."),
        QStringLiteral(" "),
    };
}

// Same nine-line layout as homologationText, but here the net stands in the seventh line and the
// blank lines are empty strings, not single spaces.
QStringList quittanceText(const QString &net)
{
    return {
        QStringLiteral("Foi realizada a rescisão do contrato de trabalho do trabalhador acima qualificado, nos termos "
                       "do artigo nº 477 da Constituição das Leis"),
        QStringLiteral("do Trabalho (CLT). A assistência à rescisão no § 1º do art. 477 da CLT não é devida, tendo em "
                       "vista a duração do contrato de "),
        QStringLiteral("trabalho não ser superior a um ano de serviço e não existir previsão de assistência à "
                       "rescisão contratual em Acordo ou Convenção"),
        QStringLiteral("coletiva de Trabalho da categoria a qual pertence o trabalhador."),
        QString(),
        QStringLiteral("No dia ____/___/______ foi realizado, nos termos do art. 23 da Instrução Normativa/SRT nº "
                       "15/2010, o efetivo pagamento das"),
        QStringLiteral("verbas rescisórias especificadas no corpo do TRCT, no valor de ") + net
            + QStringLiteral(", o qual, devidamente rubricado"),
        QStringLiteral("pelas partes, é parte integrante do presente Termo de Quitação."),
        QString(),
    };
}

} // namespace Termination
