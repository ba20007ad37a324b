/*
 * Describes the job-function and unit registers as configurations for the shared register window
 * and opens them. Each configuration is built once, on first use, and names the dataset, the
 * fields, the grid and the hooks for renaming and deleting; the hooks lead to the SQL in
 * name_carry. registraJanelas ties the two class names to their openers, so it has to run before a
 * command asks for either window. The one handler written out here copies the initial salary into
 * an empty salary.
 */
#include "employees/functions/function_registers.h"

#include "core/data/data_module.h"
#include "employees/functions/name_carry.h"
#include "employees/registers/register_opener.h"
#include "employees/registers/register_window.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"
#include "platform/dataset/views/dataset_binder.h"

namespace {

// Covers what the fields have in common. Choices and their columns are not parameters, so a Choice
// field has to be completed by the caller afterwards.
RegisterField field(const QString &label, const QString &name, int width,
                    RegisterField::Kind kind = RegisterField::Kind::Text)
{
    RegisterField f;
    f.label = label;
    f.field = name;
    f.width = width;
    f.kind = kind;
    return f;
}

// The shared register window gives the window its handlers: `TForm2.FormShow`, `TForm2.FormKeyPress`,
// "Novo" (`TForm2.sButton1Click`), "Grava" (`TForm2.sButton2Click`), "Exclui" (`TForm2.sButton3Click`) and
// "Fecha" (`TForm2.sButton4Click`).
RegisterConfig buildTForm2()
{
    using Kind = RegisterField::Kind;
    RegisterConfig c;
    c.className = QStringLiteral("TForm2");
    c.caption = QStringLiteral("Função");
    c.heading = QStringLiteral("Cadastramento de funções/cargos");
    c.dataset = QStringLiteral("TblFuncao");
    // Kept in a variable of its own because the field list below takes a copy: the choices must be
    // set before that, or the copy would lack them.
    RegisterField adicional = field(QStringLiteral("Adicional noturno - atividades...."), QStringLiteral("Adicional"), 1,
                                    Kind::Choice);
    // Each entry pairs a caption with a code. The default for a new row further down is the code
    // "A", so the two must be changed together.
    adicional.choices = {QStringLiteral("Urbanas=A"), QStringLiteral("Rurais=B"), QStringLiteral("Pecuária=C")};
    adicional.choiceColumns = 3;
    c.fields = {field(QStringLiteral("Função/Cargo"), QStringLiteral("Funcao"), 50),
                field(QStringLiteral("CBO 2003/..."), QStringLiteral("CBO"), 10),
                field(QStringLiteral("CBO 1994/2002"), QStringLiteral("CBOAntes"), 10),
                field(QStringLiteral("Salário"), QStringLiteral("salario"), 0, Kind::Shown),
                field(QStringLiteral("Salário inicial "), QStringLiteral("SalarioInicial"), 0, Kind::Number),
                field(QStringLiteral("Prazo ASO"), QStringLiteral("tempoaso"), 0, Kind::Integer),
                field(QStringLiteral("Prazo deslig após ASO"), QStringLiteral("PrazoASO"), 0, Kind::Integer),
                adicional};
    c.grid = {{QStringLiteral("Funcao"), QStringLiteral("Função/Cargo")},
              {QStringLiteral("CBOAntes"), QStringLiteral("CBO 94/02")},
              {QStringLiteral("CBO"), QStringLiteral("CBO 03/...")},
              {QStringLiteral("salario"), QStringLiteral("Salário")},
              {QStringLiteral("tempoaso"), QStringLiteral("Prazo")},
              {QStringLiteral("PrazoASO"), QStringLiteral("Prazo Deslig")}};
    // The name is the key and also the rename field, because other tables refer to a function by
    // its name. That is why a changed name needs carryRename.
    c.keyField = QStringLiteral("Funcao");
    c.focusOnShow = true;
    c.defaultsOnNew = {{QStringLiteral("Adicional"), QStringLiteral("A")}};
    c.closeButtonPosts = true;
    // Entering and leaving the name (`TForm2.DBEdit1Enter`, `TForm2.DBEdit1Exit`).
    c.renameField = QStringLiteral("Funcao");
    c.carryRename = JobFunctions::carryRename;
    // Removes the raise history of the deleted function, and the employee raises tied to it, by
    // SQL statements and not through their datasets.
    c.deleteDependents = JobFunctions::deleteRaiseHistory;
    // Since those rows are deleted behind the datasets' backs, the deletion is announced here for
    // both tables; without it, views listening for changes would not hear of it.
    c.afterDelete = [] {
        for (Dataset *ds : {DM().TblDissidios, DM().TblAumentos})
            ChangeNotices::instance().announce(ds->connectionName(), ds->table(), Dataset::UpdateKind::Delete);
    };
    c.extend = [](RegisterWindow &w) {
        // Typing in and leaving the initial salary (`TForm2.DBEdit3KeyPress`, `TForm2.DBEdit3Exit`).
        if (QWidget *inicial = w.editor(QStringLiteral("SalarioInicial"))) {
            // The handler runs long after this function has returned, so it holds a plain pointer
            // to the window and is valid only while that window lives.
            RegisterWindow *window = &w;
            w.onFocusOut(inicial, [window] { JobFunctions::salarioInicialLeft(*window); });
        }
    };
    return c;
}

// The shared register window gives the window its handlers: `TCadastraUnidades.FormActivate`,
// `TCadastraUnidades.FormKeyPress`, "Novo" (`TCadastraUnidades.Button1Click`), "Grava" (`TCadastraUnidades.Button2Click`),
// "Apaga" (`TCadastraUnidades.Button3Click`) and "Fecha" (`TCadastraUnidades.Button4Click`).
RegisterConfig buildUnidades()
{
    // Set up like the function register but with less attached: no dependents to delete, no
    // defaults for a new row and no extra handler. Only a rename reaches the employees.
    RegisterConfig c;
    c.className = QStringLiteral("TCadastraUnidades");
    c.caption = QStringLiteral("Cadastramento de Unidades da Empresa");
    c.heading = QStringLiteral("Cadastramento de Unidades da empresa");
    c.dataset = QStringLiteral("TblUnidades");
    c.fields = {field(QStringLiteral("Unidade"), QStringLiteral("Unidade"), 50),
                field(QStringLiteral("Gerência"), QStringLiteral("Gerencia"), 10)};
    c.grid = {{QStringLiteral("Unidade"), {}}, {QStringLiteral("Gerencia"), QStringLiteral("Gerência")}};
    c.keyField = QStringLiteral("Unidade");
    c.deleteCaption = QStringLiteral("Apaga");
    c.focusOnShow = true;
    c.closeButtonPosts = true;
    // Entering and leaving the name (`TCadastraUnidades.DBEdit1Enter`, `TCadastraUnidades.DBEdit1Exit`).
    c.renameField = QStringLiteral("Unidade");
    // The function of the same name in the other namespace updates different columns; the
    // qualifier decides which rows a renamed unit touches.
    c.carryRename = Units::carryRename;
    return c;
}

} // namespace

namespace JobFunctions {

const RegisterConfig &tform2()
{
    // One constant configuration serves each opening of the window, so nothing that belongs to a
    // single window may be stored in it or in its lambdas.
    static const RegisterConfig config = buildTForm2();
    return config;
}

void abreTForm2(QWidget *parent)
{
    Registers::openRegister(tform2(), parent);
}

// Fills the salary from the initial salary when it is empty or 0: with no salary and an initial
// one of 1500, the salary becomes 1500, while an existing 1800 stays.
void salarioInicialLeft(RegisterWindow &window)
{
    Dataset *ds = window.dataset();
    // Hands the typed text to the dataset first; otherwise the initial salary read below could
    // still be the value from before the edit.
    window.binder()->submit();
    // With no row and no edit under way there is no record to write to. A new row being typed into
    // an empty table passes, because the dataset is then editing.
    if (ds->isEmpty() && !ds->isEditing())
        return;
    if (ds->value(QStringLiteral("salario")).toDouble() == 0.0)
        ds->setValue(QStringLiteral("salario"), ds->value(QStringLiteral("SalarioInicial")));
}

} // namespace JobFunctions

namespace Units {

const RegisterConfig &tcadastraUnidades()
{
    static const RegisterConfig config = buildUnidades();
    return config;
}

void abreTCadastraUnidades(QWidget *parent)
{
    Registers::openRegister(tcadastraUnidades(), parent);
}

} // namespace Units

#include "core/commands/command_registry.h"

namespace JobFunctions {

// The names must equal the className of the configurations. The openers ignore the widget they are
// given, so windows opened by command have no parent.
void registraJanelas()
{
    Commands::registerOpener(QStringLiteral("TForm2"), [](QWidget *) { abreTForm2(); });
    Commands::registerOpener(QStringLiteral("TCadastraUnidades"), [](QWidget *) { Units::abreTCadastraUnidades(); });
}

} // namespace JobFunctions
