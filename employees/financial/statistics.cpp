/*
 * Builds the statistics pages of the employee register, one per call of compute(), from aggregate
 * queries run on the filter's connection. A page is filled either with fixed label and value lines
 * or with a list of counts grouped by one column. The averages take two steps: readSums() fetches
 * sums and counts in one query, then averagesOf() divides them. clauses() writes the filter into
 * the SQL and bindFilter() must then supply its values before the query runs. A query that fails
 * leaves zeros, blank texts or an empty list on the page, with no error reported by compute().
 */
#include "employees/financial/statistics.h"

#include "platform/dataset/statements/statement.h"
#include "platform/format/formats.h"

#include <cmath>

namespace Statistics {

namespace {

// Only the first five letters count, case included, so any choice starting with "Todas" lifts the
// filter. An empty choice does not: it is bound and compared like a name.
bool all(const QString &choice)
{
    return choice.left(5) == QLatin1String("Todas");
}

// The filter's clauses, in their fixed order; the company and unit are bound, never pasted.
QString clauses(const Filter &f, bool withMode = true)
{
    QString sql;
    // Each clause starts with " and", so the SQL before it must already have a where. A mode other
    // than 2, 3 or 4 adds nothing and keeps both active and dismissed employees.
    if (withMode) {
        switch (f.mode) {
        case 2:
            sql += QStringLiteral(" and (DtDesligamento is Null)");
            break;
        case 3:
            // Still employed, with both ends of the notice period filled in.
            sql += QStringLiteral(" and (DtDesligamento is Null) and (AvisoDe is not null) and (AvisoAte is not Null)");
            break;
        case 4:
            sql += QStringLiteral(" and (DtDesligamento is not Null)");
            break;
        default:
            break;
        }
    }
    if (!all(f.empresa))
        sql += QStringLiteral(" and (Empresa = :vEmpresa)");
    if (!all(f.unidade))
        sql += QStringLiteral(" and (Lotacao = :vLotacao)");
    return sql;
}

::Statement query(const Filter &f, const QString &sql)
{
    return ::Statement(sql, f.connection);
}

// Binds just the placeholders clauses() wrote, by the same two tests. Change one function and the
// other must follow, or a placeholder is left without its value.
void bindFilter(::Statement &s, const Filter &f)
{
    if (!all(f.empresa))
        s.bind(QStringLiteral("vEmpresa"), f.empresa);
    if (!all(f.unidade))
        s.bind(QStringLiteral("vLotacao"), f.unidade);
}

// The regional currency symbol with the program's separators.
QString currency(double v)
{
    return Format::currency(v);
}

QString whole(long long v)
{
    return QString::number(v);
}

// Days from `from` to today, both counted; 0 for a day after today.
long long daysTo(const QDate &from, const QDate &today)
{
    // An invalid date, which is also what a null column reads as, counts 0 days. A date equal to
    // today gives 1, and the 1st to the 10th of a month gives 10.
    if (!from.isValid() || from > today)
        return 0;
    return from.daysTo(today) + 1;
}

// A list of counts grouped by one column of the employee register.
void countsBy(const QString &column, const Filter &f, Page &page)
{
    ::Statement s = query(f, QStringLiteral("select %1, count(*) as Total FROM Registro where Numero is not null ").arg(column)
                  + clauses(f) + QStringLiteral(" group by %1 order by %1").arg(column));
    // The column name is pasted into the SQL because an identifier cannot be bound, so it must
    // stay one of the literals compute() passes. The filter's values do go through binding.
    bindFilter(s, f);
    if (!s.exec().ok())
        return;
    // Employees with a null in the column form a group of their own, listed under an empty name.
    while (s.next())
        page.list << qMakePair(s.value(0).toString(), s.value(1).toLongLong());
}

// The average follows the filter, while the two extremes below do not.
void age(const Filter &f, const QDate &today, Page &page)
{
    Sums sums;
    const bool ok = readSums(f, today, &sums).ok();
    const Averages avg = averagesOf(sums);
    QString media = QStringLiteral("0");
    // Rounded to whole years here; without any birth date the "0" set above stays.
    if (ok && avg.mediaId)
        media = QString::number(*avg.mediaId, 'f', 0);
    long long maior = 0, menor = 0;
    // Youngest and oldest of the active employees, whatever the filter.
    ::Statement s = query(f, QStringLiteral("Select Max(DtNascimento) as DTMax, Min(DtNascimento) as DtMin From Registro "
                                 "where (DtDesligamento is Null) and (DtNascimento is not null)"));
    // This SQL has no filter clauses, so there is nothing to bind. The latest birth date belongs
    // to the youngest, hence column 0 goes to `menor`. With no matching employee the aggregates
    // are null and both ages come out as 0.
    if (s.exec().ok() && s.next()) {
        menor = daysTo(s.value(0).toDate(), today) / 365;
        maior = daysTo(s.value(1).toDate(), today) / 365;
    }
    page.lines = {{QStringLiteral("Média................"), media + QStringLiteral(" anos")},
                  {QStringLiteral("Maior idade......."), whole(maior) + QStringLiteral(" anos")},
                  {QStringLiteral("Menor idade......"), whole(menor) + QStringLiteral(" anos")}};
}

// The extremes look only at salaries above 0, while the sum and the average from readSums() take
// in a salary of 0 as well.
void salary(const Filter &f, const QDate &today, Page &page)
{
    double maior = 0, menor = 0;
    ::Statement s = query(f, QStringLiteral("Select Max(Salario) as MaxSalario, Min(Salario) as MinSalario From Registro "
                                 "where (Salario>0)")
                  + clauses(f));
    bindFilter(s, f);
    if (s.exec().ok() && s.next()) {
        maior = s.value(0).toDouble();
        menor = s.value(1).toDouble();
    }
    Sums sums;
    const bool ok = readSums(f, today, &sums).ok();
    const Averages avg = averagesOf(sums);
    page.lines = {{QStringLiteral("Soma salários...."), currency(ok ? sums.somaSalario : 0)},
                  {QStringLiteral("Média................"), currency(ok && avg.mediaSalario ? *avg.mediaSalario : 0)},
                  {QStringLiteral("Maior salário....."), currency(maior)},
                  {QStringLiteral("Menor salário..."), currency(menor)},
                  {QStringLiteral("Desvio padrão..."), currency(ok ? sums.desvio : 0)}};
}

void serviceTime(const Filter &f, const QDate &today, Page &page)
{
    Sums sums;
    const bool ok = readSums(f, today, &sums).ok();
    const Averages avg = averagesOf(sums);
    // Averaged in days and rounded to a whole day before NumDiasExtenso() splits it into years and
    // months.
    const long long media = ok && avg.mediaTempo ? std::llround(*avg.mediaTempo) : 0;
    QString maior, menor;
    ::Statement s = query(f, QStringLiteral("Select Max(Admissao) as DTMax, Min(Admissao) as DtMin From Registro "
                                 "where (DtDesligamento is Null) and (Admissao is not null)"));
    if (s.exec().ok() && s.next()) {
        // The latest admission is the shortest service, so the maximum goes to `menor` and the
        // minimum to `maior`.
        menor = NumDiasExtenso(daysTo(s.value(0).toDate(), today));
        maior = NumDiasExtenso(daysTo(s.value(1).toDate(), today));
    }
    page.lines = {{QStringLiteral("Média................"), NumDiasExtenso(media)},
                  {QStringLiteral("Maior tempo......"), maior},
                  {QStringLiteral("Menor tempo......"), menor}};
}

void totals(const Filter &f, Page &page)
{
    // Three separate figures: employees with a leave that has no return date, employees without a
    // dismissal date and employees with one. Several open leaves of one employee in a company
    // count once.
    long long afastados = 0, ativos = 0, demitidos = 0;
    ::Statement leave = query(f, QStringLiteral("select count(*) from (select Distinct(matricula) as Matricula, Empresa "
                                     "from licencas where (dataretorno is null) ")
                      + (all(f.empresa) ? QString() : QStringLiteral(" and (Empresa = :vEmpresa) "))
                      + QStringLiteral(" group By Matricula, Empresa) as afastados"));
    // Bound by hand, not with bindFilter(): this query has no unit placeholder.
    if (!all(f.empresa))
        leave.bind(QStringLiteral("vEmpresa"), f.empresa);
    if (leave.exec().ok() && leave.next())
        afastados = leave.value(0).toLongLong();
    // Active and dismissed follow the company and the unit, not the mode.
    ::Statement count = query(f, QStringLiteral("select sum(case when DtDesligamento is Null then 1 else 0 end), "
                                     "sum(case when DtDesligamento is not Null then 1 else 0 end) "
                                     "from Registro where (Numero is not null)")
                      + clauses(f, false));
    bindFilter(count, f);
    // A sum over no rows is null, which reads as 0.
    if (count.exec().ok() && count.next()) {
        ativos = count.value(0).toLongLong();
        demitidos = count.value(1).toLongLong();
    }
    // Those on leave are taken out of the active line and shown on their own, so the total adds
    // `ativos` whole. With 50 active, 3 of them on leave, and 20 dismissed, the lines read 47, 3,
    // 20 and 70.
    page.lines = {{QStringLiteral("Ativos............."), whole(ativos - afastados)},
                  {QStringLiteral("Afastados......."), whole(afastados)},
                  {QStringLiteral("Inativos.........."), whole(demitidos)},
                  {QStringLiteral("TOTAL..........."), whole(ativos + demitidos)}};
}

void sex(const Filter &f, Page &page)
{
    long long m = 0, fem = 0, other = 0;
    ::Statement s = query(f, QStringLiteral("select sexo, count(*) as Total FROM Registro where Numero is not null  ") + clauses(f)
                  + QStringLiteral(" group by sexo"));
    bindFilter(s, f);
    if (s.exec().ok()) {
        // Null, blank and unexpected values can come as several groups, so the counts are added
        // up, not assigned.
        while (s.next()) {
            const QString v = s.value(0).toString();
            const long long n = s.value(1).toLongLong();
            if (v == QLatin1String("M"))
                m += n;
            else if (v == QLatin1String("F"))
                fem += n;
            else
                other += n;
        }
    }
    page.lines = {{QStringLiteral("Masculino........."), whole(m)},
                  {QStringLiteral("Feminino............"), whole(fem)},
                  {QStringLiteral("Não informado..."), whole(other)}};
}

} // namespace

// Ten captions in the same order as pageTitles(); an entry moved in one list must move in the
// other.
const QStringList &headerCaptions()
{
    static const QStringList list{
        QStringLiteral("Totais do cadastro"), QStringLiteral("Sexo"),         QStringLiteral("Cargo"),
        QStringLiteral("Idade"),              QStringLiteral("Estado civil"), QStringLiteral("Salário"),
        QStringLiteral("Tempo de empresa"),   QStringLiteral("Escolaridade"), QStringLiteral("Setor"),
        QStringLiteral("Empresa"),
    };
    return list;
}

// compute() picks its title by using the Header value as an index, so the order here must follow
// that enum.
const QStringList &pageTitles()
{
    static const QStringList list{
        QStringLiteral("CADASTRO"), QStringLiteral("SEXO"),         QStringLiteral("CARGOS"),
        QStringLiteral("IDADE"),    QStringLiteral("ESTADO CIVIL"), QStringLiteral("SALÁRIO"),
        QStringLiteral("TEMPO DE EMPRESA"), QStringLiteral("ESCOLARIDADE"), QStringLiteral("LOTAÇÃO"),
        QStringLiteral("EMPRESA"),
    };
    return list;
}

// An average stays unset when its count is 0, which also avoids the division by zero. The age
// comes out in years and the service time in days: 21900 days over 2 employees is 10950 each, or
// 30 years.
Averages averagesOf(const Sums &s)
{
    Averages a;
    if (s.qtdSal > 0)
        a.mediaSalario = s.somaSalario / static_cast<double>(s.qtdSal);
    if (s.qtdId > 0)
        a.mediaId = static_cast<double>(s.somaId) / static_cast<double>(s.qtdId) / 365.0;
    if (s.qtdTemp > 0)
        a.mediaTempo = static_cast<double>(s.somaTemp) / static_cast<double>(s.qtdTemp);
    return a;
}

// Clears `out` before the query, so after an error the caller holds zeros. A date after today adds
// 0 days but is still counted in its divisor.
DbError readSums(const Filter &filter, const QDate &today, Sums *out)
{
    *out = {};
    // An hourly salary ('H', upper case only) is turned into a monthly one first, with 220 hours
    // where CargaMes is null: 10 an hour adds 2200. A null salary adds nothing to the sum or its
    // count, but enters the standard deviation as 0.
    const Filter &f = filter;
    // Days counted as DiasEntre counts them: both ends, 0 for a date after today.
    ::Statement s = query(f, QStringLiteral(
        "select "
        "sum(case when DtNascimento is null or DtNascimento > :hoje then 0 else datediff(:hoje, DtNascimento) + 1 end), "
        "sum(DtNascimento is not null), "
        "sum(case when Admissao is null or Admissao > :hoje then 0 else datediff(:hoje, Admissao) + 1 end), "
        "sum(Admissao is not null), "
        "sum(case when Salario is null then 0 when binary TipoHM = 'H' then Salario * coalesce(CargaMes, 220) "
        "else Salario end), "
        "sum(Salario is not null), "
        "stddev_samp(coalesce(Salario, 0)) "
        "From Registro where Numero is not null")
                  + clauses(filter));
    // The day comes from the caller and not from the database clock, so these sums and daysTo()
    // work with the same date.
    s.bind(QStringLiteral("hoje"), today);
    bindFilter(s, filter);
    if (DbError e = s.exec(); !e.ok())
        return e;
    if (s.next()) {
        out->somaId = s.value(0).toLongLong();
        out->qtdId = s.value(1).toLongLong();
        out->somaTemp = s.value(2).toLongLong();
        out->qtdTemp = s.value(3).toLongLong();
        out->somaSalario = s.value(4).toDouble();
        out->qtdSal = s.value(5).toLongLong();
        // The sample deviation is null for fewer than two rows; it is shown as 0.
        out->desvio = s.value(6).isNull() ? 0.0 : s.value(6).toDouble();
    }
    return DbError::success();
}

// Runs only the queries of the page asked for. The grouped pages set `listHeading` and fill
// `list`; the others fill `lines` and leave that heading unset.
Page compute(Header header, const Filter &f, const QDate &today)
{
    Page page;
    page.title = pageTitles().value(header);
    // The usual heading of the count column; Escolaridade and Setor replace it below.
    page.countHeading = QStringLiteral("Tot");
    switch (header) {
    case Totais:
        totals(f, page);
        break;
    case Sexo:
        sex(f, page);
        break;
    case Cargo:
        page.listHeading = QStringLiteral("Cargo");
        countsBy(QStringLiteral("cargo"), f, page);
        break;
    case Idade:
        age(f, today, page);
        break;
    case EstadoCivil:
        page.listHeading = QStringLiteral("Estado Civil");
        countsBy(QStringLiteral("estadocivil"), f, page);
        break;
    case Salario:
        salary(f, today, page);
        break;
    case Tempo:
        serviceTime(f, today, page);
        break;
    case Escolaridade:
        page.listHeading = QStringLiteral("Escolaridade");
        page.countHeading = QStringLiteral("Total");
        countsBy(QStringLiteral("escolaridade"), f, page);
        break;
    case Setor:
        page.listHeading = QStringLiteral("Setor");
        page.countHeading = QStringLiteral("Total");
        countsBy(QStringLiteral("lotacao"), f, page);
        break;
    case Empresa:
        page.listHeading = QStringLiteral("Empresa");
        countsBy(QStringLiteral("empresa"), f, page);
        break;
    }
    return page;
}

// Uses years of 360 days and months of 30, and drops the days left over: 800 days is 2 years and
// 80 days, so "2a 2m " with its trailing space. Anything under 30 days gives an empty text.
QString NumDiasExtenso(long long days)
{
    const long long years = days / 360;
    const long long months = (days - 360 * years) / 30;
    QString text;
    if (years >= 1)
        text += QString::number(years) + QStringLiteral("a ");
    if (months >= 1)
        text += QString::number(months) + QStringLiteral("m ");
    return text;
}

} // namespace Statistics
