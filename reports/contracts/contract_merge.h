#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// The merge of a contract template with one employee: placeholders "#" + a column name in upper
// case + "#" take the employee's value (then the company's, for columns the employee row does not
// have), "#EXTENSO$=" + twelve digits of cents + "#" the amount in words. Values go in through the
// shared FindReplace, so every letter is upper-cased and a value holding its own placeholder does
// not loop. Placeholders are matched within a line; the block keeps its line breaks.
namespace ContractMerge {

struct Column {
    QString name;
    QVariant value;
};
using Columns = QList<Column>;

// `employee`: the columns of `registro` in the order the database reports them; `company`: those
// of the employee's `empresas` row, or nothing when the company is missing (its placeholders then
// stay as written). `regional` places the currency symbol of #SALARIO#.
QString merge(const QString &block, const Columns &employee, const std::optional<Columns> &company,
              const QLocale &regional = QLocale::system());

// The text a column's value is merged as: dates "dd/mm/yyyy", numbers plain with ".", null empty.
QString textOf(const QVariant &value);

} // namespace ContractMerge
