#include "events/union/agreement_raise.h"

#include "employees/derived/derived_values.h"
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
    // The salary of an employee whose function is registered is the function's: posting would
    // put it back. Nothing is changed then, and the agreement is not marked as applied, so it can
    // still be applied once the salary is the employee's own.
    const QString cargo = registro.value(QStringLiteral("cargo")).toString();
    if (double salarioFuncao = 0; DerivedValues::salarioDaFuncao(cargo, &salarioFuncao))
        return QStringLiteral("O reajuste não foi aplicado: o salário deste empregado é o da função \"%1\" e muda "
                              "com os aumentos dela (Histórico de aumentos).")
            .arg(cargo);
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
