#pragma once

#include "core/output/report_output.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/report/layout/layout.h"

#include <QString>

#include <memory>

namespace Report {
class Document;
class TableSource;
} // namespace Report

// What the protocols read and print: the deliveries linked to a protocol with their employees'
// names (one statement), the documents of a delivery, the two printed protocols and a delivery's
// receipt.
namespace ProtocolDocuments {

// Matricula, Nome, Empresa, Data, Assunto, Encaminhapor, Registro of the deliveries whose
// `Vinculo` is `protocol`, in number order.
std::shared_ptr<Report::TableSource> linkedDeliveries(int protocol, QString *error);
// Registro, Documento of one delivery (`delivery` > 0) or of every delivery linked to `protocol`.
std::shared_ptr<Report::TableSource> documents(int delivery, int protocol, QString *error);

enum class Kind { Simple, Employees };

// The protocol's layout: the header's labels Numero, Data, Para, Assunto and Observacao set per
// print; rows of `Texto` (Simple) or the linked deliveries with their "Documentos" (Employees).
Report::Layout protocolLayout(Kind kind);
// The protocol `number` printed as `kind`, with `subject` in its header.
bool buildProtocol(int number, Kind kind, const QString &subject, Report::Document &doc, QString *error);
// The receipt's layout: rows of `Documento`, the labels Empresa, Para, Assunto, lotacao,
// Encaminhapor and funcionario set per print.
Report::Layout receiptLayout();
// The receipt of the delivery `registro`.
bool buildReceipt(int registro, Report::Document &doc, QString *error);

// Deletes a delivery with its documents, in one transaction.
DbError deleteDelivery(int registro);

} // namespace ProtocolDocuments
