/*
 * Describes the attendance and payroll tables as rows of constant data, which `registra` hands to
 * the table registry together with two payroll calculations. One works row by row on values the
 * row already has, while the other fetches the month's deductions for a whole batch with one
 * statement. The schedule rules are registered by the same call, so `registra` alone sets up
 * everything here. Table and column names are plain text: the compiler does not notice a misspelt
 * one.
 */
#include "attendance/rules/attendance_tables.h"

#include "attendance/schedule/schedule_rules.h"
#include "core/data/calc_support.h"
#include "core/data/table_rules.h"
#include "platform/dataset/dataset.h"

#include <QHash>

namespace AttendanceTables {

using namespace Calculos;

namespace {

// Each row fills only the text for a deletion and the column with the employee's number; the four
// places before them stay null. That column is Numero in TblEscala and Matricula in the other two,
// as in `EmployeeKeys` below.
constexpr TableRegistry::AuditRow Audit[] = {
    // `TDM.TblEscalaAfterDelete`
    {"TblEscala", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de escalas ", "Numero"},
    // `TDM.TblEntradaHoraAfterDelete`
    {"TblEntradaHora", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de entrada de horas ", "Matricula"},
    // `TDM.TblPagamentoBancoAfterDelete`
    {"TblPagamentoBanco", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de pagamento de banco de horas ", "Matricula"},
};

// The columns of a key are joined by semicolons and count together: two deductions of one employee
// in the same company and month clash only when `rubrica` is the same as well.
constexpr TableRegistry::DuplicateRow Duplicates[] = {
    // `TDM.TblDPBancosPostError`
    {"TblDPBancos", nullptr, "matricula;empresa;data"},
    // `TDM.TblDespesasMesPostError`
    {"TblDespesasMes", nullptr, "matricula;empresa;mes;rubrica"},
};

// Text columns give their length and numeric ones give 0. TblEscala and qSaldoEscala carry the
// same columns with the same types and lengths in two separate lists, so a change to one does not
// reach the other. Only the two TblFolha columns are computed in this file.
constexpr TableRegistry::CalculatedRow Calculated[] = {
    {"TblEscala", "diaextenso", QMetaType::QString, 9, false},
    {"TblEscala", "Tempo", QMetaType::Int, 0, false},
    {"TblEscala", "Tempoextra", QMetaType::Int, 0, false},
    {"TblEscala", "Adicional", QMetaType::Int, 0, false},
    {"TblEscala", "TempoNormal", QMetaType::Int, 0, false},
    {"TblEscala", "Diferenca", QMetaType::Int, 0, false},
    {"TblEscala", "Creditadas", QMetaType::Int, 0, false},
    {"TblEscala", "Debitadas", QMetaType::Int, 0, false},
    {"TblEscala", "Total", QMetaType::Int, 0, false},
    {"TblEscala", "HTempo", QMetaType::QString, 6, false},
    {"TblEscala", "HTempoExtra", QMetaType::QString, 6, false},
    {"TblEscala", "HAdicional", QMetaType::QString, 6, false},
    {"TblEscala", "HCreditadas", QMetaType::QString, 6, false},
    {"TblEscala", "HDebitadas", QMetaType::QString, 6, false},
    {"TblEscala", "HTotal", QMetaType::QString, 6, false},
    {"TblEscala", "HDiferenca", QMetaType::QString, 6, false},
    {"TblEscala", "Tipo", QMetaType::QString, 1, false},
    {"TblEscala", "TipoDif", QMetaType::QString, 1, false},
    {"TblEscala", "Descricao", QMetaType::QString, 20, false},
    {"TblFolha", "descontosmes", QMetaType::Double, 0, false},
    {"TblFolha", "receberfora", QMetaType::Double, 0, true},
    {"qSaldoEscala", "diaextenso", QMetaType::QString, 9, false},
    {"qSaldoEscala", "Tempo", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Tempoextra", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Adicional", QMetaType::Int, 0, false},
    {"qSaldoEscala", "TempoNormal", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Diferenca", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Creditadas", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Debitadas", QMetaType::Int, 0, false},
    {"qSaldoEscala", "Total", QMetaType::Int, 0, false},
    {"qSaldoEscala", "HTempo", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HTempoExtra", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HAdicional", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HCreditadas", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HDebitadas", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HTotal", QMetaType::QString, 6, false},
    {"qSaldoEscala", "HDiferenca", QMetaType::QString, 6, false},
    {"qSaldoEscala", "Tipo", QMetaType::QString, 1, false},
    {"qSaldoEscala", "TipoDif", QMetaType::QString, 1, false},
    {"qSaldoEscala", "Descricao", QMetaType::QString, 20, false},
};

// One string holds all the money columns of a table, separated by semicolons. The numbered
// `poutro` and `doutro` columns run from 00 to 12, thirteen of each, and are written out one by
// one.
constexpr TableRegistry::MoneyRow MoneyColumns[] = {
    {"TblFolha", "Salario;SalarioProporcional;Adiantado;PlanoSaude;Refeicao;VHextra60;VHextra100;DescontoFA;AdicionalN;Extra;ValeTransp;Descontos;Acrescimo;Liquido;salariofamilia;inss;deposbanco;poutro00;poutro01;poutro02;poutro03;poutro04;poutro05;poutro06;poutro07;poutro08;poutro09;poutro10;poutro11;poutro12;doutro00;doutro01;doutro02;doutro03;doutro04;doutro05;doutro06;doutro07;doutro08;doutro09;doutro10;doutro11;doutro12"},
    {"TblDespesasMes", "valor"},
    {"TblDPBancos", "VALOR"},
};

// The pattern keeps two decimals and at least one digit before them, so 7.5 reads as 7.50.
constexpr TableRegistry::FormatRow Formats[] = {
    {"TblFolha", "percinss", "##0.00"},
};

// Each row gives the name used by the program, the database table, and the columns with the
// employee's number and company. TblEscala and TblResumo call the number Numero, the others
// Matricula. Where both names are equal, as in `folhaaux`, the program uses the table's own name.
constexpr TableRegistry::EmployeeKeyRow EmployeeKeys[] = {
    {"TblEscala", "escala", "Numero", "Empresa"},
    {"TblResumo", "resumofreq", "Numero", "Empresa"},
    {"TblEntraCredito", "entradacredito", "Matricula", "Empresa"},
    {"TblEntradaHora", "entradahora", "Matricula", "Empresa"},
    {"TblPagamentoBanco", "pagamentobanco", "Matricula", "Empresa"},
    {"pagamentos", "pagamentos", "Matricula", "Empresa"},
    {"TblFolha", "folha", "Matricula", "Empresa"},
    {"folhaaux", "folhaaux", "Matricula", "Empresa"},
    {"TblDPBancos", "dpbancos", "Matricula", "Empresa"},
    {"TblDespesasMes", "despesasmes", "Matricula", "Empresa"},
};

} // namespace

// Needs no database access: a net pay of 1500 with 1200 deposited in the bank leaves 300 to be
// received outside it.
void TblFolhaCalcFields(CalcRow &row)
{
    row.setValue(QStringLiteral("receberfora"),
                 diferenca(row.number(QStringLiteral("Liquido")), row.number(QStringLiteral("deposbanco"))));
}

// Fills `descontosmes` for the whole batch in three passes: a zero for each row, one statement
// with a sum per distinct key, then the sums handed back to the rows. Asking per row would cost
// one statement for each line of the payroll.
void TblFolhaCalcFieldsBatch(Dataset &dataset, CalcBatch &batch)
{
    // The zero comes first, so a row has a value even if the function returns early or the row has
    // no key.
    for (int r = 0; r < batch.size(); ++r)
        batch.row(r).setValue(QStringLiteral("descontosmes"), 0.0);
    // Rows with the same number, month and company share one key. The order of the names matters,
    // as the parameters below take the parts by position 0, 1 and 2.
    const Keys keys = chaves(batch, {QStringLiteral("Matricula"), QStringLiteral("Mes"), QStringLiteral("Empresa")});
    if (keys.distinct.isEmpty())
        return;
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < keys.distinct.size(); ++k) {
        // `arg` replaces every %1, so key 2 selects the constant 2 as `i` and uses :m2, :s2 and
        // :e2. Parameters of different keys therefore do not collide in the joined statement.
        parts << QStringLiteral("select %1 as i, sum(Valor) AS Total From despesasmes "
                                "where (Matricula = :m%1) and (mes = :s%1) and (Empresa = :e%1)")
                     .arg(k);
        params.insert(QStringLiteral("m%1").arg(k), keys.distinct[k][0]);
        params.insert(QStringLiteral("s%1").arg(k), keys.distinct[k][1]);
        params.insert(QStringLiteral("e%1").arg(k), keys.distinct[k][2]);
    }
    QHash<int, double> total;
    executa(dataset, parts.join(QLatin1String(" union all ")), params, [&](Statement &q) {
        total.insert(q.value(QStringLiteral("i")).toInt(), q.value(QStringLiteral("Total")).toDouble());
    });
    for (int r = 0; r < batch.size(); ++r) {
        const int k = keys.ofRow[r];
        // A negative index marks a row without a key, which keeps its zero. If rows 0 and 2 share
        // key 0, both receive the same total.
        if (k >= 0)
            batch.row(r).setValue(QStringLiteral("descontosmes"), total.value(k, 0.0));
    }
}

// Call this before the tables are used, since their rules are known to the registry only
// afterwards.
void registra()
{
    TableRegistry::declare(Audit);
    TableRegistry::declare(Duplicates);
    TableRegistry::declare(Calculated);
    TableRegistry::declare(MoneyColumns);
    TableRegistry::declare(Formats);
    TableRegistry::declare(EmployeeKeys);
    TableRules &folha = TableRegistry::table(QStringLiteral("TblFolha"));
    // Both calculations are registered under the same handler name but in different lists, one run
    // per row and the other per batch; each sets its own column.
    folha.calcFields.add(QStringLiteral("TDM.TblFolhaCalcFields"), TblFolhaCalcFields);
    folha.calcBatch.add(QStringLiteral("TDM.TblFolhaCalcFields"), TblFolhaCalcFieldsBatch);
    // Month deductions go to the database with no handler at all (no audit, no re-read).
    TableRegistry::table(QStringLiteral("TblDespesasMes")).handled = false;
    ScheduleRules::registra();
}

} // namespace AttendanceTables
