#pragma once

#include <QString>

class Dataset;

// Applies the raise of a collective agreement (a contribution of type "A") to the employee on the
// current row of `registro`: agreements are applied once each and in ascending month order. An
// empty text when applied; otherwise why not (nothing changed then). Posting the employee runs
// the employee rules, so a registered job function still sets the salary it pays.
QString aplicaReajusteDissidio(Dataset &registro, const QString &dissidio, double reajusteSalarial);
