#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

// One row of the monthly payroll sheet: the data columns the clerk and the generation fill, and
// the totals derived from them. The sheet, the row editor, "Refazer" and the receipt all derive the
// totals through computeTotals(), so the rule exists once.
namespace Payroll {

// The data columns of a sheet row, in the sheet's order. An empty column holds a null QVariant
// and counts as 0 in every sum and product.
enum class Col {
    Matricula, Empresa, Salario, Adiantado, PlanoSaude, Refeicao, Hextra60, Hextra100, Faltas, Atraso,
    Extra, Mes, ValeTransp, HoraNoturna, CargaHoraria, DataDe, DataAte, Admissao, Cargo, Unidade, Nome,
    DtDesligamento, CIC, salariofamilia, percinss, banco, agencia, contacorrente, tipoempregado,
    deposbanco, inss,
    poutro00, poutro01, poutro02, poutro03, poutro04, poutro05, poutro06, poutro07, poutro08, poutro09,
    poutro10, poutro11, poutro12,
    doutro00, doutro01, doutro02, doutro03, doutro04, doutro05, doutro06, doutro07, doutro08, doutro09,
    doutro10, doutro11, doutro12,
    TipoHM, cnpjempresa,
    Count
};
inline constexpr int ColumnCount = int(Col::Count);
inline constexpr int RubricCount = 13;

inline Col payment(int i) { return Col(int(Col::poutro00) + i); }
inline Col discount(int i) { return Col(int(Col::doutro00) + i); }

// The column's name as the tables spell it ("Matricula", "poutro03").
QString columnName(Col c);
// The column named `name` (case-insensitive); Col::Count when there is none.
Col columnByName(const QString &name);

enum class Kind { Text, Money, Integer, Date, Clock };
Kind columnKind(Col c);

// The derived columns. DiasTrabalho and SalarioProporcional stay empty when their step fails.
struct Totals {
    int diasnomes = 0;
    std::optional<int> DiasTrabalho;
    std::optional<double> SalarioProporcional;
    double descontosmes = 0;
    double DescontoFA = 0;
    double VHextra60 = 0;
    double VHextra100 = 0;
    double AdicionalN = 0;
    double Descontos = 0;
    double Acrescimo = 0;
    double valorbase = 0;
    double Liquido = 0;
    double receberfora = 0;
};

struct Row {
    std::array<QVariant, ColumnCount> values;

    const QVariant &operator[](Col c) const { return values[size_t(c)]; }
    QVariant &operator[](Col c) { return values[size_t(c)]; }
    QString text(Col c) const { return values[size_t(c)].toString(); }
    double number(Col c) const; // 0 when empty or unreadable
    QDate date(Col c) const;    // invalid when empty
    bool isEmpty(Col c) const;
};

// A span of days of a leave or a vacation; `abonada` only for leaves.
struct Span {
    QDate from;
    QDate to;
    QString abonada;
};

// What the arithmetic reads besides the row: the head-office settings, the company's overtime
// percentage, the month's discounts by rubric and the employee's leaves and vacations.
struct Inputs {
    bool considera30 = false;
    std::array<bool, RubricCount> paymentCountsForBase{}; // titular.poutroNNb = "S"
    double percHoraExtra = 0;                             // 0 when the company is not found
    double descontosmes = 0;
    QList<Span> leaves;
    QList<Span> vacations;
};

// Minutes of a clock column ("002:15", "12:30"): 0 when its first character is a blank; nullopt
// when the text is empty or does not read.
std::optional<int> clockMinutes(const QString &text);

// The totals of `row`. Each step is guarded on its own: a step that cannot run (an unreadable
// clock text, no monthly hours, no period) leaves its columns at their starting value and the
// following steps go on. Every amount paid or deducted is taken to the cent (halves up) and the
// totals add those amounts, so a receipt's lines add up to its totals.
Totals computeTotals(const Row &row, const Inputs &in);

// The transport-voucher discount: 6 % of the proportional pay cut to three decimals when the
// employee has fares, else 0.
double voucherDiscount(double dailyFares, double salarioProporcional);

// The earnings that INSS is computed on.
double inssBase(const Row &row, const Totals &totals);
// Fills an empty or zero `inss` from `percinss`; true when the row changed.
bool inssFromPercent(Row &row, const Totals &totals);
// Fills an empty or zero `percinss` from `inss` (not with a base of 0); true when the row changed.
bool percentFromInss(Row &row, const Totals &totals);

// "HHH:MM" with at least three digits of hours: 135 minutes give "002:15".
QString clockText(int minutes);

} // namespace Payroll
