/*
 * Works out an employee's account statement and the text of its balances. One query sums the
 * credits and debits before the period into the opening balance; a second lists the period's
 * entries in order, and a running balance that starts from the first result is stored with each of
 * them. Amounts are added as Money::Exact and rounded only when a balance is turned into text. If
 * either query fails the reading ends at once, so the result must be checked before printing.
 */
#include "employees/financial/entry_statement.h"

#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"

namespace EntryStatement {

namespace {

const QString credit = QStringLiteral("C");
const QString debit = QStringLiteral("D");

} // namespace

DbError read(const QString &numero, const QString &empresa, const QDate &from, const QDate &to, Statement *out)
{
    *out = {};
    const QVariantMap who{{QStringLiteral("vmatr"), numero}, {QStringLiteral("empresa"), empresa}};

    // Credits minus debits before the first day; an empty sum is 0.
    ::Statement before(QStringLiteral(
        "select Conta.Tipo, sum(Lancamentos.Valor) as Total from lancamentos, Conta "
        "where (Lancamentos.Conta=Conta.Descricao) and (Conta.Tipo in ('C', 'D')) "
        "and (cast(Lancamentos.Data as date) < :vdat) and (Lancamentos.Matricula = :vmatr) "
        "and (Lancamentos.Empresa = :empresa) group by Conta.Tipo"));
    before.bind(who).bind(QStringLiteral("vdat"), from);
    if (DbError e = before.exec(); !e.ok())
        return e;
    while (before.next()) {
        // In SQL a group whose amounts are all null sums to null; skipping it leaves the opening
        // balance as it was.
        if (before.value(1).isNull())
            continue;
        const Money::Exact total = before.value(1).toDouble();
        if (before.value(0).toString() == credit)
            out->previous += total;
        else
            out->previous -= total;
    }

    ::Statement rows(QStringLiteral(
        "select Lancamentos.Data, Lancamentos.Hora, Lancamentos.Conta, Conta.Tipo, Lancamentos.Descricao, "
        "Lancamentos.Valor, Lancamentos.Matricula, Lancamentos.Empresa from lancamentos, Conta "
        "where (Lancamentos.Conta=Conta.Descricao) and (cast(Lancamentos.Data as date) >= :vdat) "
        "and (cast(Lancamentos.Data as date) <= :vdet) and (Lancamentos.Matricula = :vmatr) "
        "and (Lancamentos.Empresa = :empresa) order by Lancamentos.Data, Lancamentos.Hora, Lancamentos.Registro"));
    rows.bind(who).bind(QStringLiteral("vdat"), from).bind(QStringLiteral("vdet"), to);
    if (DbError e = rows.exec(); !e.ok())
        return e;
    // The running balance (`TForm1.SaldoLancamentos`).
    Money::Exact saldo = out->previous;
    // From an opening balance of 100.00, a credit of 50.00 stores 150.00 on its line and a debit
    // of 30.00 after it stores 120.00, which is then the closing balance. Without entries the
    // closing balance equals the opening one.
    while (rows.next()) {
        Line line;
        line.data = rows.value(0).toDate();
        line.hora = rows.value(1).toString();
        line.conta = rows.value(2).toString();
        line.tipo = rows.value(3).toString();
        line.descricao = rows.value(4).toString();
        line.valor = rows.value(5).toDouble();
        line.matricula = rows.value(6).toString();
        line.empresa = rows.value(7).toString();
        // An entry of another type stays in the list but does not move the balance, just as the
        // first query sums only C and D.
        if (line.tipo == debit)
            saldo -= line.valor;
        else if (line.tipo == credit)
            saldo += line.valor;
        line.saldo = saldo;
        out->lines << line;
    }
    out->current = saldo;
    return DbError::success();
}

QString balanceText(const Money::Exact &balance)
{
    // Rounded on the exact value, so a sum never prints a cent off through binary noise.
    return Format::number(balance.rounded(2, Money::Rounding::HalfAwayFromZero).toDouble(),
                          QStringLiteral("#,0.00;-#,0.00"));
}

} // namespace EntryStatement
