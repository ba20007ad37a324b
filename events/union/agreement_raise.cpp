#include "events/union/agreement_raise.h"

#include "events/union/union_amounts.h"
#include "platform/dataset/dataset.h"

QString aplicaReajusteDissidio(Dataset &registro, const QString &dissidio, double reajusteSalarial)
{
    const int mesEmpregado = UnionAmounts::mesDissidio(registro.value(QStringLiteral("Dissidio_U")).toString()).value_or(0);
    const std::optional<int> mesAcordo = UnionAmounts::mesDissidio(dissidio);
    if (!mesAcordo)
        return QStringLiteral("Informe campo dissídio no formato MM/AAAA");
    if (reajusteSalarial == 0)
        return QStringLiteral("Deve ser informado o valor do reajuste.");
    if (mesEmpregado >= *mesAcordo)
        return QStringLiteral("Dissídio não pode ser computado. Verifique no cadastramento do empregado.");
    if (DbError e = registro.edit(); !e.ok())
        return errorText(e);
    const double salario = registro.value(QStringLiteral("salario")).toDouble();
    registro.setValue(QStringLiteral("Dissidio_U"), dissidio);
    registro.setValue(QStringLiteral("salario"), UnionAmounts::salarioReajustado(salario, reajusteSalarial));
    if (DbError e = registro.post(); !e.ok()) {
        const QString reason = errorText(e);
        registro.cancel();
        return reason;
    }
    (void)registro.refreshRecord();
    return {};
}
