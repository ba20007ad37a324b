/*
 * Declares a table that exists just for the tests, giving its SQL, its registry name and the rules
 * that work on its rows. registra() enters the rules under Name and esquece() forgets them by that
 * same name. Create and the rules name the same columns, so a renamed column must change in both.
 */
#include "tests/data/throwaway_table.h"

#include "core/data/table_rules.h"

namespace ThrowawayTable {

const char *const Create = "CREATE TABLE provisoria (id INT AUTO_INCREMENT PRIMARY KEY, Matricula VARCHAR(8), "
                           "Empresa VARCHAR(60), Codigo VARCHAR(10), Valor DECIMAL(12,2), Desconto DECIMAL(12,2), "
                           "UNIQUE KEY uq_codigo (Codigo))";
const char *const Name = "TblProvisoria";

void registra()
{
    TableRules &t = TableRegistry::table(QLatin1String(Name), QStringLiteral("provisoria"));
    t.order = QStringLiteral("Codigo");
    t.calculated = {{QStringLiteral("Liquido"), QMetaType::Double, 0, true}};
    t.money = {QStringLiteral("Valor"), QStringLiteral("Desconto")};
    t.onInsert = {QStringLiteral("INSERIDO provisória "), QStringLiteral("Codigo")};
    t.onDelete = {QStringLiteral("DELETADO provisória "), QStringLiteral("Codigo")};
    t.duplicate = {true, QStringLiteral("Código provisório já cadastrado!"), {QStringLiteral("Codigo")}};
    t.carriesEmployee(QStringLiteral("Matricula"), QStringLiteral("Empresa"));
    // A Valor of 100 with a Desconto of 30 gives a Liquido of 70.
    t.calcFields.add(QStringLiteral("Liquido"), [](CalcRow &row) {
        row.setValue(QStringLiteral("Liquido"), row.number(QStringLiteral("Valor")) - row.number(QStringLiteral("Desconto")));
    });
    // Two checks in a stated order: the second completes, the first refuses.
    t.beforePost.add(QStringLiteral("completa"), [](Dataset &d) {
        // A missing discount is stored as 0, while one that was entered stays as it is.
        if (d.value(QStringLiteral("Desconto")).isNull())
            d.setValue(QStringLiteral("Desconto"), 0);
        return QString();
    }, RuleOrder::Later);
    // Added second but runs first, because the other check is marked Later: a row with Valor -5 is
    // refused before its Desconto is touched.
    t.beforePost.add(QStringLiteral("recusa"), [](Dataset &d) {
        return d.fieldByName(QStringLiteral("Valor")).asFloat() < 0 ? QStringLiteral("Valor negativo!") : QString();
    });
}

void esquece()
{
    TableRegistry::forget(QLatin1String(Name));
}

} // namespace ThrowawayTable
