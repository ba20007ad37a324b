#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The pay of one vacation row: the constitutional third, the days sold with their third, INSS on
// the vacation and on the other earnings, the income tax with the dependants' deduction, the
// totals, the net value and the concession period. Nothing of it is stored; the data module, the
// vacation window, the record's tab and the listings all compute it here, so they agree.
//
// Every step runs on exact decimal values (platform/money): a stored 0.29 is 29/100, and a
// result cut at three decimals is never a mill short. The amounts paid or deducted are then taken
// to the cent once, halves up, and the totals add those amounts, so the receipt's lines add up to
// its totals. Each step is guarded on its own: a step
// that fails (a division by zero) leaves its field as the step table of the vacation record says
// and the next step still runs.
namespace VacationPay {

// One row of `tabelainss`, in ascending `Registro` order; an empty value reads as 0.
struct InssBracket {
    double ate = 0;
    double aliquota = 0; // percent: 8.00 is 8 %
};

// One row of `tabelairrf`, in ascending `Registro` order; an empty value reads as 0.
struct IrrfBracket {
    double ate = 0;
    double aliquota = 0;
    double deducao = 0; // money
};

// What the calculation reads besides the row: the two bracket tables and the head-office row.
struct Tables {
    QList<InssBracket> inss;
    QList<IrrfBracket> irrf;
    bool headOfficeFound = false;           // false: the head-office values cannot be read
    double deducaoIRdepende = 0;            // per dependant; empty reads as 0
    std::optional<int> tempoAvisoFerias;    // days; empty counts as 0
};

// The stored values of one `ferias` row; empty amounts and counts read as 0, empty dates are
// invalid dates.
struct Row {
    QDate relatoAte, dataDe, dataAte;
    int diasAbono = 0, numDep = 0;
    double vlRemunera = 0;
    // The ten other earnings, always added in this order.
    double adiantamentos = 0, vlMediaExtra = 0, adNoturno = 0, periculosidade = 0, insalubridade = 0,
           premios = 0, abonoHabitual = 0, ajudaCusto = 0, dsr = 0, adiantamento13 = 0;
    double descAdiantados = 0, descontos = 0;
};

// The calculated fields; an empty optional or an invalid date is an empty field.
struct Result {
    std::optional<int> numDias;
    std::optional<double> cosntitu, abonoPecuniario, tercoAbPec;
    std::optional<double> baseINSSFerias, aliqINSS, baseINSSOutros, aliqINSSOutros;
    std::optional<double> descontoDep, inssFerias, inssOutros;
    std::optional<double> baseIRPF, aliqIRRF, descontoIR;
    QString situa; // "Venc" or empty
    QDate dataConDE, dataConATE, dataLimite;
    std::optional<double> totalDescontos, totalProventos, vlLiquido;
};

// The concession period that follows an acquisition period ending on `relatoAte`, and the last
// day on which the vacation can be announced. A row without `relatoAte` has none of the three.
struct ConcessionPeriod {
    QDate de, ate, limite;
};
ConcessionPeriod periodoConcessivo(QDate relatoAte, const Tables &tables);

// The calculated fields of `row` as of `today`.
Result calcula(const Row &row, const Tables &tables, QDate today);

// The same, always on the money module's rationals (the reference the faster path is checked
// against).
Result calculaExato(const Row &row, const Tables &tables, QDate today);

// The same for many rows against the same tables: the brackets are read into exact values once.
class Calculator {
public:
    explicit Calculator(const Tables &tables);
    ~Calculator();
    Calculator(const Calculator &) = delete;
    Calculator &operator=(const Calculator &) = delete;
    Result calcula(const Row &row, QDate today) const;

private:
    struct Prepared;
    const Tables &m_tables;
    std::unique_ptr<Prepared> m_prepared;
};

} // namespace VacationPay
