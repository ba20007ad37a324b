#pragma once

#include "employees/registers/register_config.h"

// The two one-column tables of benefits: contracts ("TForm87") and types ("TForm88").
namespace Benefits {

RegisterConfig contractRegister();
RegisterConfig typeRegister();
void registraJanelas();

} // namespace Benefits
