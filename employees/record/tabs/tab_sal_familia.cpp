/*
 * Manages two lists on one page, the employee's children and their vaccination booklets, and
 * prints two family documents. Each list is a DetailTab whose buttons call back into this class.
 * Entries and changes go through a TabOpener: its prepare step puts a row into append or edit, and
 * its window step opens a dialog on the same dataset. Rows belong to an employee through Numero
 * and Empresa, and a booklet belongs to a child through the name in Filho. A list must be attached
 * before its dataset is used, which the list actions take care of themselves.
 */
#include "employees/record/tabs/tab_sal_familia.h"

#include "core/output/report_output.h"
#include "employees/record/dialogs/child_dialogs.h"
#include "employees/record/documents/family_documents.h"
#include "employees/record/employee_record.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tab_opener.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the settings common to both lists; the caller adds the grid and the buttons. The title is
// converted from UTF-8 because it may carry accents, as in "VACINAÇÃO", which a Latin-1 conversion
// would garble.
DetailTabConfig list(const char *objectName, const char *title, const char *dataset)
{
    DetailTabConfig c;
    c.objectName = QLatin1String(objectName);
    c.right = QStringLiteral("TabSheet5");
    c.title = QString::fromUtf8(title);
    c.dataset = QLatin1String(dataset);
    // The heading at the top of the tab already identifies the employee for both lists.
    c.showsEmployee = false;
    // Both lists bring their own buttons for entry and deletion, so the general captions are left
    // blank.
    c.newCaption.clear();
    c.deleteCaption.clear();
    return c;
}

// The list's current row into edit for its window: nothing opens on an empty list, and a refusal
// is shown.
bool editCurrent(DetailTab &tab, QWidget *parent)
{
    // Attaching comes first because the dataset pointer is dereferenced on the next line.
    tab.attach();
    Dataset &d = *tab.dataset();
    if (d.isEmpty())
        return false;
    if (const DbError e = d.edit(); !e.ok()) {
        Dialogs::warning(errorText(e), parent);
        return false;
    }
    // The row is left in edit for the dialog, which is given the same dataset.
    return true;
}

// The employee row is posted first, so the document prints what is stored.
void printFamilyDocument(EmployeeRecord &record,
                         bool (*make)(const FamilyDocuments::Employee &, Report::Document &, QString *), QWidget *parent)
{
    // The employee is checked first, so nothing is posted without one. A refused post ends the
    // printing with no message from here.
    if (!record.hasEmployee() || !record.post())
        return;
    FamilyDocuments::Employee e;
    QString why;
    Report::Document doc;
    // make runs only after read has succeeded and filled e. Both report their reason through why,
    // so one warning covers either failure.
    if (!FamilyDocuments::read(record.numero(), record.empresa(), &e, &why) || !make(e, doc, &why)) {
        Dialogs::warning(QStringLiteral("Não foi possível gerar o relatório: ") + why, parent);
        return;
    }
    ReportOutput::print(doc, OutputKind::Screen, parent);
}

} // namespace

// Stacks the heading, the two lists and the notes. The lists have a stretch of 1 each and share
// the spare height equally, while the notes have none.
SalFamiliaTab::SalFamiliaTab(EmployeeRecord &record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("TabSheet5"));
    auto *layout = new QVBoxLayout(this);
    TabBuilder::listHeading(layout, record, {.withPhoto = true}, [](TabBuilder &b) {
        b.integer(QStringLiteral("Qtas cert. filhos"), QStringLiteral("certidaofilhos"));
        b.integer(QStringLiteral("Nº filhos"), QStringLiteral("numerofilhos"));
    });

    DetailTabConfig c = list("FilhosMenores", "FILHOS MENORES DE 14 ANOS", "TblSalFamilia");
    c.grid = {{QStringLiteral("Filho"), {}},
              {QStringLiteral("DtNascimento"), QStringLiteral("Dt Nasc.")},
              {QStringLiteral("DtEntrega"), QStringLiteral("Dt Entrega")},
              {QStringLiteral("DtBaixa"), QStringLiteral("Dt Baixa")},
              {QStringLiteral("Certidao"), QStringLiteral("Cert")},
              {QStringLiteral("Invalido"), QStringLiteral("Inv")}};
    // The callbacks capture the tab, because the list doesn't exist yet at this point; they read
    // children when a button is clicked, after it has been set below.
    c.buttons = {{QStringLiteral("Entrada de filho"), QStringLiteral("sButton28"), [this](DetailTab &) { entradaFilho(); }},
                 {QStringLiteral("Alteração"), QStringLiteral("sButton29"), [this](DetailTab &) { alteraFilho(); }},
                 {QStringLiteral("Exclusão de filho"), QStringLiteral("sButton30"), [this](DetailTab &) { excluiFilho(); }},
                 {QStringLiteral("Ficha de salário família"), QStringLiteral("sButton31"),
                  [this](DetailTab &) { fichaSalarioFamilia(); }},
                 {QStringLiteral("Termo de responsabilidade"), QStringLiteral("sButton32"),
                  [this](DetailTab &) { termoResponsabilidade(); }}};
    children = new DetailTab(c, record, this);
    layout->addWidget(children, 1);

    DetailTabConfig v = list("CadernetaVacinacao", "CADERNETA DE VACINAÇÃO", "TblVacina");
    v.grid = {{QStringLiteral("Filho"), {}},
              {QStringLiteral("DtApresentacao"), QStringLiteral("Dt Apres.")},
              {QStringLiteral("Observacao"), QStringLiteral("Observação")}};
    v.buttons = {{QStringLiteral("Entrada"), QStringLiteral("sButton33"), [this](DetailTab &) { entradaCaderneta(); }},
                 {QStringLiteral("Alteração"), QStringLiteral("sButton34"), [this](DetailTab &) { alteraCaderneta(); }},
                 {QStringLiteral("Exclusão de dados"), QStringLiteral("sButton35"), [this](DetailTab &) { excluiCaderneta(); }}};
    booklets = new DetailTab(v, record, this);
    layout->addWidget(booklets, 1);

    // The notes are bound to the employee record and not to a row of the children list, so there
    // is one text per employee.
    auto *obs = new QWidget(this);
    TabBuilder o(obs, record, 1);
    o.memo(QStringLiteral("Obs:  (Utilizar para anotações relativas aos atestados de invalidez dos filhos maiores de 14 anos)"),
           QStringLiteral("ObsFilho"), 1);
    o.finish();
    layout->addWidget(obs);
}

// Appends an empty row, marks it as this employee's and opens the entry dialog on it. When the
// append is refused, prepare returns false after the warning.
void SalFamiliaTab::entradaFilho()
{
    TabOpener o;
    o.prepare = [this](QWidget *) {
        children->attach();
        Dataset &d = *children->dataset();
        if (const DbError e = d.append(); !e.ok()) {
            Dialogs::warning(errorText(e), this);
            return false;
        }
        // The key is filled in before the dialog opens, since these two values tie the new child
        // to the employee.
        d.setValue(QStringLiteral("Numero"), m_record.numero());
        d.setValue(QStringLiteral("Empresa"), m_record.empresa());
        return true;
    };
    o.window = [this](QWidget *parent) {
        TEntradaFilhoMenor dialog(*children->dataset(), m_record.funcionario(), parent);
        dialog.exec();
    };
    o.run(m_record, this);
}

// Uses the same dialog as a new entry, but on the current row put into edit; its employee key is
// already there and isn't set again.
void SalFamiliaTab::alteraFilho()
{
    TabOpener o;
    o.prepare = [this](QWidget *) { return editCurrent(*children, this); };
    o.window = [this](QWidget *parent) {
        TEntradaFilhoMenor dialog(*children->dataset(), m_record.funcionario(), parent);
        dialog.exec();
    };
    o.run(m_record, this);
}

// Sets only the prepare step, so the whole deletion happens there and no dialog follows. It
// returns true on every path, even when the list is empty or the question is declined.
void SalFamiliaTab::excluiFilho()
{
    children->attach();
    Dataset &d = *children->dataset();
    TabOpener o;
    o.prepare = [this, &d](QWidget *) {
        if (d.isEmpty())
            return true;
        // The name is copied before anything is removed, because the question and the booklet
        // deletion both need it.
        const QString filho = d.value(QStringLiteral("Filho")).toString();
        if (!Dialogs::confirm(QStringLiteral("Deseja excluir realmente \"%1\" ?").arg(filho), this))
            return true;
        // The child's booklet rows and the child go together, or not at all; the other children's
        // booklets stay.
        const DbError removed = RowWait::removeAgain(d, QStringLiteral("Filho"), [&] {
            // All three conditions are needed: without Filho the statement would delete the
            // booklets of the employee's other children too.
            return Statement::run(QStringLiteral("DELETE FROM cadernetavacina WHERE Numero = :vNumero AND "
                                                 "Empresa = :vEmpresa AND Filho = :vFilho"),
                                  {{QStringLiteral("vNumero"), m_record.numero()},
                                   {QStringLiteral("vEmpresa"), m_record.empresa()},
                                   {QStringLiteral("vFilho"), filho}});
        });
        // A cancelled removal is the user's choice and is not reported as an error.
        if (!removed.ok() && removed.kind != DbError::Kind::Cancelled)
            Dialogs::warning(errorText(removed), this);
        // The booklet rows are deleted by a direct statement, not through this dataset, so the
        // list is read again to drop them from view.
        booklets->attach();
        (void)booklets->dataset()->refresh();
        return true;
    };
    o.run(m_record, this);
}

// Starts a booklet row for the child selected in the children list, which is why both lists are
// attached.
void SalFamiliaTab::entradaCaderneta()
{
    TabOpener o;
    o.prepare = [this](QWidget *) {
        children->attach();
        booklets->attach();
        // Taken from the children's dataset, as the new booklet row has no name of its own yet.
        const QString filho = children->dataset()->value(QStringLiteral("Filho")).toString();
        Dataset &d = *booklets->dataset();
        if (const DbError e = d.append(); !e.ok()) {
            Dialogs::warning(errorText(e), this);
            return false;
        }
        d.setValue(QStringLiteral("Numero"), m_record.numero());
        d.setValue(QStringLiteral("Empresa"), m_record.empresa());
        // This copied name is the link to the child, and excluiFilho later finds the booklets to
        // delete by it.
        d.setValue(QStringLiteral("Filho"), filho);
        return true;
    };
    o.window = [this](QWidget *parent) {
        TEntradaCaderneta dialog(*booklets->dataset(), m_record.numero(), m_record.empresa(), m_record.funcionario(), parent);
        dialog.exec();
    };
    o.run(m_record, this);
}

void SalFamiliaTab::alteraCaderneta()
{
    TabOpener o;
    o.prepare = [this](QWidget *) { return editCurrent(*booklets, this); };
    o.window = [this](QWidget *parent) {
        TEntradaCaderneta dialog(*booklets->dataset(), m_record.numero(), m_record.empresa(), m_record.funcionario(), parent);
        dialog.exec();
    };
    o.run(m_record, this);
}

// Removes a single row with nothing depending on it, so it works directly on the dataset, without
// the opener or a second statement.
void SalFamiliaTab::excluiCaderneta()
{
    booklets->attach();
    Dataset &d = *booklets->dataset();
    if (d.isEmpty())
        return;
    if (!Dialogs::confirm(QStringLiteral("Deseja excluir realmente \"%1\" ?").arg(d.value(QStringLiteral("Filho")).toString()), this))
        return;
    if (const DbError e = d.remove(); !e.ok() && e.kind != DbError::Kind::Cancelled)
        Dialogs::warning(errorText(e), this);
}

// The two document methods differ only in the function they hand over to build the document.
void SalFamiliaTab::fichaSalarioFamilia()
{
    printFamilyDocument(m_record, FamilyDocuments::RepSalFamilia, this);
}

void SalFamiliaTab::termoResponsabilidade()
{
    printFamilyDocument(m_record, FamilyDocuments::RepTermoResp, this);
}
