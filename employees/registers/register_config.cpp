/*
 * Describes the reference-table registers as data, so that one window class can serve them all.
 * buildRegisters() fills a list of configurations with the help of two small field builders, and
 * registers() keeps that list for the whole run. The public functions read it: one gives the
 * window names, the other finds a description by its name. Rules particular to a register are
 * attached as function pointers, which the window calls later: extend once it is built, check
 * while a masked field is in use.
 */
#include "employees/registers/register_config.h"

#include "employees/registers/reference_rules.h"

namespace {

using Kind = RegisterField::Kind;

// The width is the limit of characters and also sizes the edit and its grid column. A mask makes
// the window create a masked edit instead of a plain one.
RegisterField text(const QString &label, const QString &field, int width, const QString &mask = {})
{
    RegisterField f;
    f.label = label;
    f.field = field;
    f.width = width;
    f.inputMask = mask;
    return f;
}

// Keeps the default of two decimals; a suffix is shown as a label after the edit.
RegisterField number(const QString &label, const QString &field, const QString &suffix = {})
{
    RegisterField f;
    f.label = label;
    f.field = field;
    f.kind = Kind::Number;
    f.suffix = suffix;
    return f;
}

// The order of this list is the order of the names given out. Each block is independent, but
// within one the heading may copy the caption, so the caption has to be set first.
QList<RegisterConfig> buildRegisters()
{
    QList<RegisterConfig> list;
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm5");
        c.caption = QStringLiteral("Cadastramento de Remetentes e destinatários");
        c.heading = QStringLiteral("Cadastramento de remetentes/destinatários");
        c.dataset = QStringLiteral("Tblremetente");
        c.fields = {text(QStringLiteral("Remetente/Destinatário"), QStringLiteral("Remetente"), 50)};
        c.grid = {{QStringLiteral("Remetente"), {}}};
        c.keyField = QStringLiteral("Remetente");
        // The focus goes to the first entry of fields, so the order there matters.
        c.focusOnShow = true;
        // Makes the window post a pending row before it closes and stay open if the row is
        // refused; closingPosts has the same effect in the window's reject().
        c.closeButtonPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm21");
        c.caption = QStringLiteral("Cadastramento de Documentos");
        c.heading = QStringLiteral("Cadastramento de documentos");
        c.dataset = QStringLiteral("TblComprovantes");
        c.fields = {text(QStringLiteral("Documento"), QStringLiteral("Documento"), 50)};
        c.grid = {{QStringLiteral("Documento"), {}}};
        c.editableGrid = true;
        c.keyField = QStringLiteral("Documento");
        c.focusOnShow = true;
        // Without "Grava" a row is posted by moving in the grid, by "Novo" or by closing.
        c.hasSave = false;
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm26");
        c.caption = QStringLiteral("Cadastramento de cursos");
        c.heading = c.caption;
        c.dataset = QStringLiteral("TblCursos");
        c.fields = {text(QStringLiteral("Cursos"), QStringLiteral("Cursos"), 60),
                    text(QStringLiteral("Carga Horária"), QStringLiteral("CargaHoraria"), 6)};
        c.grid = {{QStringLiteral("Cursos"), {}}, {QStringLiteral("CargaHoraria"), QStringLiteral("CH")}};
        c.keyField = QStringLiteral("Cursos");
        c.focusOnShow = true;
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm8");
        c.caption = QStringLiteral("Cadastramento de bancos");
        c.heading = c.caption;
        c.dataset = QStringLiteral("TblBancos");
        c.fields = {text(QStringLiteral("Banco"), QStringLiteral("Banco"), 50),
                    text(QStringLiteral("Agência"), QStringLiteral("Agencia"), 8),
                    text(QStringLiteral("Endereço"), QStringLiteral("Endereco"), 50),
                    text(QStringLiteral("Bairro"), QStringLiteral("Bairro"), 30),
                    text(QStringLiteral("Cidade"), QStringLiteral("Cidade"), 30),
                    text(QStringLiteral("Telefone"), QStringLiteral("Telefone"), 18)};
        // Only three of the six fields have a column; the others are seen and typed in the edits
        // under the grid.
        c.grid = {{QStringLiteral("Banco"), {}},
                  {QStringLiteral("Agencia"), QStringLiteral("Agência")},
                  {QStringLiteral("Telefone"), {}}};
        c.keyField = QStringLiteral("Banco");
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm37");
        c.caption = QStringLiteral("Cadastramento de moedas");
        c.heading = c.caption;
        c.dataset = QStringLiteral("TblMoeda");
        // The labels "Singular" and "Plural" stand over the fields Moeda and Moedas; grid columns
        // and rules must use the field names, not the labels.
        c.fields = {text(QStringLiteral("Sigla"), QStringLiteral("Sigla"), 4),
                    text(QStringLiteral("Singular"), QStringLiteral("Moeda"), 10),
                    text(QStringLiteral("Plural"), QStringLiteral("Moedas"), 10)};
        c.grid = {{QStringLiteral("Sigla"), {}},
                  {QStringLiteral("Moeda"), QStringLiteral("Singular")},
                  {QStringLiteral("Moedas"), QStringLiteral("Plural")}};
        c.editableGrid = true;
        c.keyField = QStringLiteral("Sigla");
        c.newCaption = QStringLiteral("Nova");
        c.hasSave = false;
        c.closeButtonPosts = true;
        // The rule looks up the editor of "Sigla" and does nothing without it, so that field has
        // to stay in the list above.
        c.extend = Registers::addCurrencyCodeRule;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm55");
        c.caption = QStringLiteral("Cadastramento de feriados");
        c.heading = c.caption;
        c.dataset = QStringLiteral("TblFeriados");
        c.fields = {text(QStringLiteral("Dia/Mês"), QStringLiteral("DiaMes"), 5, QStringLiteral("99/99")),
                    text(QStringLiteral("Descrição"), QStringLiteral("Descricao"), 40)};
        // Relies on DiaMes being the first field. The check reaches the editor only because the
        // field has a mask; it refuses "31/04" but accepts "29/02".
        c.fields[0].check = Registers::holidayDayRefusal;
        c.grid = {{QStringLiteral("DiaMes"), QStringLiteral("Dia/Mês")},
                  {QStringLiteral("Descricao"), QStringLiteral("Descrição")}};
        c.keyField = QStringLiteral("DiaMes");
        c.focusOnNew = QStringLiteral("DiaMes");
        c.closingPosts = true;
        list << c;
    }
    // The two tax tables differ in their texts, their dataset and one extra field, so one body
    // builds both, INSS first. Neither sets a keyField, so the delete question names no row.
    for (const bool irrf : {false, true}) {
        RegisterConfig c;
        c.className = irrf ? QStringLiteral("TForm72") : QStringLiteral("TForm71");
        c.caption = irrf ? QStringLiteral("Tabela IRRF") : QStringLiteral("Tabela INSS");
        c.heading = irrf ? QStringLiteral("Tabela de IRRF") : QStringLiteral("Tabela de INSS");
        c.dataset = irrf ? QStringLiteral("TblTabelaIRRF") : QStringLiteral("TblTabelaINSS");
        c.fields = {number(QStringLiteral("De"), QStringLiteral("DE")), number(QStringLiteral("Até"), QStringLiteral("Ate")),
                    number(QStringLiteral("Alíquota"), QStringLiteral("Aliquota"), QStringLiteral("%"))};
        c.grid = {{QStringLiteral("DE"), QStringLiteral("De")},
                  {QStringLiteral("Ate"), QStringLiteral("Até")},
                  {QStringLiteral("Aliquota"), QStringLiteral("Alíquota")}};
        // The field and its column are added together, after the common ones, so the deduction
        // comes last in both the form and the grid.
        if (irrf) {
            c.fields << number(QStringLiteral("Dedução"), QStringLiteral("Deducao"));
            c.grid << RegisterColumn{QStringLiteral("Deducao"), QStringLiteral("Dedução")};
        }
        c.editableGrid = true;
        c.focusOnNew = QStringLiteral("DE");
        c.hasSave = false;
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm75");
        c.caption = QStringLiteral("Cadastramento de horários de trabalho");
        c.heading = QStringLiteral("Cadastramento de Horários de Trabalho");
        c.dataset = QStringLiteral("TblHorarios");
        // The edit accepts 80 characters but shows fewer: the window caps its size at 62 average
        // characters, as 80 + 2 exceeds that bound.
        c.fields = {text(QStringLiteral("Descrição"), QStringLiteral("DescreveHorario"), 80)};
        c.grid = {{QStringLiteral("DescreveHorario"), QStringLiteral("Horário")}};
        c.keyField = QStringLiteral("DescreveHorario");
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm76");
        c.caption = QStringLiteral("Cadastramento de Exames");
        c.heading = c.caption;
        c.dataset = QStringLiteral("TblExames");
        c.fields = {text(QStringLiteral("Exame"), QStringLiteral("Exame"), 50)};
        c.grid = {{QStringLiteral("Exame"), {}}};
        c.keyField = QStringLiteral("Exame");
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm79");
        c.caption = QStringLiteral("Cadastramento de Clínicas");
        c.heading = c.caption;
        c.dataset = QStringLiteral("TblClinicas");
        // The first field is also the key shown in the delete question. The CEP mask, "99999-999",
        // is exactly the 9 characters of its width.
        c.fields = {text(QStringLiteral("Nome da clínica"), QStringLiteral("Nome"), 50),
                    text(QStringLiteral("Endereço"), QStringLiteral("Endereco"), 50),
                    text(QStringLiteral("Bairro"), QStringLiteral("Bairro"), 30),
                    text(QStringLiteral("Cidade"), QStringLiteral("Cidade"), 30),
                    text(QStringLiteral("CEP"), QStringLiteral("Cep"), 9, QStringLiteral("99999-999")),
                    text(QStringLiteral("Telefone"), QStringLiteral("Telefone"), 18),
                    text(QStringLiteral("Horário"), QStringLiteral("Horario"), 50)};
        c.grid = {{QStringLiteral("Nome"), {}},
                  {QStringLiteral("Telefone"), {}},
                  {QStringLiteral("Horario"), QStringLiteral("Horário")}};
        c.keyField = QStringLiteral("Nome");
        c.newCaption = QStringLiteral("Nova");
        c.closingPosts = true;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm97");
        c.caption = QStringLiteral("Plano de contas");
        c.heading = QStringLiteral("Cadastramento de Plano de Contas");
        c.dataset = QStringLiteral("TblContas");
        RegisterField tipo = text(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 1);
        // Has to be set before the field is copied into the list below. Typing "c" then gives "C".
        tipo.kind = Kind::UpperText;
        c.fields = {text(QStringLiteral("Descrição"), QStringLiteral("Descricao"), 50), tipo};
        c.grid = {{QStringLiteral("Descricao"), QStringLiteral("Descrição")}, {QStringLiteral("Tipo"), {}}};
        c.keyField = QStringLiteral("Descricao");
        c.focusOnNew = QStringLiteral("Descricao");
        c.closingPosts = true;
        // Completes the upper-case typing: on leaving the field, "X" or an empty type becomes "D",
        // while "C" stays.
        c.extend = Registers::addAccountTypeRule;
        list << c;
    }
    {
        RegisterConfig c;
        c.className = QStringLiteral("TForm99");
        c.caption = QStringLiteral("Cadastro de Rubricas para Rescisão");
        c.heading = QStringLiteral("Cadastramento de Rubricas para Termo de Rescisão");
        c.dataset = QStringLiteral("TblCadRubricas");
        c.fields = {text(QStringLiteral("Rubrica"), QStringLiteral("rubrica"), 120)};
        c.grid = {{QStringLiteral("rubrica"), QStringLiteral("Rubrica")}};
        c.keyField = QStringLiteral("rubrica");
        c.closingPosts = true;
        // Adds the button "I" beside the usual ones, which inserts the standard rubrics that are
        // missing.
        c.extend = Registers::addStandardRubricsButton;
        list << c;
    }
    return list;
}

// Built on the first call and not changed afterwards, so references and pointers into the list
// stay valid until the program ends.
const QList<RegisterConfig> &registers()
{
    static const QList<RegisterConfig> list = buildRegisters();
    return list;
}

} // namespace

namespace Registers {

QStringList referenceRegisterNames()
{
    QStringList names;
    for (const RegisterConfig &c : registers())
        names << c.className;
    return names;
}

// The name has to match exactly, case included. The caller gets a pointer into the shared list and
// must not delete it.
const RegisterConfig *referenceRegister(const QString &className)
{
    // Taken by reference on purpose: the address of a copy would be dangling once the function
    // returns.
    for (const RegisterConfig &c : registers()) {
        if (c.className == className)
            return &c;
    }
    return nullptr;
}

} // namespace Registers
