/*
 * Describes the register of contribution types as a RegisterConfig and registers the openers of
 * the union windows. The generic register window takes its fields, grid and behaviour from that
 * description, and the extend hook adds the protection of built-in types. A single call to
 * registraJanelas makes the windows of this group reachable.
 */
#include "events/union/types_register.h"

#include "core/commands/command_registry.h"
#include "employees/registers/register_config.h"
#include "employees/registers/register_opener.h"
#include "employees/registers/register_window.h"
#include "events/union/contribution_types.h"
#include "events/union/contributions_listing.h"
#include "events/union/contributions_window.h"
#include "events/union/generator_window.h"
#include "platform/dataset/dataset.h"

#include <QPushButton>

namespace UnionWindows {

RegisterConfig tiposContribuicao()
{
    RegisterConfig c;
    c.className = QStringLiteral("TForm94");
    c.caption = QStringLiteral("Tipo de contribuição a Sindicato");
    c.heading = QStringLiteral("Tipo de contribuição a Sindicato");
    c.dataset = QStringLiteral("TblTipoContrib");
    RegisterField tipo;
    tipo.label = QStringLiteral("Tipo");
    tipo.field = QStringLiteral("Tipo");
    tipo.width = 1;
    tipo.kind = RegisterField::Kind::UpperText;
    RegisterField descricao;
    descricao.label = QStringLiteral("Descrição");
    descricao.field = QStringLiteral("Descricao");
    descricao.width = 30;
    c.fields = {tipo, descricao};
    c.grid = {{QStringLiteral("Tipo"), QStringLiteral("Tipo")}, {QStringLiteral("Descricao"), QStringLiteral("Descrição")}};
    c.keyField = QStringLiteral("Descricao");
    c.focusOnNew = QStringLiteral("Tipo");
    c.closingPosts = true;
    c.extend = [](RegisterWindow &w) {
        // Both focus callbacks share this string through their captures, so it outlives this
        // function and carries the code from entering the field to leaving it.
        auto remembered = std::make_shared<QString>();
        QWidget *tipo = w.editor(QStringLiteral("Tipo"));
        w.onFocusIn(tipo, [&w, remembered] { *remembered = w.dataset()->value(QStringLiteral("Tipo")).toString(); });
        w.onFocusOut(tipo, [&w, remembered] {
            Dataset &d = *w.dataset();
            // The code held on entry decides, not the new one: a built-in code that was changed is
            // put back, while other codes may be changed freely.
            if (!ContributionTypes::builtIn(*remembered) || d.value(QStringLiteral("Tipo")).toString() == *remembered)
                return;
            if (d.edit().ok())
                d.setValue(QStringLiteral("Tipo"), *remembered);
        });
        // A built-in type is never deleted: "Exclui" does nothing on its row.
        QPushButton *exclui = w.button(QStringLiteral("Exclui"));
        // Drops whatever was tied to the button before, which would otherwise still run beside the
        // guarded handler. It must precede the connect below, or that would be dropped as well.
        exclui->disconnect();
        QObject::connect(exclui, &QPushButton::clicked, &w, [&w] {
            if (!ContributionTypes::builtIn(w.dataset()->value(QStringLiteral("Tipo")).toString()))
                w.exclui();
        });
    };
    return c;
}

void registraJanelas()
{
    // The configuration is built anew at each opening, so the remembered code is not shared
    // between two openings.
    Commands::registerOpener(QStringLiteral("TForm94"),
                             [](QWidget *) { Registers::openRegister(tiposContribuicao()); });
    Commands::registerOpener(QStringLiteral("TForm89"), [](QWidget *) { Commands::openModal<TForm89>(); });
    registraTForm19();
    registraTForm84();
}

} // namespace UnionWindows
