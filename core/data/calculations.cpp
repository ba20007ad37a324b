/*
 * Fills the calculated fields of dataset rows. The simple calculations work on one row with its
 * own values. The others take a whole batch, gather its distinct keys, read what they need in one
 * combined statement and spread the results back over the rows, so the number of statements does
 * not grow with the number of rows. A number selected as "i" usually links a result to its key or
 * row. Fields that must not stay empty are set to zero before reading, so a database error leaves
 * zeros there.
 */
#include "core/data/calculations.h"

#include "core/helpers/dates.h"

#include "platform/dataset/dataset.h"
#include "platform/money/money.h"

#include <QHash>

#include <functional>

namespace Calculos {

namespace {

// a - b on the decimal values the rows hold (no binary noise such as 0.30000000000000004).
double diferenca(double a, double b)
{
    try {
        return (Money::exact(a) - Money::exact(b)).toDouble();
    } catch (const Money::Error &) {
        // Falls back to binary subtraction when an amount cannot be taken as an exact decimal, so
        // the calculation still yields a value.
        return a - b;
    }
}

// Runs `sql` with `params` on `query` and hands every row to `each`. False on a database error.
bool executa(Dataset &query, const QString &sql, const QVariantMap &params,
             const std::function<void(Dataset &)> &each)
{
    // The caller's dataset is reused for different statements, so the previous result and its
    // parameters are dropped before the new ones are set.
    query.close();
    query.setSql(sql);
    query.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    // A failing open is the one case that returns false. A statement that finds no rows returns
    // true without calling each.
    if (!query.open().ok())
        return false;
    for (bool ok = query.first(); ok && !query.eof(); ok = query.next())
        each(query);
    query.close();
    return true;
}

// The distinct keys of a batch (values compared exactly) and, for every row, the index of its
// key; rows whose key holds an empty value get -1 (no row of the database can match them).
struct Keys {
    QList<QVariantList> distinct;
    QList<int> ofRow;
};

// Reduces the batch to its distinct keys. Rows with keys (1,A), (1,A), (2,A) and (null,A) give two
// entries in distinct and 0, 0, 1, -1 in ofRow. ofRow gets one entry per batch row, in batch
// order, which the callers rely on when they index it by row.
Keys chaves(CalcBatch &batch, const QStringList &fields)
{
    Keys keys;
    QHash<QString, int> seen;
    for (int i = 0; i < batch.size(); ++i) {
        QVariantList values;
        QString text;
        bool empty = false;
        for (const QString &f : fields) {
            const QVariant v = batch.row(i).value(f);
            if (v.isNull() || !v.isValid())
                empty = true;
            values << v;
            // The separator after each value keeps "ab","c" and "a","bc" from becoming the same
            // text.
            text += v.toString() + QChar(0x1f);
        }
        if (empty) {
            keys.ofRow << -1;
            continue;
        }
        auto it = seen.constFind(text);
        if (it == seen.cend()) {
            // The size is read before the key is appended, so the stored index is the key's
            // position in distinct.
            it = seen.insert(text, int(keys.distinct.size()));
            keys.distinct << values;
        }
        keys.ofRow << *it;
    }
    return keys;
}

} // namespace

// Sets the day counts of a leave, from its start to its end and from its start to the return.
void licencas(CalcRow &row)
{
    // Without a start there is nothing to count from (the fields stay empty); an end that is not
    // set yet counts as before the start, 0 days.
    const QDate de = row.date(QStringLiteral("DataDe"));
    if (!de.isValid())
        return;
    const QVariant horasFora = row.value(QStringLiteral("HorasFora"));
    // Any value in HorasFora counts as filled in, even zero.
    const bool horas = horasFora.isValid() && !horasFora.isNull();
    const QDate ate = row.date(QStringLiteral("DataAte"));
    // A leave that starts and ends on the same day with hours given is an absence of hours and
    // counts 0 days. In the other cases DiasEntre decides.
    row.setValue(QStringLiteral("DiasLicenca"), (ate == de && horas) ? 0 : DiasEntre(de, ate));
    const QDate retorno = row.date(QStringLiteral("DataRetorno"));
    row.setValue(QStringLiteral("DiasRetorno"), (retorno == de && horas) ? 0 : DiasEntre(de, retorno));
}

// Copies at most the first 140 characters into Texto. Without a text the field is not set.
void ocorrencias(CalcRow &row)
{
    const QString texto = row.string(QStringLiteral("Ocorrencia"));
    if (!texto.isEmpty())
        row.setValue(QStringLiteral("Texto"), texto.left(140));
}

// Total is VALOR less VALOREMPRESA: 100.30 and 80.10 give 20.20.
void beneficios(CalcRow &row)
{
    row.setValue(QStringLiteral("Total"),
                 diferenca(row.number(QStringLiteral("VALOR")), row.number(QStringLiteral("VALOREMPRESA"))));
}

// The part of Liquido not covered by deposbanco: 1500.50 and 1200.20 give 300.30. The result is
// negative when deposbanco is the larger.
void folha(CalcRow &row)
{
    row.setValue(QStringLiteral("receberfora"),
                 diferenca(row.number(QStringLiteral("Liquido")), row.number(QStringLiteral("deposbanco"))));
}

// Writes the employee's name into the field called target, found by number and company together.
// Rows with an incomplete key, without a matching employee or after a failed read are left unset.
void nomeEmpregado(Dataset &query, CalcBatch &batch, const char *target)
{
    const QString field = QString::fromLatin1(target);
    const Keys keys = chaves(batch, {QStringLiteral("Matricula"), QStringLiteral("Empresa")});
    if (keys.distinct.isEmpty())
        return;
    // One select per distinct employee, joined into one statement: each uses the employee key.
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < keys.distinct.size(); ++k) {
        // arg(k) replaces every %1, so key 0 yields "select 0 as i" with the parameters :n0 and
        // :e0. The parameter names must differ because the joined selects share one parameter map.
        parts << QStringLiteral("select %1 as i, funcionario from registro where (numero = :n%1) and (Empresa = :e%1)")
                     .arg(k);
        params.insert(QStringLiteral("n%1").arg(k), keys.distinct[k][0]);
        params.insert(QStringLiteral("e%1").arg(k), keys.distinct[k][1]);
    }
    QHash<int, QVariant> names;
    executa(query, parts.join(QLatin1String(" union all ")), params, [&](Dataset &q) {
        const int i = q.value(QStringLiteral("i")).toInt();
        // If several records match one key, the first one delivered supplies the name.
        if (!names.contains(i))
            names.insert(i, q.value(QStringLiteral("funcionario")));
    });
    for (int r = 0; r < batch.size(); ++r) {
        const int k = keys.ofRow[r];
        if (k >= 0 && names.contains(k))
            batch.row(r).setValue(field, names.value(k));
    }
}

// Computes stock figures per item. Entries of 10 at 5.00 and 30 at 7.00 give QtEntrada 40 and a
// value of 260, hence ValorMedio 6.50; with 15 in Emprestado, SaldoEstoque is 25.
void itens(Dataset &query, CalcBatch &batch)
{
    // Zeros go in first because the function returns early when there are no codes or the read
    // fails.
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
    QStringList entrada, saida;
    QVariantMap params;
    for (int k = 0; k < codes.size(); ++k) {
        // Each code is bound twice, as :a and :b, since the two halves of the union have their own
        // lists.
        entrada << QStringLiteral(":a%1").arg(k);
        saida << QStringLiteral(":b%1").arg(k);
        params.insert(QStringLiteral("a%1").arg(k), codes[k]);
        params.insert(QStringLiteral("b%1").arg(k), codes[k]);
    }
    // Column t tells the halves apart: 1 for entries, 2 for lent quantities. The null in the
    // second half keeps the column counts equal, as a union requires.
    const QString sql =
        QStringLiteral("select 1 as t, Codigo, sum(quantidade) as q, sum(quantidade*valor) as v From EntradaItens "
                       "where Codigo in (%1) group by Codigo "
                       "union all "
                       "select 2 as t, Codigo, sum(quantidade) as q, null as v From Emprestado "
                       "where Codigo in (%2) group by Codigo")
            .arg(entrada.join(QLatin1Char(',')), saida.join(QLatin1Char(',')));
    QHash<qint64, double> qtEntrada, valorTotal, qtEntregue;
    const bool ok = executa(query, sql, params, [&](Dataset &q) {
        const qint64 codigo = q.value(QStringLiteral("Codigo")).toLongLong();
        if (q.value(QStringLiteral("t")).toInt() == 1) {
            qtEntrada.insert(codigo, q.value(QStringLiteral("q")).toDouble());
            valorTotal.insert(codigo, q.value(QStringLiteral("v")).toDouble());
        } else {
            qtEntregue.insert(codigo, q.value(QStringLiteral("q")).toDouble());
        }
    });
    if (!ok)
        return;
    for (int r = 0; r < batch.size(); ++r) {
        CalcRow &row = batch.row(r);
        const QVariant c = row.value(QStringLiteral("Codigo"));
        if (c.isNull() || !c.isValid())
            continue;
        const qint64 codigo = c.toLongLong();
        // A code missing from a half of the result has no records there and counts as 0.
        const double entrou = qtEntrada.value(codigo, 0.0);
        const double saiu = qtEntregue.value(codigo, 0.0);
        row.setValue(QStringLiteral("QtEntrada"), entrou);
        row.setValue(QStringLiteral("QtEntregue"), saiu);
        row.setValue(QStringLiteral("SaldoEstoque"), diferenca(entrou, saiu));
        // The average needs a positive quantity; otherwise the zero set at the start stays, and
        // nothing is divided by zero.
        if (entrou > 0)
            row.setValue(QStringLiteral("ValorMedio"), valorTotal.value(codigo, 0.0) / entrou);
    }
}

// Finds the salary before and after each raise. With a starting salary of 2000 and raises to 2200
// in 2023 and 2400 in 2024, the 2023 row gets SalarioAnterior 2000 and the 2024 row gets 2200.
// SalarioAtual comes from the function's own record, not from the raise.
void dissidios(Dataset &query, CalcBatch &batch)
{
    if (batch.size() == 0)
        return;
    // Per row: the function of the raise (starting and current salary) and the latest other raise
    // of the same function dated on or before this one (the same day included); a row that has
    // no number yet or no date compares with nothing, so it falls back to the starting salary.
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < batch.size(); ++k) {
        CalcRow &row = batch.row(k);
        // The one-row table x keeps a result for the row even when neither left join finds a
        // match. The inner select picks the latest date and, among equal dates, the highest
        // Vinculo.
        parts << QStringLiteral(
                     "select %1 as i, f.Funcao as fn, f.SalarioInicial as si, f.salario as sa, "
                     "h.Vinculo as hv, h.salario as hs "
                     "from (select 1 as um) x "
                     "left join funcao f on f.Funcao = :c%1 "
                     "left join historicodissidios h on h.Vinculo = ("
                     "select h2.Vinculo from historicodissidios h2 where (h2.cargo = :k%1) "
                     "and (cast(h2.data as date) <= :d%1) and (h2.Vinculo <> :v%1) "
                     "order by h2.data desc, h2.Vinculo desc limit 1)")
                     .arg(k);
        params.insert(QStringLiteral("c%1").arg(k), row.value(QStringLiteral("Cargo")));
        params.insert(QStringLiteral("k%1").arg(k), row.value(QStringLiteral("Cargo")));
        params.insert(QStringLiteral("d%1").arg(k), row.value(QStringLiteral("Data")));
        params.insert(QStringLiteral("v%1").arg(k), row.value(QStringLiteral("Vinculo")));
    }
    // The two flags tell a record that was not found from one whose salary is 0.
    struct Result {
        bool funcao = false;
        double inicial = 0, atual = 0;
        bool anterior = false;
        double salarioAnterior = 0;
    };
    QHash<int, Result> results;
    const bool ok = executa(query, parts.join(QLatin1String(" union all ")), params, [&](Dataset &q) {
        const int i = q.value(QStringLiteral("i")).toInt();
        // The joins can repeat a row when a function name occurs more than once; the first result
        // is kept.
        if (results.contains(i))
            return;
        Result r;
        // A null fn means that the left join found no function.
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
            funcoes << QStringLiteral("select %1 as i, SalarioInicial as si, salario as sa from funcao where Funcao = :c%1")
                           .arg(k);
            cargos.insert(QStringLiteral("c%1").arg(k), batch.row(k).value(QStringLiteral("Cargo")));
        }
        executa(query, funcoes.join(QLatin1String(" union all ")), cargos, [&](Dataset &q) {
            const int i = q.value(QStringLiteral("i")).toInt();
            if (results.contains(i))
                return;
            Result r;
            // This select has no outer join, so a returned row proves that the function exists.
            // anterior stays false, which leads to the starting salary below.
            r.funcao = true;
            r.inicial = q.value(QStringLiteral("si")).toDouble();
            r.atual = q.value(QStringLiteral("sa")).toDouble();
            results.insert(i, r);
        });
    }
    for (int k = 0; k < batch.size(); ++k) {
        // An index without a result yields a default Result with both flags false: SalarioAtual is
        // then left alone and SalarioAnterior becomes 0.
        const Result r = results.value(k);
        CalcRow &row = batch.row(k);
        if (r.funcao)
            row.setValue(QStringLiteral("SalarioAtual"), r.atual);
        row.setValue(QStringLiteral("SalarioAnterior"), r.anterior ? r.salarioAnterior : (r.funcao ? r.inicial : 0.0));
    }
}

// Saldo is the sum of entries of type C less those of type D for the employee and company: C
// entries of 500 and 200 with a D entry of 150 give 550.
void lancamentos(Dataset &query, CalcBatch &batch)
{
    for (int r = 0; r < batch.size(); ++r)
        batch.row(r).setValue(QStringLiteral("Saldo"), 0.0);
    const Keys keys = chaves(batch, {QStringLiteral("Matricula"), QStringLiteral("Empresa")});
    if (keys.distinct.isEmpty())
        return;
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < keys.distinct.size(); ++k) {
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
    executa(query, parts.join(QLatin1String(" union all ")), params, [&](Dataset &q) {
        saldo.insert(q.value(QStringLiteral("i")).toInt(),
                     diferenca(q.value(QStringLiteral("c")).toDouble(), q.value(QStringLiteral("d")).toDouble()));
    });
    for (int r = 0; r < batch.size(); ++r) {
        const int k = keys.ofRow[r];
        // Rows with an incomplete key keep the zero set at the start.
        if (k >= 0)
            batch.row(r).setValue(QStringLiteral("Saldo"), saldo.value(k, 0.0));
    }
}

// Adds up the month's expenses per employee, month and company; rows that share all three get the
// same total.
void folhaDescontos(Dataset &query, CalcBatch &batch)
{
    for (int r = 0; r < batch.size(); ++r)
        batch.row(r).setValue(QStringLiteral("descontosmes"), 0.0);
    const Keys keys = chaves(batch, {QStringLiteral("Matricula"), QStringLiteral("Mes"), QStringLiteral("Empresa")});
    if (keys.distinct.isEmpty())
        return;
    QStringList parts;
    QVariantMap params;
    for (int k = 0; k < keys.distinct.size(); ++k) {
        parts << QStringLiteral("select %1 as i, sum(Valor) AS Total From despesasmes "
                                "where (Matricula = :m%1) and (mes = :s%1) and (Empresa = :e%1)")
                     .arg(k);
        // The indexes 0, 1 and 2 follow the order of the field names given to chaves above, so
        // both must change together.
        params.insert(QStringLiteral("m%1").arg(k), keys.distinct[k][0]);
        params.insert(QStringLiteral("s%1").arg(k), keys.distinct[k][1]);
        params.insert(QStringLiteral("e%1").arg(k), keys.distinct[k][2]);
    }
    QHash<int, double> total;
    executa(query, parts.join(QLatin1String(" union all ")), params, [&](Dataset &q) {
        total.insert(q.value(QStringLiteral("i")).toInt(), q.value(QStringLiteral("Total")).toDouble());
    });
    for (int r = 0; r < batch.size(); ++r) {
        const int k = keys.ofRow[r];
        // A failed read leaves total empty, and the default of 0 is written.
        if (k >= 0)
            batch.row(r).setValue(QStringLiteral("descontosmes"), total.value(k, 0.0));
    }
}

} // namespace Calculos
