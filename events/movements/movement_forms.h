#pragma once

#include "core/output/report_output.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QString>

#include <memory>

class Dataset;
class QWidget;

// The one-page request forms of the three movements: "SOLICITAÇÃO DE MUDANÇA DE FUNÇÃO",
// "TRANSFERÊNCIA DE FUNCIONÁRIO" and "SOLICITAÇÃO DE DISPENSA". The employee's data come from
// the employee row; the rest is what the window holds.
namespace MovementForms {

struct Values {
    QString de, para, data; // the two sender lists and the date as typed
    QString funcaoAnterior;
    double salarioAnterior = 0;
    QString motivo;
    QString unidadeAnterior, unidadeNova, horarioAnterior, horarioNovo;
    bool cartaoExterno = false, cartaoInterno = false, fichaRegistro = false;
    QString autorizacao;
};

Report::Layout mudancaFuncao();
Report::Layout transferencia();
Report::Layout dispensa();

// The single row the forms print: the employee's columns and the window's values.
std::shared_ptr<Report::TableSource> source(const Dataset &registro, const Values &values);

// Prints with the header of the employee's company.
bool print(const Report::Layout &layout, std::shared_ptr<Report::TableSource> row, OutputKind kind,
           QWidget *parent = nullptr);

} // namespace MovementForms
