#pragma once

#include <QString>

class Dataset;

// Applies the raise of a collective agreement (a contribution of type "A") to the employee on the
// current row of `registro`: agreements are applied once each and in ascending month order. An
// empty text when applied; otherwise why not (nothing changed then). An employee whose job
// function is registered is paid the function's salary, which the agreement does not change: the
// agreement is then neither applied nor marked as applied, and the clerk is told why.
QString aplicaReajusteDissidio(Dataset &registro, const QString &dissidio, double reajusteSalarial);
