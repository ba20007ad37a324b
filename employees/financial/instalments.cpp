#include "employees/financial/instalments.h"

#include "platform/dataset/connections/main_connection.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/money/money.h"

#include <QRegularExpression>

#include <cmath>

namespace Instalments {

std::optional<double> valueOf(double total, double count)
{
    if (!(count > 0))
        return std::nullopt;
    try {
        return (Money::exact(total) / Money::exact(count)).cut(3);
    } catch (const Money::Error &) {
        return std::nullopt;
    }
}

QString description(const QString &totalText, const QString &countText, const QString &valueText,
                    const QString &startText)
{
    return QStringLiteral("Parcelamento de R$ %1 em %2 parcelas de R$ %3 iniciando em %4")
        .arg(totalText, countText, valueText, startText);
}

QString Outcome::summary() const
{
    if (refused == 0)
        return {};
    QString text = QStringLiteral("%1 registro(s) não gravado(s):").arg(refused);
    for (const QString &reason : reasons)
        text += QLatin1Char('\n') + reason;
    return text;
}

QDate readDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QTime readHour(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{2})\\s*$"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt());
}

Outcome registerPlan(const Plan &plan)
{
    Outcome out;
    // Without a count, or without days between instalments (they would all fall on one advance),
    // there is no plan to write.
    if (!(plan.count > 0) || plan.periodDays <= 0)
        return out;
    QDate day = readDate(plan.startText);
    if (!day.isValid()) {
        out.message = QStringLiteral("Data inválida!");
        return out;
    }
    const QTime hour = readHour(plan.hourText);
    if (!hour.isValid()) {
        out.message = QStringLiteral("Hora inválida!");
        return out;
    }
    // Both numbers of the suffix as whole numbers; a count with decimals still runs a round for
    // its fraction, as "while i - 1 < n" does.
    // Each instalment adds to the advance it finds: a simultaneous plan or advances generation
    // waits, so no addition is lost.
    RunLock lock(QStringLiteral("adiantamentos"), QStringLiteral("adiantamentos"), {plan.empresa});
    if (!lock.acquired()) {
        out.message = errorText(lock.error());
        return out;
    }
    const long long rounds = static_cast<long long>(std::ceil(plan.count));
    const QString total = QString::number(std::llround(plan.count));
    Statement find(QStringLiteral("SELECT id, Valor, Descricao FROM adiantamentos WHERE Matricula = :m AND "
                                  "Empresa = :e AND Data = :d AND Hora = :h ORDER BY id LIMIT 1"));
    for (long long i = 1; i <= rounds; ++i) {
        const QString suffix = QStringLiteral(" - Parcela %1/%2").arg(i).arg(total);
        const QVariantMap key{{QStringLiteral("m"), plan.numero},
                              {QStringLiteral("e"), plan.empresa},
                              {QStringLiteral("d"), day},
                              {QStringLiteral("h"), hour}};
        find.bind(key);
        DbError e = find.exec();
        if (e.ok()) {
            const bool exists = find.next();
            const QVariant id = exists ? find.value(0) : QVariant();
            const double previous = exists ? find.value(1).toDouble() : 0.0;
            const QString old = exists ? find.value(2).toString().trimmed() : QString();
            // Each instalment is paid to the cent: the receipts print it and the listing adds it so.
            const double valor = Money::cents(Money::exact(previous) + Money::cents(Money::exact(plan.value))).toDouble();
            QVariant percentual; // none without a salary
            if (plan.salario > 0)
                percentual = (Money::exact(valor) * 100 / plan.salario).cut(3);
            const QString text = exists && !old.isEmpty()
                                     ? old + QLatin1Char(' ') + plan.description.trimmed() + suffix
                                     : plan.description + suffix;
            QVariantMap values = key;
            values.insert(QStringLiteral("v"), valor);
            values.insert(QStringLiteral("s"), plan.salario);
            values.insert(QStringLiteral("p"), percentual);
            values.insert(QStringLiteral("t"), text);
            if (exists) {
                values.insert(QStringLiteral("id"), id);
                values.insert(QStringLiteral("pv"), find.value(1));
                values.insert(QStringLiteral("pd"), find.value(2));
                // A row that had a percentage keeps it when there is no salary to work one out.
                // The sum is written only over the advance it was made from: one another clerk
                // changed since is refused, not overwritten.
                int affected = 0;
                e = Statement::run(QStringLiteral("UPDATE adiantamentos SET Valor = :v, Salario = :s, "
                                                  "Percentual = COALESCE(:p, Percentual), Descricao = :t "
                                                  "WHERE id = :id AND Valor <=> :pv AND Descricao <=> :pd"),
                                   values, &affected);
                if (e.ok() && affected == 0)
                    e = DbError::make(DbError::Kind::Changed,
                                      QStringLiteral("O adiantamento foi alterado por outro usuário depois que foi lido: "
                                                     "a parcela não foi somada a ele."));
            } else {
                e = Statement::run(QStringLiteral("INSERT INTO adiantamentos (Matricula, Empresa, Data, Hora, Valor, "
                                                  "Salario, Percentual, Descricao) VALUES (:m, :e, :d, :h, :v, :s, "
                                                  ":p, :t)"),
                                   values);
            }
        }
        if (e.ok()) {
            ++out.written;
        } else {
            ++out.refused;
            out.reasons << QStringLiteral("%1: %2").arg(day.toString(QStringLiteral("dd/MM/yyyy")), e.message);
        }
        day = day.addDays(plan.periodDays);
    }
    if (out.written > 0)
        ChangeNotices::instance().announce(mainConnection(), QStringLiteral("adiantamentos"));
    return out;
}

} // namespace Instalments
