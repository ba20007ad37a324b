/*
 * Builds the buttons that move through, edit and store the rows of a list tab. Nothing is kept
 * here: each action receives the tab it was clicked on, so one set serves several tabs, told apart
 * by the name prefix and by what "Novo" does.
 */
#include "employees/record/financial/financeiro_navigator.h"

#include "employees/record/tabs/detail_tab.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"

namespace FinanceiroNavigator {

// The navigators of the entries (`TForm1.SMDBNavigator4Click`), receipts (`TForm1.SMDBNavigator3Click`) and
// advances (`TForm1.SMDBNavigator2Click`).
QList<DetailButton> buttons(const QString &prefix, std::function<void(DetailTab &)> onNew)
{
    // Prefix "Lancamento" and "Novo" give the object name "LancamentoNovo". Capturing by reference
    // is enough, as the names are built before the function returns.
    const auto name = [&prefix](const char *what) { return prefix + QLatin1String(what); };
    return {
        {QStringLiteral("Anterior"), name("Anterior"), [](DetailTab &t) { t.move(DetailTab::Move::Prior); }},
        {QStringLiteral("Próximo"), name("Proximo"), [](DetailTab &t) { t.move(DetailTab::Move::Next); }},
        {QStringLiteral("Novo"), name("Novo"), onNew},
        {QStringLiteral("Excluir"), name("Excluir"), [](DetailTab &t) { t.deleteRow(); }},
        {QStringLiteral("Editar"), name("Editar"),
         [](DetailTab &t) {
             t.attach();
             Dataset *d = t.dataset();
             // An empty list has no row to edit, and a row already in edit mode is left alone.
             if (d->isOpen() && !d->isEmpty() && !d->isEditing())
                 if (const DbError e = d->edit(); !e.ok())
                     Dialogs::warning(e.message, &t);
         }},
        {QStringLiteral("Gravar"), name("Gravar"), [](DetailTab &t) { t.post(); }},
        {QStringLiteral("Cancelar"), name("Cancelar"),
         [](DetailTab &t) {
             // Outside edit mode there is nothing to give up, so the click does nothing.
             if (t.dataset()->isEditing())
                 t.dataset()->cancel();
         }},
        {QStringLiteral("Atualizar"), name("Atualizar"),
         [](DetailTab &t) {
             t.attach();
             // The row being typed is stored before the list is read again; if that is refused,
             // the refresh is left out.
             if (!t.post())
                 return;
             if (const DbError e = t.dataset()->refresh(); !e.ok())
                 Dialogs::warning(e.message, &t);
         }},
    };
}

} // namespace FinanceiroNavigator
