/*
 * Builds the actions that run before a main-window command opens its window. Each factory returns
 * a closure that works on the ShellEnv it is given; false from it stops the command. Those that
 * post the employee row do so first and touch the working context only after the post succeeded,
 * so a refused post leaves the context as it was. Results of the SQL statements are discarded, so
 * a failed statement does not stop a command.
 */
#include "core/shell/pre_actions.h"

#include "core/context/working_context.h"
#include "core/database/connection.h"
#include "core/shell/employee_row.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"

#include <QApplication>
#include <QDate>

namespace PreActions {

// The reason filled in by the refused post goes first to answerGone; the plain message appears
// only when that returns false. Both paths return false.
bool postaEmpregado(ShellEnv &env)
{
    QString why;
    if (env.row.post(&why))
        return true;
    // Discarded or not, the command waits: the record may now show another employee.
    if (!env.row.answerGone(why, env.parent))
        Dialogs::information(why, env.parent);
    return false;
}

bool postaOuDescarta(ShellEnv &env)
{
    QString why;
    if (env.row.post(&why))
        return true;
    // The refusal reason and the question share one dialog, so the user sees why the post failed
    // before giving up the edit.
    if (!Dialogs::confirm(why + QStringLiteral("\n\nDescartar as alterações do empregado?"), env.parent, false))
        return false;
    // Reached only after the user agreed; dropping the edit lets the caller go on without a
    // successful post.
    env.row.cancel();
    return true;
}

PreAction nada()
{
    return [](ShellEnv &) { return true; };
}

PreAction posta()
{
    return [](ShellEnv &env) { return postaEmpregado(env); };
}

PreAction postaMatricula()
{
    return [](ShellEnv &env) {
        if (!postaEmpregado(env))
            return false;
        env.ctx.MatriculaAtual = env.row.numero();
        return true;
    };
}

PreAction postaMatriculaEmpresa()
{
    return [](ShellEnv &env) {
        if (!postaEmpregado(env))
            return false;
        env.ctx.MatriculaAtual = env.row.numero();
        env.ctx.EmpresaAtual = env.row.empresa();
        return true;
    };
}

PreAction matriculaEmpresaSemPostar()
{
    // Takes number and company as the row gives them now, without calling post, so this action
    // never stops its command.
    return [](ShellEnv &env) {
        env.ctx.MatriculaAtual = env.row.numero();
        env.ctx.EmpresaAtual = env.row.empresa();
        return true;
    };
}

PreAction postaNomeMatriculaEmpresa()
{
    return [](ShellEnv &env) {
        if (!postaEmpregado(env))
            return false;
        env.ctx.NomeEmpregadoAtual = env.row.funcionario();
        env.ctx.EmpresaAtual = env.row.empresa();
        env.ctx.MatriculaAtual = env.row.numero();
        return true;
    };
}

QStringList purgasFrequencia()
{
    // NULL needs its own test because in SQL a comparison with NULL is never true. The limit is
    // exclusive: with vDat = 01/01/1900 a row of 31/12/1899 goes and one of 01/01/1900 stays.
    return {QStringLiteral("DELETE FROM Escala WHERE (Datade IS NULL) OR (Datade < :vDat)"),
            QStringLiteral("DELETE FROM EntradaCredito WHERE (Data IS NULL) OR (Data < :vDat)"),
            QStringLiteral("DELETE FROM EntradaHora WHERE (Data IS NULL) OR (Data < :vDat)"),
            QStringLiteral("DELETE FROM PagamentoBanco WHERE (Data IS NULL) OR (Data < :vDat)")};
}

PreAction frequencia()
{
    return [](ShellEnv &env) {
        if (!postaEmpregado(env))
            return false;
        // Housekeeping before the window opens: a purge that fails leaves old rows behind and
        // stops nothing, as before.
        for (const QString &statement : purgasFrequencia())
            (void)Statement::run(statement, {{QStringLiteral("vDat"), QDate(1900, 1, 1)}});
        // The callback is optional, and calling an empty std::function throws, hence the test.
        if (env.refresh)
            env.refresh({QStringLiteral("TblEscala"), QStringLiteral("TblEntradaHora"),
                         QStringLiteral("TblPagamentoBanco")});
        // The absence mark is a text: "S" absent, "N" present.
        (void)Statement::run(QLatin1String(MarcaFaltas));
        env.ctx.MatriculaAtual = env.row.numero();
        env.ctx.EmpresaAtual = env.row.empresa();
        return true;
    };
}

PreAction modoListagem(int mode)
{
    // The mode is captured by value because the closure outlives this call.
    return [mode](ShellEnv &env) {
        env.ctx.ModoListagem = mode;
        return true;
    };
}

PreAction contabilidade()
{
    return [](ShellEnv &env) {
        if (!postaEmpregado(env))
            return false;
        // Set before the filter runs, since the filter works from the context.
        env.ctx.ModoFiltro = 1;
        if (env.filtra)
            env.filtra();
        return true;
    };
}

PreAction funcoesCargos()
{
    return [](ShellEnv &env) {
        // Override cursors form a stack, so this needs exactly one matching restore; an early
        // return added in between would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        (void)Statement::run(QLatin1String(PurgaDissidios));
        if (env.refresh)
            env.refresh({QStringLiteral("TblDissidios")});
        QApplication::restoreOverrideCursor();
        return true;
    };
}

} // namespace PreActions
