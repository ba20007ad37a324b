#include "events/rules/vacation_pay_rule.h"

#include "core/data/calc_support.h"
#include "events/vacations/vacation_pay.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"

namespace EventTables {

namespace {

using namespace Calculos;

// An empty stored value reads as 0.
double amount(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

bool readTables(const Dataset &dataset, VacationPay::Tables &tables)
{
    const QString sql = QStringLiteral(
        "select 1 as t, Registro as r, Ate as a, Aliquota as b, null as c from tabelainss "
        "union all select 2, Registro, Ate, Aliquota, Deducao from tabelairrf "
        "union all select * from (select 3, 0, DeducaoIRdepende, TempoAvisoFerias, null from titular "
        "order by Empresa, IdTitular limit 1) h "
        "order by 1, 2");
    return executa(dataset, sql, {}, [&](Statement &q) {
        const int t = q.value(0).toInt();
        if (t == 1) {
            tables.inss.append({amount(q.value(2)), amount(q.value(3))});
        } else if (t == 2) {
            tables.irrf.append({amount(q.value(2)), amount(q.value(3)), amount(q.value(4))});
        } else {
            tables.headOfficeFound = true;
            tables.deducaoIRdepende = amount(q.value(2));
            if (!q.value(3).isNull())
                tables.tempoAvisoFerias = q.value(3).toInt();
        }
    });
}

VacationPay::Row storedRow(CalcRow &row)
{
    VacationPay::Row r;
    const auto n = [&row](const char *field) { return amount(row.value(QLatin1String(field))); };
    r.relatoAte = row.date(QStringLiteral("RelatoAte"));
    r.dataDe = row.date(QStringLiteral("DataDe"));
    r.dataAte = row.date(QStringLiteral("DataAte"));
    r.diasAbono = row.value(QStringLiteral("DiasAbono")).toInt();
    r.numDep = row.value(QStringLiteral("NumDep")).toInt();
    r.vlRemunera = n("VlRemunera");
    r.adiantamentos = n("Adiantamentos");
    r.vlMediaExtra = n("VlMediaExtra");
    r.adNoturno = n("AdNoturno");
    r.periculosidade = n("Periculosidade");
    r.insalubridade = n("Insalubridade");
    r.premios = n("Premios");
    r.abonoHabitual = n("AbonoHabitual");
    r.ajudaCusto = n("AjudaCusto");
    r.dsr = n("DSR");
    r.adiantamento13 = n("Adiantamento13");
    r.descAdiantados = n("DescAdiantados");
    r.descontos = n("Descontos");
    return r;
}

QVariant valueOf(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant valueOf(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

void TblferiasCalcFields(Dataset &dataset, CalcBatch &batch)
{
    if (batch.size() == 0)
        return;
    VacationPay::Tables tables;
    if (!readTables(dataset, tables))
        return;
    const QDate today = Clock::today();
    const VacationPay::Calculator calculator(tables);
    for (int i = 0; i < batch.size(); ++i) {
        CalcRow &row = batch.row(i);
        const VacationPay::Result r = calculator.calcula(storedRow(row), today);
        row.setValue(QStringLiteral("NumDias"), r.numDias ? QVariant(*r.numDias) : QVariant());
        row.setValue(QStringLiteral("Cosntitu"), valueOf(r.cosntitu));
        row.setValue(QStringLiteral("AbonoPecuniario"), valueOf(r.abonoPecuniario));
        row.setValue(QStringLiteral("TercoAbPec"), valueOf(r.tercoAbPec));
        row.setValue(QStringLiteral("BaseINSSFerias"), valueOf(r.baseINSSFerias));
        row.setValue(QStringLiteral("AliqINSS"), valueOf(r.aliqINSS));
        row.setValue(QStringLiteral("BaseINSSOutros"), valueOf(r.baseINSSOutros));
        row.setValue(QStringLiteral("AliqINSSOutros"), valueOf(r.aliqINSSOutros));
        row.setValue(QStringLiteral("DescontoDep"), valueOf(r.descontoDep));
        row.setValue(QStringLiteral("InssFerias"), valueOf(r.inssFerias));
        row.setValue(QStringLiteral("INSSOutros"), valueOf(r.inssOutros));
        row.setValue(QStringLiteral("BaseIRPF"), valueOf(r.baseIRPF));
        row.setValue(QStringLiteral("AliqIRRF"), valueOf(r.aliqIRRF));
        row.setValue(QStringLiteral("DescontoIR"), valueOf(r.descontoIR));
        row.setValue(QStringLiteral("Situa"), r.situa.isEmpty() ? QVariant() : QVariant(r.situa));
        row.setValue(QStringLiteral("DataConDE"), valueOf(r.dataConDE));
        row.setValue(QStringLiteral("DataConATE"), valueOf(r.dataConATE));
        row.setValue(QStringLiteral("TotalDescontos"), valueOf(r.totalDescontos));
        row.setValue(QStringLiteral("TotalProventos"), valueOf(r.totalProventos));
        row.setValue(QStringLiteral("VlLiquido"), valueOf(r.vlLiquido));
        row.setValue(QStringLiteral("DataLimite"), valueOf(r.dataLimite));
    }
}

} // namespace EventTables
