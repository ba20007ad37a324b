/*
 * Describes the supplier register window as data and gives the item, supplier and delivery windows
 * their openers. The register's extend hook ties it to the shared working context: the supplier
 * code found there chooses the record shown at opening, and a double click writes the code back.
 */
#include "events/items/supplier_register.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "employees/registers/register_opener.h"
#include "employees/registers/register_window.h"
#include "events/items/delivery_window.h"
#include "events/items/item_register.h"
#include "platform/dataset/dataset.h"

#include <QTableView>

namespace Items {

RegisterConfig supplierRegister()
{
    RegisterConfig c;
    c.className = QStringLiteral("TForm82");
    c.caption = QStringLiteral("Cadastramento de Fornecedores");
    c.heading = c.caption;
    c.dataset = QStringLiteral("tblFornecedores");
    RegisterField codigo;
    codigo.label = QStringLiteral("Código");
    codigo.field = QStringLiteral("Codigo");
    codigo.kind = RegisterField::Kind::Integer;
    RegisterField nome;
    nome.label = QStringLiteral("Fornecedor");
    nome.field = QStringLiteral("Fornecedor");
    nome.width = 60;
    RegisterField cnpj;
    cnpj.label = QStringLiteral("CNPJ");
    cnpj.field = QStringLiteral("CNPJ");
    cnpj.width = 18;
    c.fields = {codigo, nome, cnpj};
    // An entry with an empty second text gives no heading of its own; only Codigo needs one, for
    // its accent.
    c.grid = {{QStringLiteral("Codigo"), QStringLiteral("Código")},
              {QStringLiteral("Fornecedor"), {}},
              {QStringLiteral("CNPJ"), {}}};
    c.keyField = QStringLiteral("Fornecedor");
    c.deleteQuestion = QStringLiteral("Deseja excluir ");
    c.closingPosts = true;
    // The window reopens on the supplier last picked; a double click picks one.
    c.extend = [](RegisterWindow &w) {
        Dataset *ds = w.dataset();
        // Codes above 0 count as a picked supplier; with 0 the register stays where it opened.
        if (context().CodigoFornecedor > 0 && ds && ds->isOpen())
            ds->locate(QStringLiteral("Codigo"), context().CodigoFornecedor);
        // The code comes from the dataset's current record, not from the clicked index. With w as
        // context object, the connection ends with the window.
        QObject::connect(w.grid(), &QTableView::doubleClicked, &w, [ds] {
            if (ds && ds->isOpen())
                context().CodigoFornecedor = ds->value(QStringLiteral("Codigo")).toInt();
        });
    };
    return c;
}

// Each configuration is built inside its opener, so every opening starts from a new one.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm82"), [](QWidget *) { Registers::openRegister(supplierRegister()); });
    Commands::registerOpener(QStringLiteral("TForm83"), [](QWidget *) { Registers::openRegister(itemRegister()); });
    Commands::registerOpener(QStringLiteral("TForm92"), [](QWidget *) { Commands::openModal<TForm92>(); });
}

} // namespace Items
