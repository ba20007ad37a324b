/*
 * Gives the event tables their rules: audit texts, duplicate keys, calculated columns, formats,
 * employee keys, and the handlers that run when rows are calculated, posted or deleted. registra()
 * hands all of it to TableRegistry, and nothing here takes effect before that call. Handlers that
 * need only their own row work on a CalcRow. Those that need the database take a whole CalcBatch,
 * build one "union all" statement for it, and use the number selected as i, or the item code, to
 * bring each result back to its rows.
 */
#include "events/rules/event_tables.h"

#include "core/data/calc_support.h"
#include "core/data/period_rule.h"
#include "core/data/table_rules.h"
#include "core/helpers/dates.h"
#include "events/rules/vacation_pay_rule.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/views/change_notice.h"

#include <QHash>

namespace EventTables {

using namespace Calculos;

namespace {

// Written exactly as the program has always written them, odd forms included.
constexpr TableRegistry::AuditRow Audit[] = {
    {"Tblferias", "INSERIDO registro na tabela de Férias ", "Matricula", nullptr, nullptr,
     "DELETADO registro na tabela de Férias ", "Matricula"},
    {"TblOcorrencias", "INSERIDO registro na tabela de Ocorrências ", "Data", nullptr, nullptr,
     "DELETADO registro na tabela de Ocorrências ", "Data"},
    {"TblAdiantamentos", nullptr, nullptr, nullptr, nullptr,
     "DELETADO registro na tabela de adiantamentos ", "Matricula"},
    {"tblBeneficio", nullptr, nullptr,
     "INSERIDO registro na tabela de benefício ", "MATRICULA",
     "DELETADO registro na tabela de benefício ", "MATRICULA"},
    {"TblContas", "INSERIDO registro na tabela de contas ", "Descricao", nullptr, nullptr,
     "DELETADA conta na tabela de contas ", "Descricao"},
    {"TblLancamentos", "INSERIDO registro na tabela de lançamentos ", "Matricula+Descricao", nullptr, nullptr,
     "DELETADO Lançamento ", "Matricula+Descricao"},
};

// The last text lists the columns that form the key together, separated by semicolons: the same
// rubric may be recorded for two employees, but not twice for one employee in one company.
constexpr TableRegistry::DuplicateRow Duplicates[] = {
    {"tblFornecedores", "Código de fornecedor já cadastrado!", "Codigo"},
    {"TblItens", "Código de Item já cadastrado!", "Codigo"},
    // A rubric is typed in full (days, percentage, base, value) before it is posted.
    {"TblRubricas", "Rubrica para o empregado já cadastrada!", "Matricula;Empresa;Rubrica", true},
    {"TblCadRubricas", "Rubrica já cadastrada!", "Rubrica"},
    {"TblRefeicao", nullptr, ""},
};

// Each row gives table, field, type, text size and whether the value is money. Field names must
// match those the handlers pass to setValue, spelling included. The money flag is set on amounts
// (DescontoIR, ValorMedio) and left off on rates, days and quantities (AliqINSS, NumDias,
// QtEntrada). The 140 of "Texto" is the same limit that TblOcorrenciasCalcFields cuts to, so the
// two change together.
constexpr TableRegistry::CalculatedRow CalculatedRows[] = {
    {"TblLicencas", "DiasLicenca", QMetaType::Int, 0, false},
    {"TblLicencas", "DiasRetorno", QMetaType::Int, 0, false},
    {"TblOcorrencias", "Texto", QMetaType::QString, 140, false},
    {"TblLancamentos", "Saldo", QMetaType::Double, 0, true},
    {"tblBeneficio", "Total", QMetaType::Double, 0, true},
    {"Tblferias", "Cosntitu", QMetaType::Double, 0, true},
    {"Tblferias", "VlLiquido", QMetaType::Double, 0, true},
    {"Tblferias", "DescontoIR", QMetaType::Double, 0, true},
    {"Tblferias", "InssFerias", QMetaType::Double, 0, true},
    {"Tblferias", "Situa", QMetaType::QString, 5, false},
    {"Tblferias", "AbonoPecuniario", QMetaType::Double, 0, true},
    {"Tblferias", "TercoAbPec", QMetaType::Double, 0, true},
    {"Tblferias", "AliqINSS", QMetaType::Double, 0, false},
    {"Tblferias", "AliqIRRF", QMetaType::Double, 0, false},
    {"Tblferias", "BaseINSSFerias", QMetaType::Double, 0, true},
    {"Tblferias", "BaseINSSOutros", QMetaType::Double, 0, true},
    {"Tblferias", "BaseIRPF", QMetaType::Double, 0, true},
    {"Tblferias", "INSSOutros", QMetaType::Double, 0, true},
    {"Tblferias", "AliqINSSOutros", QMetaType::Double, 0, false},
    {"Tblferias", "NumDias", QMetaType::Int, 0, false},
    {"Tblferias", "DescontoDep", QMetaType::Double, 0, true},
    {"Tblferias", "DataConDE", QMetaType::QDate, 0, false},
    {"Tblferias", "DataConATE", QMetaType::QDate, 0, false},
    {"Tblferias", "DataLimite", QMetaType::QDate, 0, false},
    {"Tblferias", "TotalDescontos", QMetaType::Double, 0, true},
    {"Tblferias", "TotalProventos", QMetaType::Double, 0, true},
    {"TblRefeicao", "funcionario", QMetaType::QString, 60, false},
    {"TblProtocolo", "Empregado", QMetaType::QString, 60, false},
    {"TblItens", "QtEntrada", QMetaType::Double, 0, false},
    {"TblItens", "QtEntregue", QMetaType::Double, 0, false},
    {"TblItens", "SaldoEstoque", QMetaType::Double, 0, false},
    {"TblItens", "ValorMedio", QMetaType::Double, 0, true},
    {"TblDissidios", "SalarioAnterior", QMetaType::Double, 0, true},
    {"TblDissidios", "SalarioAtual", QMetaType::Double, 0, true},
};

// Stored columns only; a calculated amount is marked as money by the last flag of its
// CalculatedRows entry. Several columns of one table go in one text, separated by semicolons.
constexpr TableRegistry::MoneyRow MoneyColumns[] = {
    {"TblRecibos", "Valor"},
    {"TblLancamentos", "Valor"},
    {"TblAdiantamentos", "Salario;Valor"},
    {"Tblrescisao", "salcontribui;salantes"},
    {"TblRubricas", "valor"},
    {"tblEmprestado", "VALOR"},
    {"tblBeneficio", "VALOR;VALOREMPRESA"},
    {"Tblferias", "DSR;Insalubridade;Premios;AjudaCusto;AbonoHabitual;DescAdiantados;Adiantamento13;VlRemunera;"
                  "Descontos;Adiantamentos;VlMediaExtra;AdNoturno;Periculosidade"},
    {"TblEntradaItens", "Valor"},
    {"TblRefeicao", "Valor"},
    {"TblDissidios", "Salario"},
};

// Covers numbers that are not money: rates take two decimals and stock quantities three. A column
// given here is absent from MoneyColumns, and its CalculatedRows entry, if it has one, has the
// money flag off.
constexpr TableRegistry::FormatRow Formats[] = {
    {"TblAdiantamentos", "Percentual", "##0.00"},
    {"Tblrescisao", "pensaotrct;pensaofgts", "##0.00%"},
    {"TblRubricas", "percentual", "##0.00%"},
    {"Tblferias", "AliqINSS;AliqIRRF;AliqINSSOutros", "##0.00"},
    {"TblItens", "QtEntrada;QtEntregue;SaldoEstoque", "###,##0.000"},
    {"TblEntradaItens", "Quantidade", "###,##0.000"},
    {"TblDissidios", "Percentual", "##0.00"},
};

// Links each dataset to its database table and to the columns holding the employee and the
// company. The employee column is not the same everywhere: TblOcorrencias keeps it in "Numero",
// the others in "Matricula".
constexpr TableRegistry::EmployeeKeyRow EmployeeKeys[] = {
    {"Tblrescisao", "rescisao", "Matricula", "Empresa"},
    {"TblRubricas", "rubricas", "Matricula", "Empresa"},
    {"TblOcorrencias", "ocorrencias", "Numero", "Empresa"},
    {"Tblferias", "ferias", "Matricula", "Empresa"},
    {"TblAdiantamentos", "adiantamentos", "Matricula", "Empresa"},
    {"tblEmprestado", "emprestado", "Matricula", "Empresa"},
    {"TblLicencas", "licencas", "Matricula", "Empresa"},
    {"TblProtocolo", "protocolo", "Matricula", "Empresa"},
    {"TblAutorizaSaida", "autorizasaida", "Matricula", "Empresa"},
    {"TblRecibos", "recibos", "Matricula", "Empresa"},
    {"TblRefeicao", "refeicao", "Matricula", "Empresa"},
    {"outrascarteiras", "outrascarteiras", "Matricula", "Empresa"},
    {"vales", "vales", "Matricula", "Empresa"},
    {"TblLancamentos", "lancamentos", "Matricula", "Empresa"},
    {"tblBeneficio", "beneficios", "Matricula", "Empresa"},
};

// Writes each row's employee name into the field called target, looked up in registro by number
// and company together, as a number alone may repeat between companies. Rows whose employee is not
// found are left as they were.
void nomeEmpregado(const Dataset &dataset, CalcBatch &batch, const char *target)
{
    const QString field = QString::fromLatin1(target);
    // distinct holds each pair once and ofRow tells which pair a row uses, negative for a row
    // without one. Three rows for employees A, A and B give two pairs, with ofRow 0, 0, 1.
    const Keys keys = chaves(batch, {QStringLiteral("Matricula"), QStringLiteral("Empresa")});
    if (keys.distinct.isEmpty())
        return;
    // One select per distinct employee, joined into one statement: each uses the employee key.
    QStringList parts;
    // arg(k) replaces each %1 in the text, so select number 1 returns i = 1 and reads :n1 and :e1.
    // Every select needs its own parameter names because all are bound to one statement.
    QVariantMap params;
    for (int k = 0; k < keys.distinct.size(); ++k) {
        parts << QStringLiteral("select %1 as i, funcionario from registro where (numero = :n%1) and (Empresa = :e%1)")
                     .arg(k);
        params.insert(QStringLiteral("n%1").arg(k), keys.distinct[k][0]);
        params.insert(QStringLiteral("e%1").arg(k), keys.distinct[k][1]);
    }
    QHash<int, QVariant> names;
    executa(dataset, parts.join(QLatin1String(" union all ")), params, [&](Statement &q) {
        // "union all" promises no order of rows, so the result is matched by i and not by
        // position. If registro holds the pair twice, the first name read is kept.
        const int i = q.value(QStringLiteral("i")).toInt();
        if (!names.contains(i))
            names.insert(i, q.value(QStringLiteral("funcionario")));
    });
    for (int r = 0; r < batch.size(); ++r) {
        const int k = keys.ofRow[r];
        if (k >= 0 && names.contains(k))
            batch.row(r).setValue(field, names.value(k));
    }
}

} // namespace

// Days away and days until the return, both counted from de. An absence of hours that ends the day
// it began counts 0, and each end is tested separately: with horasFora, de and ate on 10 March and
// retorno on 11 March, licenca is 0 while retorno is what DiasEntre gives from the 10th to the
// 11th.
LeaveDays diasDeLicenca(const QDate &de, const QDate &ate, const QDate &retorno, bool horasFora)
{
    LeaveDays dias;
    if (!de.isValid())
        return dias;
    dias.licenca = (ate == de && horasFora) ? 0 : DiasEntre(de, ate);
    dias.retorno = (retorno == de && horasFora) ? 0 : DiasEntre(de, retorno);
    return dias;
}

void TblLicencasCalcFields(CalcRow &row)
{
    // Without a start there is nothing to count from (the fields stay empty); an end that is not
    // set yet counts as before the start, 0 days.
    const QDate de = row.date(QStringLiteral("DataDe"));
    if (!de.isValid())
        return;
    // Only the presence of a value matters, not its size: a stored zero still marks the leave as
    // one of hours.
    const QVariant horasFora = row.value(QStringLiteral("HorasFora"));
    const LeaveDays dias = diasDeLicenca(de, row.date(QStringLiteral("DataAte")), row.date(QStringLiteral("DataRetorno")),
                                         horasFora.isValid() && !horasFora.isNull());
    row.setValue(QStringLiteral("DiasLicenca"), dias.licenca);
    row.setValue(QStringLiteral("DiasRetorno"), dias.retorno);
}

void TblOcorrenciasCalcFields(CalcRow &row)
{
    // A text of 200 characters shows its first 140. An empty one leaves the field unset.
    const QString texto = row.string(QStringLiteral("Ocorrencia"));
    if (!texto.isEmpty())
        row.setValue(QStringLiteral("Texto"), texto.left(140));
}

// VALOREMPRESA is the second argument, the part taken off VALOR; the order decides the sign of the
// total.
void tblBeneficioCalcFields(CalcRow &row)
{
    row.setValue(QStringLiteral("Total"),
                 diferenca(row.number(QStringLiteral("VALOR")), row.number(QStringLiteral("VALOREMPRESA"))));
}

// Computes stock received, delivered, left over and average cost for the items of the batch, with
// one statement however many rows there are.
void TblItensCalcFields(Dataset &dataset, CalcBatch &batch)
{
    // Zeros go in first, so a row without a code, an item without movements and a failed read all
    // show 0 and not an empty field.
    for (int r = 0; r < batch.size(); ++r) {
        CalcRow &row = batch.row(r);
        row.setValue(QStringLiteral("QtEntrada"), 0.0);
        row.setValue(QStringLiteral("QtEntregue"), 0.0);
        row.setValue(QStringLiteral("SaldoEstoque"), 0.0);
        row.setValue(QStringLiteral("ValorMedio"), 0.0);
    }
    const QVariantList codes = batch.distinctValues(QStringLiteral("Codigo"));
    if (codes.isEmpty())
        return;
    // The codes appear in both halves of the statement, so each is bound twice, as :a0 and :b0 for
    // the first one, :a1 and :b1 for the second.
    QStringList entrada, saida;
    QVariantMap params;
    for (int k = 0; k < codes.size(); ++k) {
        entrada << QStringLiteral(":a%1").arg(k);
        saida << QStringLiteral(":b%1").arg(k);
        params.insert(QStringLiteral("a%1").arg(k), codes[k]);
        params.insert(QStringLiteral("b%1").arg(k), codes[k]);
    }
    // Entries and deliveries are summed in separate selects. Joined in one, an item with 2 entries
    // and 3 deliveries would give 6 rows and both sums would come out too large. The column t
    // tells the halves apart, and the null v only keeps their columns equal in number.
    const QString sql =
        QStringLiteral("select 1 as t, Codigo, sum(quantidade) as q, sum(quantidade*valor) as v From EntradaItens "
                       "where Codigo in (%1) group by Codigo "
                       "union all "
                       "select 2 as t, Codigo, sum(quantidade) as q, null as v From Emprestado "
                       "where Codigo in (%2) group by Codigo")
            .arg(entrada.join(QLatin1Char(',')), saida.join(QLatin1Char(',')));
    QHash<qint64, double> qtEntrada, valorTotal, qtEntregue;
    const bool ok = executa(dataset, sql, params, [&](Statement &q) {
        const qint64 codigo = q.value(QStringLiteral("Codigo")).toLongLong();
        if (q.value(QStringLiteral("t")).toInt() == 1) {
            qtEntrada.insert(codigo, q.value(QStringLiteral("q")).toDouble());
            valorTotal.insert(codigo, q.value(QStringLiteral("v")).toDouble());
        } else {
            qtEntregue.insert(codigo, q.value(QStringLiteral("q")).toDouble());
        }
    });
    // The zeros written at the start stand when the read fails.
    if (!ok)
        return;
    for (int r = 0; r < batch.size(); ++r) {
        CalcRow &row = batch.row(r);
        // A null code would convert to 0 and could pick up the sums of an item numbered 0.
        const QVariant c = row.value(QStringLiteral("Codigo"));
        if (c.isNull() || !c.isValid())
            continue;
        const qint64 codigo = c.toLongLong();
        const double entrou = qtEntrada.value(codigo, 0.0);
        const double saiu = qtEntregue.value(codigo, 0.0);
        row.setValue(QStringLiteral("QtEntrada"), entrou);
        row.setValue(QStringLiteral("QtEntregue"), saiu);
        row.setValue(QStringLiteral("SaldoEstoque"), diferenca(entrou, saiu));
        // The average is weighted by quantity: 10 units at 2.00 and 30 at 4.00 give q = 40 and v =
        // 140, so 3.50. Without entries the division is skipped and the 0 remains.
        if (entrou > 0)
            row.setValue(QStringLiteral("ValorMedio"), valorTotal.value(codigo, 0.0) / entrou);
    }
}

// Fills SalarioAnterior, from which TForm96 computes percentage and salary, and SalarioAtual, the
// function's salary now. One statement serves the whole batch; a second, simpler one is tried only
// when the first fails.
void TblDissidiosCalcFields(Dataset &dataset, CalcBatch &batch)
{
    if (batch.size() == 0)
        return;
    // Per row: the function of the raise (starting and current salary) and the latest other raise
    // of the same function dated on or before this one (the same day included). A raise being
    // typed has no number yet: every recorded raise is another one, so a second raise starts from
    // the first. Only a row without a date falls back to the starting salary.
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < batch.size(); ++k) {
        CalcRow &row = batch.row(k);
        // The one-row x with left joins returns a row even when the function or an earlier raise
        // does not exist; a null fn or hv then says which is absent. Same-day raises are ordered
        // by Vinculo, highest first. With raise 7 on 1 March and raise 9 on 10 March, a new raise
        // dated 10 March starts from 9, while raise 9 itself, excluded by its own number, starts
        // from 7.
        parts << QStringLiteral(
                     "select %1 as i, f.Funcao as fn, f.SalarioInicial as si, f.salario as sa, "
                     "h.Vinculo as hv, h.salario as hs "
                     "from (select 1 as um) x "
                     "left join funcao f on f.Funcao = :c%1 "
                     "left join historicodissidios h on h.Vinculo = ("
                     "select h2.Vinculo from historicodissidios h2 where (h2.cargo = :k%1) "
                     "and (cast(h2.data as date) <= :d%1) and (h2.Vinculo <> coalesce(:v%1, 0)) "
                     "order by h2.data desc, h2.Vinculo desc limit 1)")
                     .arg(k);
        params.insert(QStringLiteral("c%1").arg(k), row.value(QStringLiteral("Cargo")));
        params.insert(QStringLiteral("k%1").arg(k), row.value(QStringLiteral("Cargo")));
        params.insert(QStringLiteral("d%1").arg(k), row.value(QStringLiteral("Data")));
        params.insert(QStringLiteral("v%1").arg(k), row.value(QStringLiteral("Vinculo")));
    }
    // The two flags keep "found, with salary 0" apart from "not found", which the numbers alone
    // could not show.
    struct Result {
        bool funcao = false;
        double inicial = 0, atual = 0;
        bool anterior = false;
        double salarioAnterior = 0;
    };
    QHash<int, Result> results;
    const bool ok = executa(dataset, parts.join(QLatin1String(" union all ")), params, [&](Statement &q) {
        const int i = q.value(QStringLiteral("i")).toInt();
        // The joins can return more than one row for the same i if the function name repeats; the
        // first is kept.
        if (results.contains(i))
            return;
        Result r;
        r.funcao = !q.value(QStringLiteral("fn")).isNull();
        r.inicial = q.value(QStringLiteral("si")).toDouble();
        r.atual = q.value(QStringLiteral("sa")).toDouble();
        r.anterior = !q.value(QStringLiteral("hv")).isNull();
        r.salarioAnterior = q.value(QStringLiteral("hs")).toDouble();
        results.insert(i, r);
    });
    if (!ok) {
        // The history could not be read: each raise starts from its function's starting salary,
        // read on its own (0 when that fails too or the function does not exist).
        results.clear();
        QStringList funcoes;
        QVariantMap cargos;
        for (int k = 0; k < batch.size(); ++k) {
            // There is no left join here, so a function that does not exist gives no row at all.
            // That is why funcao is set to true below without a test, and anterior stays false.
            funcoes << QStringLiteral("select %1 as i, SalarioInicial as si, salario as sa from funcao where Funcao = :c%1")
                           .arg(k);
            cargos.insert(QStringLiteral("c%1").arg(k), batch.row(k).value(QStringLiteral("Cargo")));
        }
        executa(dataset, funcoes.join(QLatin1String(" union all ")), cargos, [&](Statement &q) {
            const int i = q.value(QStringLiteral("i")).toInt();
            if (results.contains(i))
                return;
            Result r;
            r.funcao = true;
            r.inicial = q.value(QStringLiteral("si")).toDouble();
            r.atual = q.value(QStringLiteral("sa")).toDouble();
            results.insert(i, r);
        });
    }
    for (int k = 0; k < batch.size(); ++k) {
        // value(k) gives a default Result for a row that got no answer, so SalarioAtual is not set
        // and SalarioAnterior becomes 0.
        const Result r = results.value(k);
        CalcRow &row = batch.row(k);
        if (r.funcao)
            row.setValue(QStringLiteral("SalarioAtual"), r.atual);
        // With a starting salary of 1000, a current one of 1200 and an earlier raise to 1100, the
        // previous salary is 1100. For the first raise of the function it is 1000.
        row.setValue(QStringLiteral("SalarioAnterior"), r.anterior ? r.salarioAnterior : (r.funcao ? r.inicial : 0.0));
    }
}

// The balance belongs to the employee in the company, over all recorded entries and not just those
// in the batch, so rows of the same employee show the same Saldo.
void TblLancamentosCalcFields(Dataset &dataset, CalcBatch &batch)
{
    for (int r = 0; r < batch.size(); ++r)
        batch.row(r).setValue(QStringLiteral("Saldo"), 0.0);
    const Keys keys = chaves(batch, {QStringLiteral("Matricula"), QStringLiteral("Empresa")});
    if (keys.distinct.isEmpty())
        return;
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < keys.distinct.size(); ++k) {
        // Credits and debits are summed in one pass over the entries. The account is matched by
        // its description, so an entry whose Conta has no equal Descricao is left out, and an
        // account of another type adds to neither sum. Credits of 500 and 200 and a debit of 300
        // give c = 700 and d = 300. A sum with no entries is null and reads as 0.
        parts << QStringLiteral(
                     "select %1 as i, sum(case when Conta.Tipo = :tc%1 then Lancamentos.Valor end) as c, "
                     "sum(case when Conta.Tipo = :td%1 then Lancamentos.Valor end) as d "
                     "From Lancamentos, Conta where (Lancamentos.Conta=Conta.Descricao) "
                     "and (Lancamentos.Matricula = :m%1) and (Lancamentos.Empresa = :e%1)")
                     .arg(k);
        params.insert(QStringLiteral("tc%1").arg(k), QStringLiteral("C"));
        params.insert(QStringLiteral("td%1").arg(k), QStringLiteral("D"));
        params.insert(QStringLiteral("m%1").arg(k), keys.distinct[k][0]);
        params.insert(QStringLiteral("e%1").arg(k), keys.distinct[k][1]);
    }
    QHash<int, double> saldo;
    executa(dataset, parts.join(QLatin1String(" union all ")), params, [&](Statement &q) {
        saldo.insert(q.value(QStringLiteral("i")).toInt(),
                     diferenca(q.value(QStringLiteral("c")).toDouble(), q.value(QStringLiteral("d")).toDouble()));
    });
    for (int r = 0; r < batch.size(); ++r) {
        const int k = keys.ofRow[r];
        // A pair with no result, or a failed read, gives 0; a row without a pair keeps the 0 set
        // at the start.
        if (k >= 0)
            batch.row(r).setValue(QStringLiteral("Saldo"), saldo.value(k, 0.0));
    }
}

// The target must be the name declared for this table in CalculatedRows, where the employee's name
// has 60 characters. TblProtocolo uses the same lookup under another field name.
void TblRefeicaoCalcFields(Dataset &dataset, CalcBatch &batch)
{
    nomeEmpregado(dataset, batch, "funcionario");
}

void TblProtocoloCalcFields(Dataset &dataset, CalcBatch &batch)
{
    nomeEmpregado(dataset, batch, "Empregado");
}

// Returns an empty text on every path: a raise is turned down by cancelling the row, not by the
// returned text, and the message is already shown by then.
QString TblDissidiosBeforePost(Dataset &dissidios)
{
    // The raise is not stored: the pending row is dropped, and the clerk is told which value was
    // missing (the drop alone would lose the typing silently).
    const auto recusa = [&dissidios](const QString &message) {
        Dialogs::information(message);
        dissidios.cancel();
        return QString();
    };
    // The salary is tested first, so when both values are zero the clerk reads only about the
    // salary. Just zero is refused: a negative percentage passes, and the question about a lower
    // salary is asked by TForm96::grava.
    if (dissidios.fieldByName(QStringLiteral("Salario")).asFloat() == 0)
        return recusa(QStringLiteral("Informe o salário!"));
    if (dissidios.fieldByName(QStringLiteral("Percentual")).asFloat() == 0)
        return recusa(QStringLiteral("Informe percentual!"));
    return {};
}

// Quantities and average cost of an item are calculated from EntradaItens, so a change there makes
// the items already on screen out of date although their own table was not touched.
void TblEntradaItensAfterPost(Dataset &entradaItens)
{
    ChangeNotices::instance().announce(entradaItens.connectionName(), QStringLiteral("itens"));
}

void tblBeneficioAfterPost(Dataset &beneficios)
{
    // Only a re-read: on failure the grid keeps what it showed.
    (void)beneficios.refresh();
}

// Declares the static tables first and then attaches the handlers. The text given with each
// handler is its name in the registry.
void registra()
{
    TableRegistry::declare(Audit);
    TableRegistry::declare(Duplicates);
    TableRegistry::declare(CalculatedRows);
    TableRegistry::declare(MoneyColumns);
    TableRegistry::declare(Formats);
    TableRegistry::declare(EmployeeKeys);
    const auto table = [](const char *name) -> TableRules & { return TableRegistry::table(QLatin1String(name)); };
    // calcFields takes handlers that work on one row without a query. The ones that read the
    // database go to calcBatch, where one statement serves many rows; attached per row, they would
    // query once for each.
    table("TblLicencas").calcFields.add(QStringLiteral("TDM.TblLicencasCalcFields"), TblLicencasCalcFields);
    table("TblOcorrencias").calcFields.add(QStringLiteral("TDM.TblOcorrenciasCalcFields"), TblOcorrenciasCalcFields);
    table("tblBeneficio").calcFields.add(QStringLiteral("TDM.tblBeneficioCalcFields"), tblBeneficioCalcFields);
    table("TblRefeicao").calcBatch.add(QStringLiteral("TDM.TblRefeicaoCalcFields"), TblRefeicaoCalcFields);
    table("TblProtocolo").calcBatch.add(QStringLiteral("TDM.TblProtocoloCalcFields"), TblProtocoloCalcFields);
    table("TblItens").calcBatch.add(QStringLiteral("TDM.TblItensCalcFields"), TblItensCalcFields);
    table("TblDissidios").calcBatch.add(QStringLiteral("TDM.TblDissidiosCalcFields"), TblDissidiosCalcFields);
    table("TblLancamentos").calcBatch.add(QStringLiteral("TDM.TblLancamentosCalcFields"), TblLancamentosCalcFields);
    table("Tblferias").calcBatch.add(QStringLiteral("TDM.TblferiasCalcFields"), TblferiasCalcFields);
    table("TblDissidios").beforePost.add(QStringLiteral("TDM.TblDissidiosBeforePost"), TblDissidiosBeforePost);
    // Each entry names the start and end columns, followed by the labels the clerk knows them by.
    PeriodRule::refuseEndBeforeStart(table("TblLicencas"), {{QStringLiteral("DataDe"), QStringLiteral("DataAte"),
                                                             QStringLiteral("De"), QStringLiteral("Até")}});
    // Two separate periods, the one in which the vacation was earned and the one in which it was
    // taken; each end is compared with its own start only.
    PeriodRule::refuseEndBeforeStart(
        table("Tblferias"),
        {{QStringLiteral("RelatoDe"), QStringLiteral("RelatoAte"), QStringLiteral("Período aquisitivo de"),
          QStringLiteral("Período aquisitivo até")},
         {QStringLiteral("DataDe"), QStringLiteral("DataAte"), QStringLiteral("Gozada de"), QStringLiteral("Gozada até")}});
    PeriodRule::refuseEndBeforeStart(table("tblBeneficio"), {{QStringLiteral("DATAINICIA"), QStringLiteral("DATATERMINO"),
                                                              QStringLiteral("Data Início"), QStringLiteral("Data Término")}});
    PeriodRule::refuseEndBeforeStart(table("Tblrescisao"), {{QStringLiteral("feriasde"), QStringLiteral("feriasate"),
                                                             QStringLiteral("Férias vencidas de"),
                                                             QStringLiteral("Férias vencidas até")}});
    table("TblEntradaItens").afterPost.add(QStringLiteral("TDM.TblEntradaItensAfterPost"), TblEntradaItensAfterPost);
    // Deleting an entry changes the item's sums just as posting one does, so the same handler
    // serves both.
    table("TblEntradaItens").afterDelete.add(QStringLiteral("TDM.TblEntradaItensAfterDelete"), TblEntradaItensAfterPost);
    // Rubric definitions go to the database with no handler at all (no audit, no re-read).
    table("TblCadRubricas").handled = false;
    TableRules &beneficios = table("tblBeneficio");
    // This flag is set for no other table here. In Audit, too, this table has its insertion text
    // in the middle pair, where the others have none.
    beneficios.appliesBeforeAudit = true;
    beneficios.afterPost.add(QStringLiteral("TDM.tblBeneficioAfterPost"), tblBeneficioAfterPost);
}

} // namespace EventTables
