#pragma once

#include "employees/registers/register_config.h"

// "Cadastramento de Fornecedores" and the main window's way to it.
namespace Items {

RegisterConfig supplierRegister();
void registraJanelas();

} // namespace Items
