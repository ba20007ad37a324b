#pragma once

#include "employees/registers/register_config.h"

class RegisterWindow;

// "Cadastramento de Itens de Empréstimo": the items with their stock, the acquisitions of the
// current item and the stock report.
namespace Items {

RegisterConfig itemRegister();
// Leaving the acquisition's "Fornecedor": an unknown supplier is said and the acquisition's
// pending edit cancelled.
bool supplierLeft(RegisterWindow &window);

} // namespace Items
