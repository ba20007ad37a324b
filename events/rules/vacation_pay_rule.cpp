#include "events/rules/vacation_pay_rule.h"

#include "core/data/calc_support.h"
#include "events/vacations/vacation_pay.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/change_notice.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

namespace EventTables {

namespace {

using namespace Calculos;

// An empty stored value reads as 0.
double amount(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

bool tabelasFerias(const QString &connectionName, VacationPay::Tables &tables)
{
    // Bound values give the statement a prepared form on the server, kept and reused for every
    // page instead of parsed again (the bounds hold every row: keys start at 1).
    const QString sql = QStringLiteral(
        "select 1 as t, Registro as r, Ate as a, Aliquota as b, null as c from tabelainss where Registro >= :vInss "
        "union all select 2, Registro, Ate, Aliquota, Deducao from tabelairrf where Registro >= :vIrrf "
        "union all select * from (select 3, 0, DeducaoIRdepende, TempoAvisoFerias, null from titular "
        "order by Empresa, IdTitular limit 1) h "
        "order by 1, 2");
    Statement q(sql, connectionName);
    q.bind(QStringLiteral("vInss"), 0).bind(QStringLiteral("vIrrf"), 0);
    if (!q.exec().ok())
        return false;
    while (q.next()) {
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
    }
    return true;
}

VacationPay::Row vacationRow(const std::function<QVariant(const QString &)> &value)
{
    VacationPay::Row r;
    const auto n = [&](const char *field) { return amount(value(QLatin1String(field))); };
    r.relatoAte = value(QStringLiteral("RelatoAte")).toDate();
    r.dataDe = value(QStringLiteral("DataDe")).toDate();
    r.dataAte = value(QStringLiteral("DataAte")).toDate();
    r.diasAbono = value(QStringLiteral("DiasAbono")).toInt();
    r.numDep = value(QStringLiteral("NumDep")).toInt();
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

namespace {

// The positions of the fields, looked up once per batch rather than by name for every row.
enum Stored {
    RelatoAte, DataDe, DataAte, DiasAbono, NumDep, VlRemunera, Adiantamentos, VlMediaExtra, AdNoturno, Periculosidade,
    Insalubridade, Premios, AbonoHabitual, AjudaCusto, DSR, Adiantamento13, DescAdiantados, Descontos, StoredCount
};
constexpr const char *StoredNames[StoredCount] = {
    "RelatoAte",     "DataDe",  "DataAte",       "DiasAbono",  "NumDep", "VlRemunera",     "Adiantamentos",
    "VlMediaExtra",  "AdNoturno", "Periculosidade", "Insalubridade", "Premios", "AbonoHabitual", "AjudaCusto",
    "DSR",           "Adiantamento13", "DescAdiantados", "Descontos"};
enum Calculated {
    NumDias, Cosntitu, AbonoPecuniario, TercoAbPec, BaseINSSFerias, AliqINSS, BaseINSSOutros, AliqINSSOutros,
    DescontoDep, InssFerias, INSSOutros, BaseIRPF, AliqIRRF, DescontoIR, Situa, DataConDE, DataConATE,
    TotalDescontos, TotalProventos, VlLiquido, DataLimite, CalculatedCount
};
constexpr const char *CalculatedNames[CalculatedCount] = {
    "NumDias",     "Cosntitu",   "AbonoPecuniario", "TercoAbPec", "BaseINSSFerias", "AliqINSS",     "BaseINSSOutros",
    "AliqINSSOutros", "DescontoDep", "InssFerias",  "INSSOutros", "BaseIRPF",       "AliqIRRF",     "DescontoIR",
    "Situa",       "DataConDE",  "DataConATE",      "TotalDescontos", "TotalProventos", "VlLiquido", "DataLimite"};

VacationPay::Row storedRow(const CalcRow &row, const int (&at)[StoredCount])
{
    VacationPay::Row r;
    const auto n = [&](Stored s) { return amount(row.value(at[s])); };
    r.relatoAte = row.value(at[RelatoAte]).toDate();
    r.dataDe = row.value(at[DataDe]).toDate();
    r.dataAte = row.value(at[DataAte]).toDate();
    r.diasAbono = row.value(at[DiasAbono]).toInt();
    r.numDep = row.value(at[NumDep]).toInt();
    r.vlRemunera = n(VlRemunera);
    r.adiantamentos = n(Adiantamentos);
    r.vlMediaExtra = n(VlMediaExtra);
    r.adNoturno = n(AdNoturno);
    r.periculosidade = n(Periculosidade);
    r.insalubridade = n(Insalubridade);
    r.premios = n(Premios);
    r.abonoHabitual = n(AbonoHabitual);
    r.ajudaCusto = n(AjudaCusto);
    r.dsr = n(DSR);
    r.adiantamento13 = n(Adiantamento13);
    r.descAdiantados = n(DescAdiantados);
    r.descontos = n(Descontos);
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

// The tables as read for a dataset, kept while the program works through one event: every page
// of a fetch (and the listing that reads them all) uses one read. The next event reads them
// again, and so does the next batch after the program committed a change to one of them (the
// tables' windows, the settings), so an edit always shows at the next calculation.
// The rows a dataset fetched keep the values computed then: when the program commits a change to
// a table they were computed from, every dataset that computed them reads its rows again (a row
// being typed waits until it is posted or cancelled).
struct TablesCache {
    QHash<const Dataset *, VacationPay::Tables> byDataset;
    QList<QPointer<Dataset>> computed;
    bool clearQueued = false;
};

TablesCache &cache()
{
    static TablesCache c;
    static const bool watching = [] {
        QObject::connect(&ChangeNotices::instance(), &ChangeNotices::changed, [](const ChangeNotice &n) {
            if (n.table != QLatin1String("tabelainss") && n.table != QLatin1String("tabelairrf")
                && n.table != QLatin1String("titular"))
                return;
            c.byDataset.clear();
            c.computed.removeAll(nullptr);
            for (const QPointer<Dataset> &d : std::as_const(c.computed))
                if (d && d->isOpen())
                    ChangeNotices::reread(d.data());
        });
        return true;
    }();
    (void)watching;
    return c;
}

const VacationPay::Tables *tablesFor(Dataset &dataset)
{
    TablesCache &c = cache();
    if (auto it = c.byDataset.constFind(&dataset); it != c.byDataset.constEnd())
        return &it.value();
    VacationPay::Tables tables;
    if (!tabelasFerias(dataset.connectionName(), tables))
        return nullptr;
    const Dataset *key = &dataset;
    // A dataset that goes away takes its entry along (another may be created at its address).
    QObject::connect(&dataset, &QObject::destroyed, [key] { cache().byDataset.remove(key); });
    if (!c.computed.contains(&dataset))
        c.computed.append(&dataset);
    if (!c.clearQueued) {
        c.clearQueued = true;
        QTimer::singleShot(0, [] {
            cache().byDataset.clear();
            cache().clearQueued = false;
        });
    }
    return &c.byDataset.insert(key, tables).value();
}

} // namespace

void TblferiasCalcFields(Dataset &dataset, CalcBatch &batch)
{
    if (batch.size() == 0)
        return;
    const VacationPay::Tables *read = tablesFor(dataset);
    if (!read)
        return;
    const VacationPay::Tables tables = *read;
    const QDate today = Clock::today();
    const VacationPay::Calculator calculator(tables);
    int stored[StoredCount], calculated[CalculatedCount];
    for (int i = 0; i < StoredCount; ++i)
        stored[i] = dataset.fieldIndex(QLatin1String(StoredNames[i]));
    for (int i = 0; i < CalculatedCount; ++i)
        calculated[i] = dataset.fieldIndex(QLatin1String(CalculatedNames[i]));
    for (int i = 0; i < batch.size(); ++i) {
        CalcRow &row = batch.row(i);
        const VacationPay::Result r = calculator.calcula(storedRow(row, stored), today);
        const auto set = [&](Calculated field, const QVariant &value) { row.setValue(calculated[field], value); };
        set(NumDias, r.numDias ? QVariant(*r.numDias) : QVariant());
        set(Cosntitu, valueOf(r.cosntitu));
        set(AbonoPecuniario, valueOf(r.abonoPecuniario));
        set(TercoAbPec, valueOf(r.tercoAbPec));
        set(BaseINSSFerias, valueOf(r.baseINSSFerias));
        set(AliqINSS, valueOf(r.aliqINSS));
        set(BaseINSSOutros, valueOf(r.baseINSSOutros));
        set(AliqINSSOutros, valueOf(r.aliqINSSOutros));
        set(DescontoDep, valueOf(r.descontoDep));
        set(InssFerias, valueOf(r.inssFerias));
        set(INSSOutros, valueOf(r.inssOutros));
        set(BaseIRPF, valueOf(r.baseIRPF));
        set(AliqIRRF, valueOf(r.aliqIRRF));
        set(DescontoIR, valueOf(r.descontoIR));
        set(Situa, r.situa.isEmpty() ? QVariant() : QVariant(r.situa));
        set(DataConDE, valueOf(r.dataConDE));
        set(DataConATE, valueOf(r.dataConATE));
        set(TotalDescontos, valueOf(r.totalDescontos));
        set(TotalProventos, valueOf(r.totalProventos));
        set(VlLiquido, valueOf(r.vlLiquido));
        set(DataLimite, valueOf(r.dataLimite));
    }
}

} // namespace EventTables
