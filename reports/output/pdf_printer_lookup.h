#pragma once

// Finds the PDF printer of the head-office row: context().ImpressoraPDF := the first `titular`
// row's `ImpressoraPDF` ("PDFCreator" when it is null; an empty text stays empty and matches no
// printer), context().IndiceImpressoraPDF := its position in the printer list (Printers::names(),
// exact name), or -1 when it is not installed. True when found. Run at start and whenever the
// general settings window closes.
bool LocalizaImpressoraPDF();
