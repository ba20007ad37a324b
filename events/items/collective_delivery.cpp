/*
 * Records one item as handed to a list of employees. deliver() turns the typed texts into values
 * and stops at the first one that does not hold, then asks the database which of the employees
 * pass the main window's filter, and only then inserts one row each into emprestado. Its outcome
 * carries the counts and a message ready to show. Input errors and a failed filter query both come
 * back through refuse(), before anything is written.
 */
#include "events/items/collective_delivery.h"

#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/statements/bulk_insert.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/format/typed_number.h"

#include <QDate>
#include <QSet>
#include <QTime>

namespace Items {

namespace {

DeliveryOutcome refuse(const QString &message)
{
    DeliveryOutcome o;
    o.refusedInput = true;
    o.message = message;
    return o;
}

// The checked employees that the main window's filter shows, read in slices of bound keys.
QSet<QPair<QString, QString>> shownAmong(const QList<QPair<QString, QString>> &employees, const EmployeeFilter &shown,
                                        DbError *error)
{
    QSet<QPair<QString, QString>> out;
    // Keeps each statement bounded: a slice binds at most 1000 keys besides the filter's own
    // values. For 1200 employees the queries take 500, 500 and 200.
    constexpr int slice = 500;
    for (int from = 0; from < employees.size(); from += slice) {
        QStringList keys;
        QVariantMap binds = shown.values;
        for (int i = from; i < std::min<int>(from + slice, employees.size()); ++i) {
            // The names use the index in the whole list, so the second slice starts at :n500 and
            // :e500. The filter's own bind names must not take this form, or the keys would
            // overwrite them.
            keys << QStringLiteral("(numero = :n%1 and Empresa = :e%1)").arg(i);
            binds.insert(QStringLiteral("n%1").arg(i), employees[i].first);
            binds.insert(QStringLiteral("e%1").arg(i), employees[i].second);
        }
        QString sql = QStringLiteral("select numero, Empresa from registro where (%1)").arg(keys.join(QStringLiteral(" or ")));
        // The parentheses around both parts keep an "or" in either of them from reaching past the
        // "and".
        if (!shown.condition.isEmpty())
            sql += QStringLiteral(" and (%1)").arg(shown.condition);
        Statement s(sql);
        s.bind(binds);
        if (DbError e = s.exec(); !e.ok()) {
            *error = e;
            // The empty set looks the same as "all hidden", so the caller has to test the error
            // before using it.
            return {};
        }
        while (s.next())
            out.insert({s.value(0).toString(), s.value(1).toString()});
    }
    return out;
}

} // namespace

QTime typedTime(const QString &text)
{
    return QTime::fromString(text.trimmed(), QStringLiteral("HH:mm"));
}

DeliveryOutcome deliver(const Delivery &d, const EmployeeFilter &shown)
{
    const QString quantityText = d.quantity.trimmed();
    const TypedNumber quantity = readTypedNumber(quantityText, 3);
    // Tested before the general refusal, so that a blank quantity and a typed 0 get the same
    // message.
    if (quantityText.isEmpty() || (quantity.ok && quantity.value == 0))
        return refuse(QStringLiteral("Quantidade deve ser informada"));
    if (!quantity.ok)
        return refuse(quantity.refusal);
    if (d.item.trimmed().isEmpty())
        return refuse(QStringLiteral("Item deve ser informado"));
    bool itemOk = false;
    const int item = d.item.trimmed().toInt(&itemOk);
    if (!itemOk)
        return refuse(QStringLiteral("Código de item não é válido"));
    const QDate date = QDate::fromString(d.date.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        return refuse(QStringLiteral("Data inválida"));
    const QTime time = typedTime(d.time);
    if (!time.isValid())
        return refuse(QStringLiteral("Hora inválida"));
    double value = 0;
    if (!d.value.trimmed().isEmpty()) {
        const TypedNumber typed = readTypedNumber(d.value.trimmed(), 2);
        if (!typed.ok)
            return refuse(typed.refusal);
        value = typed.value;
    }
    DeliveryOutcome out;
    // With nobody checked the message stays empty, yet the typed values have already been checked
    // by then.
    if (d.employees.isEmpty())
        return out;

    DbError error;
    // Read once for the whole list before the first insert.
    const QSet<QPair<QString, QString>> visible = shownAmong(d.employees, shown, &error);
    if (!error.ok())
        return refuse(error.message);
    BulkInserter bulk(QStringLiteral("emprestado"),
                      {QStringLiteral("MATRICULA"), QStringLiteral("EMPRESA"), QStringLiteral("DATA"),
                       QStringLiteral("HORA"), QStringLiteral("QUANTIDADE"), QStringLiteral("ESTADO"),
                       QStringLiteral("VALOR"), QStringLiteral("OBSERVACAO"), QStringLiteral("Comodato"),
                       QStringLiteral("Codigo")});
    for (const auto &employee : d.employees) {
        if (!visible.contains(employee)) {
            ++out.hidden;
            continue;
        }
        // The values follow the order of the column list above; a column added there needs its
        // value in the same place here. Only number and company differ from row to row.
        bulk.add({employee.first, employee.second, date, time, quantity.value, d.state, value, d.remarks, d.loan, item});
    }
    const BulkResult r = bulk.finish();
    out.delivered = int(r.inserted);
    out.refused = int(r.refused);
    // Views of the table are told once after the whole batch, and not at all when no row went in.
    if (r.inserted > 0)
        ChangeNotices::instance().announce(mainConnection(), QStringLiteral("emprestado"));

    QStringList lines;
    // With ten employees checked, two hidden and one refused, seven rows go in and the message has
    // the success text, the line for the two hidden and the summary of the refusal.
    if (out.delivered > 0)
        lines << QStringLiteral("Itens entregues aos empregados selecionados");
    else if (out.hidden > 0 || out.refused > 0)
        lines << QStringLiteral("Nenhum item foi entregue");
    if (out.hidden > 0)
        lines << QStringLiteral("%1 empregado(s) marcado(s) fora do filtro da tela principal não recebeu(ram) o item")
                     .arg(out.hidden);
    if (out.refused > 0)
        lines << r.summary();
    if (!r.fatal.ok())
        lines << r.fatal.message;
    out.message = lines.join(QLatin1Char('\n'));
    return out;
}

} // namespace Items
