/*
 * Offers batch calculations a way to reduce rows to distinct keys, run one statement for them and
 * subtract amounts in decimal.
 */
#include "core/data/calc_support.h"

#include "platform/dataset/dataset.h"
#include "platform/money/money.h"

#include <QHash>

namespace Calculos {

double diferenca(double a, double b)
{
    try {
        return (Money::exact(a) - Money::exact(b)).toDouble();
    } catch (const Money::Error &) {
        // When an amount has no exact form, the plain binary difference is returned instead of
        // letting the exception out.
        return a - b;
    }
}

bool executa(const Dataset &dataset, const QString &sql, const QVariantMap &params,
             const std::function<void(Statement &)> &each)
{
    Statement query(sql, dataset.connectionName());
    query.bind(params);
    if (!query.exec().ok())
        return false;
    while (query.next())
        each(query);
    return true;
}

Keys chaves(CalcBatch &batch, const QStringList &fields)
{
    Keys keys;
    QHash<QString, int> seen;
    for (int i = 0; i < batch.size(); ++i) {
        QVariantList values;
        QString text;
        bool empty = false;
        for (const QString &f : fields) {
            const QVariant v = batch.row(i).value(f);
            if (v.isNull() || !v.isValid())
                empty = true;
            values << v;
            // The separator keeps neighbouring values apart: without it "ab","c" and "a","bc"
            // would become the same key.
            text += v.toString() + QChar(0x1f);
        }
        if (empty) {
            keys.ofRow << -1;
            continue;
        }
        auto it = seen.constFind(text);
        if (it == seen.cend()) {
            // The index is taken before the append below, so it equals the position the new key
            // gets.
            it = seen.insert(text, int(keys.distinct.size()));
            keys.distinct << values;
        }
        keys.ofRow << *it;
    }
    return keys;
}

} // namespace Calculos
