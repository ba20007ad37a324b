#pragma once

#include "platform/report/layout/layout.h"

// The two starts of the user-built report: the pre-formatted list of employees grouped by company
// and an empty page.
namespace UserReport {

Report::Layout relato();  // "RELAÇÃO DE FUNCIONÁRIOS", A4 landscape, over `Empregados`
Report::Layout relatoV(); // A4 portrait, header, detail and footer bands of 13.2 mm, nothing in them

} // namespace UserReport
