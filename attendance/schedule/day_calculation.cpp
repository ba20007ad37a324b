#include "attendance/schedule/day_calculation.h"

#include "core/helpers/clock_times.h"
#include "core/helpers/dates.h"

#include <QTime>

namespace Attendance {

namespace {

// A clock time of the row, or nothing when its text does not read (the step then fails).
// "24:00" is the end of the day: 23:59:59, with the missing minute counted in `extraMinutes`.
std::optional<QTime> readTime(const QString &text, int *extraMinutes)
{
    if (text == QLatin1String("24:00")) {
        ++*extraMinutes;
        return QTime(23, 59, 59);
    }
    // The text with ":00" appended read as "H:m:s": one or two digits of hour and of minute.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const auto number = [](QStringView digits, int *value) {
        if (digits.isEmpty() || digits.size() > 2)
            return false;
        *value = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'9')
                return false;
            *value = *value * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    int h = 0, m = 0;
    if (colon < 0 || !number(QStringView(text).left(colon), &h) || !number(QStringView(text).mid(colon + 1), &m)
        || h > 23 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

// Step 4: the extra period has no null rule, so an empty start or end fails and leaves 0.
QVariant extraMinutes(const ScheduleDay &d)
{
    int plus = 0;
    const std::optional<QTime> de = readTime(d.extraDe.toString(), &plus);
    const std::optional<QTime> ate = readTime(d.extraAte.toString(), &plus);
    if (!de || !ate)
        return 0;
    return MinutosTrabalhados(*de, QTime(0, 0), QTime(0, 0), *ate) + plus;
}

// MinutosEmHora() of a day's difference: the text is built at once for hours of two digits, as a
// year of days is computed for every summary.
QString differenceText(int minutes)
{
    if (minutes < 0 || minutes >= 100 * 60)
        return MinutosEmHora(minutes);
    const int h = minutes / 60, m = minutes % 60;
    const QChar text[5] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), QLatin1Char(':'), QChar(u'0' + m / 10),
                           QChar(u'0' + m % 10)};
    return QString(text, 5);
}

// Adds the rows' minutes to the credits or debits; a row whose hours do not read ends the
// reading, keeping what was added before. `eachMinutes` sees every row read.
template <typename Fn>
void addRows(const QList<BankRow> &rows, int *credits, int *debits, Fn eachMinutes)
{
    for (const BankRow &r : rows) {
        if (r.tipo != QLatin1String("C") && r.tipo != QLatin1String("D"))
            continue;
        bool ok = false;
        const int minutes = HoraEmMinutos(r.horas.toString(), &ok);
        if (!ok)
            return;
        (r.tipo == QLatin1String("C") ? *credits : *debits) += minutes;
        eachMinutes(minutes);
    }
}

// Worked minutes of the period times (step 3); 0 when they do not read.
int workedMinutes(const PeriodTimes &t)
{
    return t.read ? MinutosTrabalhados(t.times[0], t.times[1], t.times[2], t.times[3]) + t.plus : 0;
}

// Steps 6-8: the day's normal minutes against the worked ones, and what goes to the bank.
struct Difference {
    int normal = 0;
    QVariant diferenca, tipoDif;
    std::optional<StoredDifference> stored;
};

Difference differenceOf(int tempo, QDate data, const EmployeeSettings &employee)
{
    Difference d;
    // Step 6.
    const int n = weekdayNumber(data);
    d.normal = n > 0 && !employee.tempo[n].isNull() ? employee.tempo[n].toInt() : 0;
    const bool toBank = n > 0 && employee.calc[n] == QLatin1String("S");

    // Step 7.
    int tol = 0;
    if (!employee.tolerancia.isNull())
        tol = HoraEmMinutos(employee.tolerancia.toString());

    // Step 8: the comparisons are strict on purpose; exactly normal - tolerance is neither a
    // debit nor a credit and leaves the difference empty.
    const int normal = d.normal;
    if (tempo < normal - tol) {
        int dif = normal - tempo;
        if (dif > tol) {
            dif -= tol;
            d.tipoDif = QStringLiteral("D");
            if (toBank)
                d.stored = StoredDifference{QStringLiteral("D"), differenceText(dif)};
        }
        d.diferenca = dif;
    }
    if (tempo > normal - tol) {
        int dif = tempo - normal;
        if (dif > tol) {
            dif -= tol;
            d.tipoDif = QStringLiteral("C");
            if (toBank)
                d.stored = StoredDifference{QStringLiteral("C"), differenceText(dif)};
        }
        d.diferenca = dif;
    }
    return d;
}

} // namespace

PeriodTimes periodTimes(const ScheduleDay &d)
{
    PeriodTimes p;
    const QVariant *cols[4] = {&d.horaDe, &d.horaIntervaloDe, &d.horaIntervaloAte, &d.horaAte};
    for (int i = 0; i < 4; ++i) {
        const QString text = cols[i]->isNull() ? QString() : cols[i]->toString();
        if (text.isEmpty()) {
            p.times[i] = QTime(0, 0);
            continue;
        }
        const std::optional<QTime> t = readTime(text, &p.plus);
        if (!t) {
            p.read = false;
            return p;
        }
        p.times[i] = *t;
    }
    return p;
}

std::optional<StoredDifference> storedDifference(const PeriodTimes &times, QDate data, const EmployeeSettings &employee)
{
    return differenceOf(workedMinutes(times), data, employee).stored;
}

QString categoryOf(bool functionFound, const QVariant &adicional)
{
    return functionFound ? adicional.toString() : QStringLiteral("A");
}

QVariant clockTime(const QVariant &minutes)
{
    if (minutes.isNull())
        return {};
    const int m = minutes.toInt();
    if (m < 0 || m >= 1440)
        return {};
    return MinutosEmHora(m);
}

int weekdayNumber(QDate date)
{
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

DayFigures calculaDiaCompleto(const ScheduleDay &day, const EmployeeSettings &employee,
                              const QString &category, const QList<BankRow> &manualEntries, Detail detail)
{
    const bool full = detail == Detail::Full;
    DayFigures f;
    const PeriodTimes p = periodTimes(day);
    const std::array<QTime, 4> &t = p.times;

    // Steps 1-2: night minutes.
    f.Adicional = 0;
    if (p.read)
        f.Adicional = MinutosPorFaixa(category, t[0], t[1], t[2], t[3]) + p.plus;

    // Step 3: worked minutes.
    const int tempo = workedMinutes(p);
    f.Tempo = tempo;

    // Step 4: the extra period starts the day's credits.
    f.Tempoextra = extraMinutes(day);
    int credits = f.Tempoextra.toInt();
    int debits = 0;

    // Step 5.
    if (full) {
        const QString name = DiaSemana(day.data);
        if (!name.isEmpty())
            f.diaextenso = name;
    }

    // Steps 6-8.
    Difference difference = differenceOf(tempo, day.data, employee);
    f.TempoNormal = difference.normal;
    f.Diferenca = std::move(difference.diferenca);
    f.TipoDif = std::move(difference.tipoDif);
    f.stored = std::move(difference.stored);

    // Step 9.
    if (full)
        f.HDiferenca = clockTime(f.Diferenca);

    // Step 10: the day's manual entries; the last description wins.
    for (const BankRow &r : manualEntries) {
        if (full)
            f.Descricao = r.descricao;
        if (r.tipo != QLatin1String("C") && r.tipo != QLatin1String("D"))
            continue;
        bool ok = false;
        const int minutes = HoraEmMinutos(r.horas.toString(), &ok);
        if (!ok)
            break;
        (r.tipo == QLatin1String("C") ? credits : debits) += minutes;
    }

    // Step 11: the day's stored difference, which reduces the worked time whatever its type.
    int worked = tempo;
    if (f.stored) {
        // Read back from its text, as a stored row is read (a text that does not read adds nothing).
        bool ok = false;
        const int minutes = HoraEmMinutos(f.stored->horas, &ok);
        if (ok) {
            (f.stored->tipo == QLatin1String("C") ? credits : debits) += minutes;
            worked -= minutes;
        }
    }
    f.Tempo = worked;

    // Steps 12-14.
    const int total = credits - debits;
    f.Total = total;
    f.Creditadas = credits;
    f.Debitadas = debits;
    if (!full)
        return f;
    f.HAdicional = clockTime(f.Adicional);
    f.HTempo = clockTime(f.Tempo);
    f.HTempoExtra = clockTime(f.Tempoextra);
    f.HCreditadas = clockTime(f.Creditadas);
    f.HDebitadas = clockTime(f.Debitadas);
    if (total < 0) {
        f.HTotal = clockTime(-total);
        f.Tipo = QStringLiteral("D");
    } else if (total == 0) {
        f.Tipo = QStringLiteral(" ");
    } else {
        f.HTotal = clockTime(total);
        f.Tipo = QStringLiteral("C");
    }
    return f;
}

DayFigures calculaDiaSaldo(const ScheduleDay &day, const QList<BankRow> &storedDifferences,
                           const QList<BankRow> &manualEntries)
{
    DayFigures f;
    f.Tempoextra = extraMinutes(day);
    int credits = f.Tempoextra.toInt();
    int debits = 0;
    addRows(storedDifferences, &credits, &debits, [](int) {});
    addRows(manualEntries, &credits, &debits, [](int) {});
    f.Total = credits - debits;
    f.Creditadas = credits;
    f.Debitadas = debits;
    return f;
}

QList<QPair<QString, QVariant>> DayFigures::fields() const
{
    return {
        {QStringLiteral("Adicional"), Adicional},     {QStringLiteral("Tempo"), Tempo},
        {QStringLiteral("Tempoextra"), Tempoextra},   {QStringLiteral("diaextenso"), diaextenso},
        {QStringLiteral("TempoNormal"), TempoNormal}, {QStringLiteral("Diferenca"), Diferenca},
        {QStringLiteral("TipoDif"), TipoDif},         {QStringLiteral("HDiferenca"), HDiferenca},
        {QStringLiteral("Descricao"), Descricao},     {QStringLiteral("Creditadas"), Creditadas},
        {QStringLiteral("Debitadas"), Debitadas},     {QStringLiteral("Total"), Total},
        {QStringLiteral("HAdicional"), HAdicional},   {QStringLiteral("HTempo"), HTempo},
        {QStringLiteral("HTempoExtra"), HTempoExtra}, {QStringLiteral("HCreditadas"), HCreditadas},
        {QStringLiteral("HDebitadas"), HDebitadas},   {QStringLiteral("HTotal"), HTotal},
        {QStringLiteral("Tipo"), Tipo},
    };
}

} // namespace Attendance
