#pragma once

#include "events/forms/event_form_config.h"

// The leaves of the current employee ("TForm57") and their listing ("TForm58").
namespace Leaves {

EventFormConfig leaveForm();
void registraJanelas();

} // namespace Leaves
