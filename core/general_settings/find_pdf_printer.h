#pragma once

struct WorkingContext;

// `TForm1.LocalizaImpressoraPDF`: the PDF printer named in the head-office row ("PDFCreator"
// when the field is null) and its position in the printer list (-1 when not installed). True
// when found.
bool LocalizaImpressoraPDF(WorkingContext &ctx);
