/*
 * Builds three tabs that list rows and open the window belonging to them. Each factory starts from
 * readOnly, fills in the grid columns and the fields, sets up a TabOpener and passes both to
 * opens, which ties the opener to a button and to the double click. The finished configuration
 * then goes to a new DetailTab. The callbacks outlive the factory call, so they hold the record by
 * pointer and the opener by copy; the opener must therefore be complete before opens is called.
 */
#include "employees/record/tabs/tab_event_lists.h"

#include "employees/derived/derived_values.h"
#include "employees/record/employee_record.h"
#include "employees/record/employee_record_area.h"
#include "employees/record/tab_builder.h"
#include "employees/record/tab_opener.h"
#include "employees/record/tabs/detail_tab.h"
#include "platform/dataset/dataset.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using EventFieldKind = DetailField::Kind;

// Labels carry accents, so they are read as UTF-8; the field names are plain ASCII, for which
// Latin-1 is enough.
DetailField shown(const char *label, const char *field)
{
    return {QString::fromUtf8(label), QLatin1String(field), EventFieldKind::Shown};
}

// Holds the settings the three lists share. The caller still has to supply the grid and the
// fields, and opens supplies the button.
DetailTabConfig readOnly(const char *objectName, const char *title, const char *dataset)
{
    DetailTabConfig c;
    c.objectName = QLatin1String(objectName);
    c.right = QStringLiteral("TabSheet8");
    c.title = QString::fromUtf8(title);
    c.dataset = QLatin1String(dataset);
    c.showsEmployee = false;
    c.newCaption.clear();
    c.deleteCaption.clear();
    c.navigator = true;
    return c;
}

// The button and the double click of a list open the same window with the same steps.
void opens(DetailTabConfig &c, EmployeeRecord &record, const char *caption, const char *objectName, TabOpener opener)
{
    // The callbacks keep this address, so the record has to outlive the tab.
    EmployeeRecord *rec = &record;
    const QString name = QLatin1String(objectName);
    // The assignment replaces the whole button list, so a further button would have to be appended
    // after the call to opens.
    c.buttons = {{QString::fromUtf8(caption), name, [rec, opener](DetailTab &tab) { opener.run(*rec, &tab); }}};
    c.onDoubleClick = [rec, opener, name](DetailTab &tab) {
        // The button is looked up by name at the moment of the double click. If it is missing or
        // disabled nothing opens, so the list cannot reach a window that its button refuses.
        if (QPushButton *b = tab.findChild<QPushButton *>(name); b && b->isEnabled())
            opener.run(*rec, &tab);
    };
    // There is one extend callback per configuration. The one already set is kept and run first,
    // so callers can layer their additions; it may be empty, hence the test before the call.
    const auto previous = c.extend;
    c.extend = [opener, name, previous](DetailTab &tab) {
        if (previous)
            previous(tab);
        // Memos are not of the Shown kind, so they are locked here. The search covers the memos
        // present at this moment; one added by a later layer of extend would have to be locked
        // there.
        for (QPlainTextEdit *memo : tab.findChildren<QPlainTextEdit *>())
            memo->setReadOnly(true);
        opener.follow(tab.findChild<QPushButton *>(name));
    };
}

} // namespace

DetailTab *makeSindicalTab(EmployeeRecord &record, QWidget *parent)
{
    DetailTabConfig c = readOnly("TabSindical", "Registro de Contribuições Sindicais", "TblSindical");
    c.grid = {{QStringLiteral("Referencia"), QStringLiteral("Referência")},
              {QStringLiteral("Sindicato"), {}},
              {QStringLiteral("Moeda"), {}},
              {QStringLiteral("Valor"), {}},
              {QStringLiteral("DataGuia"), QStringLiteral("Dt Guia")},
              {QStringLiteral("DataPagto"), QStringLiteral("Dt Pagto")}};
    // "Tipo" reads the column Descreve, and the label "a" joins EstabilidadeDe and EstabilidadeAte
    // into one range on screen.
    c.fields = {shown("Referência", "Referencia"), shown("Sindicato", "Sindicato"), shown("Tipo", "Descreve"),
                shown("Moeda", "Moeda"), shown("Valor", "Valor"), shown("Dt Guia", "DataGuia"),
                shown("Dt Pagto", "DataPagto"),
                shown("Percentual %", "Percentual"), shown("Dissídio coletivo", "Dissidio"),
                shown("Reaj Salarial %", "ReajusteSalarial"), shown("Estabilidade", "EstabilidadeDe"),
                shown("a", "EstabilidadeAte"),
                {QStringLiteral("Observações"), QStringLiteral("Observacao"), EventFieldKind::Memo}};
    TabOpener o;
    o.command = QStringLiteral("TForm19");
    EmployeeRecord *rec = &record;
    o.afterWindow = [rec] {
        // Stability dates may rise from the contributions entered; a union named there for the
        // first time is offered on tab "Registro".
        if (rec->hasEmployee() && rec->dataset().isOpen())
            DerivedValues::VerEstabilidade(rec->dataset());
        // The area is looked up when the callback runs and may be absent, in which case no list is
        // refilled. This step does not depend on an employee being loaded, unlike the one above.
        if (EmployeeRecordArea *area = EmployeeRecordArea::current())
            area->preencheSindicatos();
    };
    opens(c, record, "Registro de contribuições sindicais", "sBitBtn10", o);
    // Wraps the callback that opens has just installed. It is called without a test for empty, so
    // this block has to stay after opens.
    const auto previous = c.extend;
    c.extend = [rec, previous](DetailTab &tab) {
        previous(tab);
        // These two fields belong to the employee and not to a contribution row, so the builder
        // gets the employee record and they stay outside c.fields.
        auto *own = new QWidget(&tab);
        TabBuilder b(own, *rec, 2);
        b.choice(QStringLiteral("Já pertenceu a algum sindicato"), QStringLiteral("japertenceusindicato"),
                 QStringList{QStringLiteral("Sim"), QStringLiteral("Não")});
        b.text(QStringLiteral("Nome do sindicato"), QStringLiteral("SindicatoPertenceu"), 50);
        b.finish();
        tab.extraArea()->addWidget(own);
    };
    return new DetailTab(c, record, parent);
}

DetailTab *makeAumentosTab(EmployeeRecord &record, QWidget *parent)
{
    DetailTabConfig c = readOnly("TabAumentos", "Registro de Aumentos Salariais", "TblAumentos");
    c.grid = {{QStringLiteral("Data"), {}}, {QStringLiteral("Motivo"), {}}, {QStringLiteral("Moeda"), {}},
              {QStringLiteral("Valor"), {}}, {QStringLiteral("Tipo"), {}}};
    c.fields = {shown("Data", "Data"), shown("Motivo", "Motivo"), shown("Moeda", "Moeda"), shown("Valor", "Valor"),
                shown("Tipo", "Tipo"), shown("Cargo", "Cargo"), shown("CBO", "CBO"), shown("Horário", "Horario"),
                {QStringLiteral("Observação"), QStringLiteral("Observacao"), EventFieldKind::Memo}};
    TabOpener o;
    o.command = QStringLiteral("TForm22");
    opens(c, record, "Registro de aumentos salariais", "sBitBtn11", o);
    return new DetailTab(c, record, parent);
}

DetailTab *makeLicencasTab(EmployeeRecord &record, QWidget *parent)
{
    DetailTabConfig c = readOnly("TabLicencas", "Registro de Licenças", "TblLicencas");
    // Two columns share the caption "Nº Dias": the first is DiasLicenca, the second, beside the
    // return date, is DiasRetorno. The same holds for the two "Nº dias" fields below, so tell them
    // apart by field name.
    c.grid = {{QStringLiteral("Data"), {}},
              {QStringLiteral("DataDe"), QStringLiteral("De")},
              {QStringLiteral("DataAte"), QStringLiteral("Até")},
              {QStringLiteral("HorasFora"), QStringLiteral("Horas")},
              {QStringLiteral("DiasLicenca"), QStringLiteral("Nº Dias")},
              {QStringLiteral("DataRetorno"), QStringLiteral("Retorno")},
              {QStringLiteral("DiasRetorno"), QStringLiteral("Nº Dias")},
              {QStringLiteral("GrupoCid"), QStringLiteral("CID")},
              {QStringLiteral("Descricao"), {}},
              {QStringLiteral("Hospital"), {}},
              {QStringLiteral("Medico"), QStringLiteral("Médico")}};
    c.fields = {shown("Data", "Data"), shown("De", "DataDe"), shown("Até", "DataAte"), shown("Retorno", "DataRetorno"),
                shown("Nº dias", "DiasLicenca"), shown("Nº dias", "DiasRetorno"), shown("Abonada", "Abonada"),
                shown("Descrição/Motivo", "Descricao"), shown("Hospital", "Hospital"), shown("CID", "GrupoCid"),
                shown("Médico/Responsável", "Medico"), shown("Horas", "HorasFora"),
                {QStringLiteral("Observação"), QStringLiteral("Observacao"), EventFieldKind::Memo}};
    TabOpener o;
    o.command = QStringLiteral("TForm57");
    opens(c, record, "Registro de Licenças", "sBitBtn17", o);
    return new DetailTab(c, record, parent);
}
