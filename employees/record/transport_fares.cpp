/*
 * Looks up the fare of each of the six transport lines and copies it into the record's vale
 * fields.
 */
#include "employees/record/transport_fares.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

void VerValeTransporte(Dataset &registro)
{
    Statement fare(QStringLiteral("SELECT Valor FROM linhas WHERE Empresa = :empresa AND Trajeto = :trajeto"));
    for (int n = 1; n <= 6; ++n) {
        fare.bind(QStringLiteral("empresa"), registro.value(QStringLiteral("empresa%1").arg(n)));
        fare.bind(QStringLiteral("trajeto"), registro.value(QStringLiteral("trajeto%1").arg(n)));
        // A line without a matching route keeps its fare, and the next one is still tried.
        if (!fare.exec().ok() || !fare.next() || !registro.isEditing())
            continue;
        const QString vale = QStringLiteral("vale%1").arg(n);
        // Equal fares aren't written again.
        if (registro.value(vale) != fare.value(0))
            registro.setValue(vale, fare.value(0));
    }
}
