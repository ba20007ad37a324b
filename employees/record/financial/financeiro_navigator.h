#pragma once

#include "employees/record/tabs/detail_tab_config.h"

// The navigator of the financial tab's lists: "Anterior", "Próximo", "Novo", "Excluir", "Editar",
// "Gravar", "Cancelar", "Atualizar". Moving posts the row being typed first (a refusal keeps it);
// `onNew` is what "Novo" does on that tab.
namespace FinanceiroNavigator {

QList<DetailButton> buttons(const QString &prefix, std::function<void(DetailTab &tab)> onNew);

} // namespace FinanceiroNavigator
