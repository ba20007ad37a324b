#pragma once

#include "events/forms/event_form_config.h"

// "Cadastramento de benefícios": the benefits granted to the current employee.
namespace Benefits {

EventFormConfig benefitForm();

} // namespace Benefits
