#pragma once

#include "platform/report/engine/engine.h"
#include "platform/report/pages/document.h"

#include <QString>

class QWidget;

// The report output routine of the listing windows. "Imprimir" and "Gera PDF" run the same
// filter and the same report and differ only in the output kind:
//   Screen: a maximised modal preview whose "Imprimir" offers the print dialog on the default
//           printer;
//   Pdf:    no dialog and no preview, straight to the PDF printer named in the head-office row
//           (context().ImpressoraPDF): the built-in printer writes the file into the documents
//           folder and opens it; a system queue of that name gets the print job.
// The report is laid out first; when its rows cannot be read the user sees "Não foi possível gerar
// o relatório: " and the reason, and nothing prints.
enum class OutputKind { Screen, Pdf };

namespace ReportOutput {

bool print(Report::Run &run, OutputKind kind, QWidget *parent = nullptr);
bool print(const Report::Document &doc, OutputKind kind, QWidget *parent = nullptr);

// The preview, then the print dialog when the preview closes (windows that print that way).
bool previewThenPrint(Report::Run &run, QWidget *parent = nullptr);

// Straight to the printer named `printerName` without a dialog (a system queue or the built-in
// PDF printer).
bool printTo(Report::Run &run, const QString &printerName, QWidget *parent = nullptr);
bool printTo(const Report::Document &doc, const QString &printerName, QWidget *parent = nullptr);

// Straight to the system's default printer without a dialog (direct printing of the contract
// window). Without a default printer the user is told so and nothing prints.
bool printToDefault(Report::Run &run, QWidget *parent = nullptr);

// Whether "Gera PDF" is offered: the PDF printer of the head-office row is installed. Windows
// read it when they are shown.
bool pdfAvailable();

// Lays the run out; on failure shows the message above and returns false.
bool build(Report::Run &run, Report::Document &doc, QWidget *parent = nullptr);

} // namespace ReportOutput
