#include "employees/rules/status_code.h"

namespace {

// The column is narrow: a count is written with at most three significant digits, rounded and
// without decimals (1234 days read "1230").
QString threeSignificant(qint64 days)
{
    qint64 scale = 1;
    while (days >= 1000 * scale)
        scale *= 10;
    return QString::number((days + scale / 2) / scale * scale);
}

// "<letter>0" on the day itself, "<letter><days>" before it, nothing after it.
bool daysLeft(const QDate &end, const QDate &today, QChar letter, QString &code)
{
    if (!end.isValid())
        return false;
    const qint64 days = today.daysTo(end);
    if (days < 0)
        return false;
    code = QString(letter) + threeSignificant(days);
    return true;
}

} // namespace

QString situacaoEmpregado(const StatusInput &in, const QDate &today)
{
    if (in.DtDesligamento.isValid())
        return QStringLiteral("D");
    QString code = QStringLiteral(" ");
    if (in.ConsideraExp == QLatin1String("S")) {
        daysLeft(in.DataAte, today, QLatin1Char('E'), code);
    } else {
        if (in.DataDe.isValid() && in.DataAte.isValid())
            daysLeft(in.DataAte, today, QLatin1Char('C'), code);
        if (in.AvisoDe.isValid() && in.AvisoAte.isValid()) {
            // The notice replaces the contract's code, also when it has run out.
            code = QStringLiteral(" ");
            daysLeft(in.AvisoAte, today, QLatin1Char('A'), code);
        }
    }
    return code;
}
