#pragma once

#include "core/output/report_output.h"
#include "platform/dataset/db_error.h"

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

// The protocol `number` printed as `kind`, with `subject` in its header.
bool buildProtocol(int number, Kind kind, const QString &subject, Report::Document &doc, QString *error);
// The receipt of the delivery `registro`.
bool buildReceipt(int registro, Report::Document &doc, QString *error);

// Deletes a delivery with its documents, in one transaction.
DbError deleteDelivery(int registro);

} // namespace ProtocolDocuments
