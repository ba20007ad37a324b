#pragma once

#include "platform/report/engine/engine.h"
#include "platform/report/layout/layout.h"
#include "reports/contracts/contract_data.h"

#include <QDate>
#include <QLocale>

#include <functional>

// The printed contract: the template's title over every page, the opening text, the clauses in
// number order, the closing text and the block of place, date, signatures and witnesses.
namespace Contracts {

struct PrintOptions {
    QDate date;
    bool title = false;       // "Imprimir o título do documento?"
    bool numbering = false;   // "Colocar numeração nas cláusulas?": number and title of each clause
    bool headingDate = false; // "Imprimir a data após o cabeçalho?"
    bool closing = false;     // "No rodapé data, assinaturas e testemunhas?"
    bool logo = false;        // "Imprimir a logo da empresa? "
};

Report::Layout contractLayout();

// Sets up one employee's contract on `run` (a run of contractLayout()): merged texts, clauses,
// and what the ticks show.
void prepare(Report::Run &run, const Template &t, const ContractMerge::Columns &employee,
             const std::optional<Company> &company, const PrintOptions &options,
             const QLocale &regional = QLocale::system());

// One document per employee of `employees`, in their order, each handed to `output` (a preview,
// a printer). Companies are read once each. False with the reason in `error` when a company could
// not be read, or when `output` returns false (it has said why).
bool printEach(const Template &t, const QList<ContractMerge::Columns> &employees, const PrintOptions &options,
               const std::function<bool(Report::Run &run)> &output, QString *error,
               const std::function<void(const ContractMerge::Columns &employee)> &before = {});

} // namespace Contracts
