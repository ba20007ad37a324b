#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class EmployeeRow;
class QWidget;
struct WorkingContext;

// What a command of the main window does before it opens its window.
struct ShellEnv {
    WorkingContext &ctx;
    EmployeeRow &row;
    QWidget *parent = nullptr;
    // `TForm1.Filtra` of the employee record.
    std::function<void()> filtra;
    // Re-reads data-module datasets by name ("TblEscala"); errors ignored.
    std::function<void(const QStringList &names)> refresh;
};

// A pre-action; false stops the command (the window is not opened).
using PreAction = std::function<bool(ShellEnv &)>;

namespace PreActions {

// Posts the employee row; a refused post is shown with its reason, the row stays in edit with
// what was typed, and the command stops.
bool postaEmpregado(ShellEnv &env);
// For shutdown and the two reruns of the start-up sequence: a refused post is shown with its
// reason and the user stays (false) or discards the edit (true).
bool postaOuDescarta(ShellEnv &env);

PreAction nada();
PreAction posta();
PreAction postaMatricula();              // post; MatriculaAtual := numero (F8, "Relatórios")
PreAction postaMatriculaEmpresa();       // post; MatriculaAtual, EmpresaAtual (F7)
PreAction matriculaEmpresaSemPostar();   // F4: the row is not posted
PreAction postaNomeMatriculaEmpresa();   // F5
PreAction frequencia();                  // F6: post, purge undated rows, absence marks, context
PreAction modoListagem(int mode);
PreAction contabilidade();               // post; ModoFiltro := 1 and the filter applied
PreAction funcoesCargos();               // deletes the empty salary-history rows

// The statements of the F6 purge, in order (each bound to :vDat = 01/01/1900).
QStringList purgasFrequencia();
inline const char *MarcaFaltas = "UPDATE Escala SET Falta = 'N' WHERE (Falta IS NULL)";
inline const char *PurgaDissidios =
    "DELETE FROM historicodissidios WHERE (Data IS NULL) AND (salario IS NULL) AND (Percentual IS NULL)";

} // namespace PreActions
