/*
 * Builds the table v and compares the two sides of a case inside the server, so that no conversion
 * on the client can hide a difference.
 */
#include "tests/dataset/bound_sides.h"

#include "tests/support/test_database.h"

#include <QStringList>
#include <QVariant>

namespace BoundSides {

bool makeTable(TestDatabase &f, int extra)
{
    QString rest;
    // With extra = 2 this adds ", Resto0 INT, Resto1 INT"; with 0 it adds nothing.
    for (int i = 0; i < extra; ++i)
        rest += QStringLiteral(", Resto%1 INT").arg(i);
    return f.exec(QStringLiteral("CREATE TABLE v (id INT AUTO_INCREMENT PRIMARY KEY, Lado INT, Caso INT, Texto VARCHAR(40), "
                          "Numero DOUBLE, Dinheiro DECIMAL(15,4), Inteiro BIGINT, Dia DATE, Hora VARCHAR(20), "
                          "Quando DATETIME%1) ENGINE=InnoDB DEFAULT CHARSET=latin1")
               .arg(rest));
}

QString difference(TestDatabase &f, const QString &column, int caseNo)
{
    // The <=> operator treats two NULLs as equal, and the BINARY comparison also catches a change
    // of letter case. Exactly 1 is wanted: a missing side gives 0 and a repeated one more, and
    // both count as a difference.
    const int same = f.scalar(QStringLiteral("SELECT COUNT(*) FROM v a JOIN v b ON a.Caso = b.Caso AND a.Lado = 0 "
                                             "AND b.Lado = 1 AND a.%1 <=> b.%1 AND BINARY a.%1 <=> BINARY b.%1 "
                                             "WHERE a.Caso = %2")
                                  .arg(column)
                                  .arg(caseNo))
                         .toInt();
    if (same == 1)
        return {};
    QStringList sides;
    // CONCAT_WS skips NULL, so a NULL side appears as empty text in the message.
    for (int side = 0; side < 2; ++side)
        sides << f.scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM v WHERE Caso = %2 AND Lado = %3")
                              .arg(column)
                              .arg(caseNo)
                              .arg(side))
                     .toString();
    return QStringLiteral("case %1: %2 / %3").arg(caseNo).arg(sides[0], sides[1]);
}

} // namespace BoundSides
