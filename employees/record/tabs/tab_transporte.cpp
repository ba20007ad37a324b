/*
 * Lays out the employee's transport lines, meals and health-plan discount, and keeps the fares in
 * step with the lines chosen. Each of the six lines has a company list and a route list, the
 * second filled from the first. Editing or leaving either list ends in linhaEscolhida, which
 * submits the form and has VerValeTransporte write the fares into the same dataset.
 */
#include "employees/record/tabs/tab_transporte.h"

#include "employees/record/employee_record.h"
#include "employees/record/exit_watch.h"
#include "employees/record/tab_builder.h"
#include "employees/record/transport_fares.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"
#include "platform/widgets/choices/choice_combo.h"

namespace {

// Returns a function that reads the company when it is called, not when it is made, so each refill
// follows the current choice. A failed query gives nullopt, while a company without routes gives
// an empty list. The combo is captured by pointer and must outlive the provider.
ItemProvider routesOf(const ChoiceCombo *empresa)
{
    return [empresa]() -> std::optional<QStringList> {
        Statement q(QStringLiteral("SELECT Trajeto FROM linhas WHERE Empresa = :empresa ORDER BY Trajeto"));
        q.bind(QStringLiteral("empresa"), empresa->value().toString());
        if (!q.exec().ok())
            return std::nullopt;
        QStringList routes;
        while (q.next())
            routes << q.value(0).toString();
        return routes;
    };
}

} // namespace

TransporteTab::TransporteTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet6"));
    TabBuilder b(this, record);
    b.number();
    b.shown(QStringLiteral("Nome"), QStringLiteral("funcionario"), 2);
    // Collects the twelve company and route lists so that they can be connected together at the
    // end.
    QList<ChoiceCombo *> lookups;
    for (int n = 1; n <= 6; ++n) {
        if (n == 1)
            b.section(QStringLiteral("Residência - EMPRESA"));
        if (n == 4)
            b.section(QStringLiteral("EMPRESA- Residência"));
        ChoiceCombo *empresa = b.lookup(QStringLiteral("Concessionária"), QStringLiteral("empresa%1").arg(n),
                                        QStringLiteral("SELECT Empresa FROM empresastransporte ORDER BY Empresa"));
        // A line belongs to its transport company: the list offers the routes of the company
        // chosen beside it, read again whenever it is entered or that company changes.
        ChoiceCombo *trajeto = b.choice(QStringLiteral("Trajeto/linha"), QStringLiteral("trajeto%1").arg(n), QStringList{});
        trajeto->setItemProvider(routesOf(empresa));
        TabBuilder::refillWhenEntered(trajeto);
        // Refilling at once keeps the previous company's routes from staying on offer.
        connect(empresa, &ChoiceCombo::edited, trajeto, [trajeto] { (void)trajeto->refill(); });
        lookups << empresa << trajeto;
        b.money(QStringLiteral("Valor"), QStringLiteral("vale%1").arg(n));
    }
    b.section(QStringLiteral("Totais"));
    // The totals are only displayed; nothing in this class adds them up.
    b.shown(QStringLiteral("Casa/Empresa"), QStringLiteral("Valeresidehpee"));
    b.shown(QStringLiteral("Empresa/Casa"), QStringLiteral("Valehpeereside"));
    b.shown(QStringLiteral("Total com Vale transporte"), QStringLiteral("TotalTransp"));
    b.text(QStringLiteral("Nº do bilhete ou registro"), QStringLiteral("BilheteMetro"), 12);
    b.shown(QStringLiteral("Desconto Vale transporte 6%"), QStringLiteral("DescontoVT"));
    b.section(QStringLiteral("INFORMAÇÕES SOBRE REFEIÇÃO"));
    b.integer(QStringLiteral("Desjejum M"), QStringLiteral("DesjejumM"));
    b.integer(QStringLiteral("Almoço"), QStringLiteral("Almoco"));
    b.integer(QStringLiteral("Desjejum T"), QStringLiteral("DesjejumT"));
    b.integer(QStringLiteral("Jantar"), QStringLiteral("Janta"));
    b.integer(QStringLiteral("Ceia"), QStringLiteral("Ceia"));
    b.integer(QStringLiteral("Ticket"), QStringLiteral("Ticket"));
    b.money(QStringLiteral("Valor"), QStringLiteral("Valor"));
    b.money(QStringLiteral("Desconto refeição"), QStringLiteral("DescontoRef"));
    b.section(QStringLiteral("PLANO SAÚDE"));
    b.money(QStringLiteral("Desconto Plano"), QStringLiteral("PlanoSaude"));
    b.finish();

    for (ChoiceCombo *lookup : lookups) {
        connect(lookup, &ChoiceCombo::edited, this, &TransporteTab::linhaEscolhida);
        onExit(lookup, this, [this] { linhaEscolhida(); });
    }
}

// A company or line clicked or left (`TForm1.DBLookupComboBox2Click`, `TForm1.DBLookupComboBox2Exit`).
void TransporteTab::linhaEscolhida()
{
    // The fares are looked up from the dataset, so the choice must leave the widgets first.
    m_record.binder().submit();
    VerValeTransporte(m_record.dataset());
}
