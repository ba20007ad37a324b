#pragma once

#include "platform/dataset/connections/db_error.h"
#include "platform/dataset/connections/main_connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The figures of the statistics bar: totals of the register, counts by sex, function, marital
// status, schooling, unit and company, and the averages and extremes of age, salary and time with
// the company. They follow the main window's filter except where a figure says otherwise.
//
// Nothing is written anywhere: the sums behind the averages are worked out by the server's
// aggregates for the one request, so two clerks asking at once each get their own figures.
namespace Statistics {

enum Header {
    Totais, Sexo, Cargo, Idade, EstadoCivil, Salario, Tempo, Escolaridade, Setor, Empresa,
};
inline constexpr int HeaderCount = 10;

// The header captions and the titles of their pages, in header order.
const QStringList &headerCaptions();
const QStringList &pageTitles();

struct Filter {
    int mode = 1;            // 1 all, 2 active, 3 on notice, 4 dismissed
    QString empresa = QStringLiteral("Todas");
    QString unidade = QStringLiteral("Todas");
    QString connection = mainConnection(); // the connection the figures are read on
};

// The sums of the filtered employees behind the averages.
struct Sums {
    long long somaId = 0;    // days of age
    long long somaTemp = 0;  // days with the company
    double somaSalario = 0;  // monthly pay, an hourly rate times the monthly hours (220 when empty)
    long long qtdId = 0, qtdTemp = 0, qtdSal = 0;
    double desvio = 0;       // sample standard deviation of the salaries as stored; 0 under two
};
struct Averages {
    std::optional<double> mediaSalario;
    std::optional<double> mediaId;    // years, fractional
    std::optional<double> mediaTempo; // days, fractional
};
// The calculated fields of the averages query (`TForm1.qEstatisMediaCalcFields`).
Averages averagesOf(const Sums &sums);

DbError readSums(const Filter &filter, const QDate &today, Sums *out);

// What a page shows: lines of caption and value, or a list of names with their counts.
struct Page {
    QString title;
    QList<QPair<QString, QString>> lines;
    QString listHeading;           // the name column of a list
    QString countHeading;          // its count column
    QList<QPair<QString, long long>> list;
};

// The figures of `header`. A statement that fails leaves its figures at 0 (the page still shows).
Page compute(Header header, const Filter &filter, const QDate &today);

// A span of days as years of 360 days and months of 30: "1a 1m ", "2a ", "" under 30 days.
// Original name: `TForm1.NumDiasExtenso`.
QString NumDiasExtenso(long long days);

} // namespace Statistics
