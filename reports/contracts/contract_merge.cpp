/*
 * Fills a contract text for one employee by splitting the block into lines and letting FindReplace
 * change them in place. The order is fixed: employee columns, then amounts in words, then company
 * columns. So an amount field can get its digits from an employee value, and a text column found
 * in both rows takes the employee's.
 */
#include "reports/contracts/contract_merge.h"

#include "core/helpers/text_merge.h"
#include "core/helpers/valor_extenso.h"
#include "platform/format/formats.h"

#include <QStringList>

namespace {

const QString AmountMarker = QStringLiteral("#EXTENSO$=");
constexpr int AmountDigits = 12;

QString placeholder(const QString &column)
{
    return QLatin1Char('#') + column.toUpper() + QLatin1Char('#');
}

// Every amount field of a line, each replaced wherever the identical field stands (`TForm230.PesquisaExtenso`).
void mergeAmounts(QStringList &lines)
{
    const qsizetype count = lines.size();
    for (qsizetype k = 0; k < count; ++k) {
        qsizetype from = 0;
        for (;;) {
            // Fetched anew on each pass, because FindReplace may have rewritten the line.
            const QString &line = lines.at(k);
            const qsizetype at = line.indexOf(AmountMarker, from);
            if (at < 0)
                break;
            // Stepping past this marker ends the search even when the field stays unreplaced, as
            // with digits that are not a number or a missing closing "#".
            from = at + 1;
            const QString digits = line.mid(at + AmountMarker.size(), AmountDigits);
            bool isNumber = false;
            // In "#EXTENSO$=000000123456#" the digits read as 123456 cents, so 1234.56 is spelled.
            const double cents = digits.toDouble(&isNumber);
            if (!isNumber)
                continue;
            FindReplace(AmountMarker + digits + QLatin1Char('#'),
                        TValorExtenso::spell(cents / 100.0, QStringLiteral("REAL"), QStringLiteral("REAIS")), lines);
        }
    }
}

} // namespace

namespace ContractMerge {

QString textOf(const QVariant &value)
{
    return Format::value(value);
}

// The employee fields (`TForm230.buscatroca`), then the company fields (`TForm230.BuscaEmpresa`).
QString merge(const QString &block, const Columns &employee, const std::optional<Columns> &company,
              const QLocale &regional)
{
    QStringList lines = block.split(QLatin1Char('\n'));
    for (const Column &column : employee) {
        // A picture has no text: its placeholder stays as written.
        if (column.value.typeId() == QMetaType::QByteArray)
            continue;
        const bool salary = column.name.compare(QLatin1String("salario"), Qt::CaseInsensitive) == 0;
        // A null salary goes through textOf() and merges as empty, not as a zero amount.
        const QString text = salary && !column.value.isNull() ? Format::currency(column.value.toDouble(), regional)
                                                              : textOf(column.value);
        FindReplace(placeholder(column.name), text, lines);
    }
    mergeAmounts(lines);
    if (company)
        for (const Column &column : *company)
            if (column.value.typeId() != QMetaType::QByteArray)
                FindReplace(placeholder(column.name), textOf(column.value), lines);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ContractMerge
