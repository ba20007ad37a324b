/*
 * Describes the benefits window as a configuration that `EventForm` is built from. Fields, grid
 * columns, captions and table names are plain values, while a new record, the delete question and
 * the extra buttons are callbacks that get the dataset or the window when they run. The
 * configuration is returned by value, and none of its callbacks keeps a reference to this
 * function's locals.
 */
#include "events/benefits/benefit_form.h"

#include "core/commands/command_registry.h"
#include "core/context/working_context.h"
#include "core/data/data_module.h"
#include "events/forms/event_form.h"
#include "platform/dataset/dataset.h"

#include <QPushButton>

namespace Benefits {

EventFormConfig benefitForm()
{
    using Kind = EventFormField::Kind;
    EventFormConfig c;
    c.className = QStringLiteral("TForm85");
    c.caption = QStringLiteral("Cadastramento de benefícios");
    c.heading = QStringLiteral("Cadastramento de Benefícios Concedidos ao Empregado");
    c.dataset = QStringLiteral("tblBeneficio");
    c.table = QStringLiteral("beneficios");
    // The 50 here and the 20 of the contract below are the same numbers as the widths
    // `typeRegister` and `contractRegister` give these texts. Change them together, or a text
    // accepted in one window may not fit in the other.
    EventFormField tipo{QStringLiteral("Tipo de benefício"), QStringLiteral("TIPO"), Kind::Suggest, 50};
    tipo.listSql = QStringLiteral("select Tipo from tipobeneficio order by Tipo");
    EventFormField contrato{QStringLiteral("Contrato"), QStringLiteral("Contrato"), Kind::Suggest, 20};
    contrato.listSql = QStringLiteral("select Contrato from contratobene order by Contrato");
    c.fields = {tipo,
                contrato,
                {QStringLiteral("Beneficiário"), QStringLiteral("SubTipo"), Kind::Text, 60},
                {QStringLiteral("Data Nascimento"), QStringLiteral("DataNascimento"), Kind::Date},
                {QStringLiteral("Data Início"), QStringLiteral("DATAINICIA"), Kind::Date},
                {QStringLiteral("Data Término"), QStringLiteral("DATATERMINO"), Kind::Date},
                {QStringLiteral("Valor benefício"), QStringLiteral("VALOR"), Kind::Text},
                {QStringLiteral("Valor Empresa"), QStringLiteral("VALOREMPRESA"), Kind::Text},
                {QStringLiteral("Valor desconto"), QStringLiteral("Total"), Kind::Shown},
                {QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"), Kind::Memo}};
    // An employee number counts only together with its company: the listing of benefits joins on
    // the same pair, MATRICULA and EMPRESA.
    c.numberField = QStringLiteral("MATRICULA");
    c.companyField = QStringLiteral("EMPRESA");
    c.hasSave = true;
    c.gridTitle = QStringLiteral("Benefícios concedidos ao empregado");
    c.grid = {{QStringLiteral("SubTipo"), QStringLiteral("Beneficiário")},
              {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
              {QStringLiteral("Contrato"), QStringLiteral("Contrato")},
              {QStringLiteral("DATAINICIA"), QStringLiteral("Dt Início")},
              {QStringLiteral("DATATERMINO"), QStringLiteral("Dt Término")},
              {QStringLiteral("VALOR"), QStringLiteral("Valor")},
              {QStringLiteral("VALOREMPRESA"), QStringLiteral("Vl Empresa")},
              {QStringLiteral("Total"), QStringLiteral("Total")}};
    // The employee is the beneficiary unless another is typed.
    c.onNew = [](Dataset &ds) {
        // With the employee table closed there is no name to propose, and the beneficiary stays as
        // the new record has it.
        if (DM().TblRegistro->isOpen())
            ds.setValue(QStringLiteral("SubTipo"), DM().TblRegistro->value(QStringLiteral("funcionario")));
    };
    c.deleteQuestion = [](Dataset &ds) {
        // A benefit of type Creche asks: Deseja apagar realmente "Creche" ? A record without a
        // type shows empty quotes.
        return QStringLiteral("Deseja apagar realmente \"%1\" ?").arg(ds.value(QStringLiteral("TIPO")).toString());
    };
    // The two windows are reached by name through the command registry, so these names must stay
    // equal to the ones `registraJanelas` registers. `w` is also the context object of both
    // connections: they end with the window, and the captured reference is not used after it is
    // gone.
    c.extend = [](EventForm &w) {
        QObject::connect(w.addButton(QStringLiteral("Tipos")), &QPushButton::clicked, &w,
                         [&w] { Commands::open(QStringLiteral("TForm88"), &w); });
        QObject::connect(w.addButton(QStringLiteral("Contratos")), &QPushButton::clicked, &w,
                         [&w] { Commands::open(QStringLiteral("TForm87"), &w); });
    };
    return c;
}

} // namespace Benefits
