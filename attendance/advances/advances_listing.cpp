/*
 * Describes the advances listing for the shared ListingWindow: listingConfig() returns the texts,
 * the select, the columns and a set of callbacks, and holds no state of its own. The callbacks run
 * after it has returned, so they get the window as an argument and find the two added boxes by
 * object name. The chosen company travels through context().EmpresaAtual, which the employee list
 * and the printed caption both read. It therefore has to be stored there before either is built.
 */
#include "attendance/advances/advances_listing.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "core/output/document_formats.h"
#include "core/output/filter_lists.h"
#include "core/output/listing_filter.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"
#include "platform/widgets/checks/leave_watch.h"
#include "platform/widgets/editors/date_edit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include "platform/report/layout/catalogue.h"

namespace {
const Report::Catalogued advancesListingPrinted{"TForm67"};
} // namespace

namespace Advances {

namespace {

// Gives null when the window has no box of that name, and the callers use the result untested. The
// names must stay equal to those set in c.extend, which has to run first.
QComboBox *list(ListingWindow &w, const char *name) { return w.findChild<QComboBox *>(QLatin1String(name)); }

// The employee list of the chosen company, dismissed employees included.
void fillEmployees(ListingWindow &w)
{
    QComboBox *box = list(w, "ComboBox2");
    box->clear();
    box->addItem(QStringLiteral("Todos os empregados"));
    const QString empresa = context().EmpresaAtual;
    // With no company in the context the employees of every company are listed. Otherwise the list
    // keeps to the one company.
    Statement q(empresa.isEmpty() ? QStringLiteral("SELECT numero, funcionario FROM registro ORDER BY funcionario")
                                  : QStringLiteral("SELECT numero, funcionario FROM registro WHERE Empresa = :vempresa "
                                                   "ORDER BY funcionario"));
    // The placeholder exists only in the second select, so it is bound only then.
    if (!empresa.isEmpty())
        q.bind(QStringLiteral("vempresa"), empresa);
    // If the query fails, the box is left with its first entry alone and no message is shown.
    if (q.exec().ok())
        while (q.next())
            box->addItem(q.value(1).toString());
    box->setCurrentIndex(0);
}

// Leaving the company box (`TForm67.DBLookupComboBox1Exit`).
bool companyChosen(ListingWindow &w)
{
    const QString company = w.companyList()->currentText();
    if (company.isEmpty()) {
        Dialogs::information(QStringLiteral("Informa a empresa!"), &w);
        return false;
    }
    // Reached only with a company given; a refused empty one leaves the context as it was.
    context().EmpresaAtual = company;
    return true;
}

} // namespace

// The listing window (`TForm67.FormShow`, `TForm67.sButton5Click` "Imprimir", `TForm67.sButton3Click`
// "Gera PDF", `TForm67.RelatorioPreviewFormCreate`) runs this selection (`TForm67.Filtro`).
ListingConfig listingConfig()
{
    ListingConfig c;
    c.className = QStringLiteral("TForm67");
    c.caption = QStringLiteral("Relação de adiantamentos no período");
    c.heading = QStringLiteral("Relação de Adiantamentos");
    c.title = QStringLiteral("RELAÇÃO DE ADIANTAMENTOS");
    c.landscape = true;
    c.captionLeft = true;
    c.filters.company = true;
    // One company is always listed: the box holds the companies alone, none chosen at first.
    c.filters.companyAllEntry = false;
    c.filters.companyFirstChosen = false;
    c.filters.companyCondition = QStringLiteral("(adiantamentos.Empresa = :vEmpresa)");
    c.filters.period = true;
    c.filters.periodColumn = QStringLiteral("adiantamentos.Data");
    c.filters.periodEmpty = true;
    c.filters.periodTo = QStringLiteral("até");
    // The join needs both number and company, so an employee number is matched only within its own
    // company. An advance without a matching row in registro does not appear.
    c.baseSelect = QStringLiteral(
        "select registro.funcionario, registro.cargo, registro.admissao, registro.banco, registro.agencia, "
        "registro.contacorrente, registro.contaccpoupe, adiantamentos.* from registro, adiantamentos "
        "where (registro.numero = adiantamentos.matricula) and (registro.empresa = adiantamentos.empresa)");
    // The select above already has its where, so any further condition has to be joined to it with
    // "and".
    c.baseHasWhere = true;
    // The first text of each entry is a column name of the select above. The widths add up to 274,
    // so widening one column calls for narrowing another if the line is to keep its length.
    c.columns = {
        {QStringLiteral("Matricula"), QStringLiteral("MATRÍC"), 16},
        {QStringLiteral("funcionario"), QStringLiteral("NOME"), 62},
        {QStringLiteral("admissao"), QStringLiteral("Admissão"), 17, Formats::Date},
        {QStringLiteral("cargo"), QStringLiteral("CARGO"), 40},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 17, Formats::Date},
        {QStringLiteral("Hora"), QStringLiteral("HORA"), 10, QStringLiteral("hh:nn")},
        {QStringLiteral("banco"), QStringLiteral("BANCO"), 42},
        {QStringLiteral("agencia"), QStringLiteral("AGÊNCIA"), 15},
        {QStringLiteral("contacorrente"), QStringLiteral("CONTA"), 22},
        {QStringLiteral("contaccpoupe"), QStringLiteral("TIPO"), 8},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 25, Formats::Money, Report::Align::Right, true},
    };
    c.summaryCaption = QStringLiteral("Totais........................");
    // The same function serves here and on leaving the company box, so both give the same message
    // and store the company the same way.
    c.check = companyChosen;
    c.extend = [](ListingWindow &w) {
        auto *cargo = new QComboBox(&w);
        cargo->setObjectName(QStringLiteral("ComboBox1"));
        fillFilterList(cargo, QStringLiteral("SELECT Funcao FROM funcao ORDER BY Funcao"), QStringLiteral("Todos os cargos"));
        auto *empregado = new QComboBox(&w);
        empregado->setObjectName(QStringLiteral("ComboBox2"));
        empregado->addItem(QStringLiteral("Todos os empregados"));
        w.filterArea()->addRow(QStringLiteral("Cargo"), cargo);
        w.filterArea()->addRow(QStringLiteral("Empregado"), empregado);
        // Leaving the company box: the context takes the company and the employee list follows it.
        watchLeave(w.companyList(), &w, [&w] {
            // An empty company leaves the employee list untouched.
            if (companyChosen(w))
                fillEmployees(w);
        });
        // Choosing a company (`TForm67.DBLookupComboBox1Click`).
        QObject::connect(w.companyList(), &QComboBox::activated, &w, [&w] {
            // The signal comes from a choice by the user, not from an index set in code. The
            // context is written first because fillEmployees() reads the company from there.
            context().EmpresaAtual = w.companyList()->currentText();
            fillEmployees(w);
        });
    };
    c.conditions = [](ListingWindow &w, ListingQuery &q) {
        // The filter is by name, not by number: two employees of the company with the same name
        // are listed together.
        q.unlessAll(list(w, "ComboBox2")->currentText(), QStringLiteral("Todos"),
                    QStringLiteral("registro.funcionario = :vfuncionario"), QStringLiteral("vfuncionario"));
        q.unlessAll(list(w, "ComboBox1")->currentText(), QStringLiteral("Todos"), QStringLiteral("(registro.cargo = :vcargo)"),
                    QStringLiteral("vcargo"));
        // Within one name the advances follow their id, which need not be the order of their
        // dates.
        q.orderBy(QStringLiteral(" order by funcionario, adiantamentos.id"));
    };
    // The placeholders themselves are passed in place of dates, so the pattern still holds %1 and
    // %2 for the values given at printing.
    c.captionPattern = periodCaption(QStringLiteral("%1"), QStringLiteral("%2")) + QStringLiteral("     Empresa: %3   Cargo: %4");
    c.captionSources = {QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("date:dd/mm/yyyy"), QStringLiteral("empresas.NomeEmpresa"), QStringLiteral("funcao.Funcao")};
    c.beforePrint = [](ListingWindow &w, Report::Run &run) {
        run.fill(QStringLiteral("Legenda"), {Formats::date(w.fromDate()->date()), Formats::date(w.toDate()->date()),
                                             context().EmpresaAtual, list(w, "ComboBox1")->currentText()});
    };
    return c;
}

} // namespace Advances
