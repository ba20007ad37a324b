#pragma once

class Dataset;

// The rules of the schedule and hour-bank tables (`escala`, `entradahora`, `pagamentobanco`) as
// the data module applies them to every dataset over those tables: a row without its date is
// refused with "Informe a data" (the row stays in edit), an absent day loses its period times, a
// manual entry makes sure its day has a schedule row, a payment carries whole hours out of its
// minutes, and every schedule row fetched or posted gets the per-day figures.
namespace ScheduleRules {

void registra();

// The check of `TDM.TblEscalaBeforePost` (also for a window's own schedule dataset).
inline constexpr const char *InformeData = "Informe a data";

} // namespace ScheduleRules
