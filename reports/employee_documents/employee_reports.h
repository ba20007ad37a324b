#pragma once

#include "platform/report/layout/layout.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The three documents the per-employee print menu lays out itself, over the row of
// employee_row.h.
namespace EmployeeDocuments {

// "Recibo de Entrega e Devolução de Carteira Profissional para Anotações"; its date text goes
// into the element "ppLabel4".
Report::Layout reciboCTPS();
// "Ficha de Cadastro de Empregado": the children from the source "SalFamilia", the foreigner
// block in the sub-report element "Estrangeiro".
Report::Layout fichaCadastro();
// The PIS registration document, two copies on one page (DctCopies, set per copy into "Via");
// the address line goes into "Endereco".
Report::Layout dct();
inline const QStringList DctCopies{QStringLiteral("1ª via - Agência"), QStringLiteral("2ª via - Empregador")};

// "7 de março de 2024".
QString issueDateText(const QDate &date);
// Whether the foreigner block shows: the nationality's first six letters are not "BRASIL".
bool showsForeignerBlock(const QString &nacionalidade);
// Whether a PIS is registered: it holds a digit.
bool hasPis(const QString &pis);
// The address line of the PIS document: "Rua X, 12 fundos" (a missing number gives 0).
QString dctAddress(const QString &endereco, const QVariant &numcasa, const QString &complemento);

} // namespace EmployeeDocuments
