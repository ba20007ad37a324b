#include "attendance/payroll/payroll_sheet.h"

#include "platform/base/period_text.h"
#include "platform/dataset/connections/run_lock.h"
#include "platform/dataset/statements/json_rows.h"
#include "platform/dataset/statements/row_wait.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/statements/transaction.h"
#include "platform/money/money.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Payroll {

namespace {

QString employeeKey(const QString &numero, const QString &empresa)
{
    return numero + QLatin1Char('|') + empresa;
}

QString monthKey(const QString &numero, const QString &empresa, const QString &mes)
{
    return numero + QLatin1Char('|') + empresa + QLatin1Char('|') + mes;
}

QString rubricColumns(const char *prefix, const char *suffix = "")
{
    QStringList cols;
    for (int i = 0; i < RubricCount; ++i)
        cols << QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
    return cols.join(QLatin1String(", "));
}

// The period as the statements take it: no advance, absence or delay falls into an empty one.
bool hasPeriod(const Request &r)
{
    return r.de.isValid() && r.ate.isValid();
}

int monthNumber(const QString &mes)
{
    return mes.left(2).toInt();
}

QString reasonOf(const DbError &e)
{
    return e.message.isEmpty() ? e.databaseText : e.message;
}

// The employee columns the sheet reads.
const QString EmployeeColumns = QStringLiteral(
    "numero, funcionario, Empresa, lotacao, cargo, cic, TipoHM, TipoEmpregado, CargaMes, salario, PlanoSaude, "
    "DescontoRef, admissao, DtDesligamento, numerofilhos, vale1, vale2, vale3, vale4, vale5, vale6");

struct Employee {
    QString numero, nome, empresa, lotacao, cargo, cic, tipo, tipoEmpregado;
    QVariant cargaMes, salario, planoSaude, descontoRef;
    QDate admissao, saida;
    int filhos = 0;
    double fares = 0;
};

Employee readEmployee(const Statement &q)
{
    Employee e;
    e.numero = q.value(0).toString();
    e.nome = q.value(1).toString();
    e.empresa = q.value(2).toString();
    e.lotacao = q.value(3).toString();
    e.cargo = q.value(4).toString();
    e.cic = q.value(5).toString();
    e.tipo = q.value(6).toString();
    e.tipoEmpregado = q.value(7).toString();
    e.cargaMes = q.value(8);
    e.salario = q.value(9);
    e.planoSaude = q.value(10);
    e.descontoRef = q.value(11);
    e.admissao = q.value(12).toDate();
    e.saida = q.value(13).toDate();
    e.filhos = q.value(14).toInt();
    Money::Exact fares;
    for (int c = 15; c < 21; ++c)
        if (!q.value(c).isNull())
            fares += Money::exact(q.value(c).toDouble());
    e.fares = fares.toDouble();
    return e;
}

// The statement `head` over the request's period for `empresa`, narrowed to the employee `numero`
// (held in `numeroColumn`) when one is given, with `tail` after the conditions.
Statement periodStatement(QString head, const QString &numeroColumn, const QString &tail, const QString &empresa,
                          const Request &r, const QString &numero)
{
    if (!numero.isNull())
        head += QStringLiteral(" AND %1 = :vmatr").arg(numeroColumn);
    Statement q(head + tail);
    q.bind(QStringLiteral("vempresa"), empresa).bind(QStringLiteral("vdat"), r.de).bind(QStringLiteral("vdet"), r.ate);
    if (!numero.isNull())
        q.bind(QStringLiteral("vmatr"), numero);
    return q;
}

// Advances of the period per employee, summed exactly and brought to four decimals, halves to even.
DbError readAdvances(const QString &empresa, const Request &r, const QString &numero, QHash<QString, double> *out)
{
    if (!hasPeriod(r))
        return {};
    Statement q = periodStatement(QStringLiteral("SELECT Matricula, Valor FROM adiantamentos WHERE Empresa = :vempresa "
                                                 "AND Data >= :vdat AND Data <= :vdet AND Valor IS NOT NULL"),
                                  QStringLiteral("Matricula"), QString(), empresa, r, numero);
    if (DbError e = q.exec(); !e.ok())
        return e;
    QHash<QString, Money::Exact> sums;
    while (q.next())
        sums[q.value(0).toString()] += Money::exact(q.value(1).toDouble());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out->insert(it.key(), it.value().rounded(4, Money::Rounding::HalfEven).toDouble());
    return {};
}

DbError readAbsences(const QString &empresa, const Request &r, const QString &numero, QHash<QString, int> *out)
{
    if (!hasPeriod(r))
        return {};
    Statement q = periodStatement(QStringLiteral("SELECT Numero, COUNT(*) FROM escala WHERE Empresa = :vempresa "
                                                 "AND DataDe >= :vdat AND DataDe <= :vdet AND Falta = 'S'"),
                                  QStringLiteral("Numero"), QStringLiteral(" GROUP BY Numero"), empresa, r, numero);
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        out->insert(q.value(0).toString(), q.value(1).toInt());
    return {};
}

// The day's delay "HH:MM": the first two characters are hours, from the fourth on minutes. The
// sum of an employee stops at his first value that does not read, keeping what was summed.
DbError readDelays(const QString &empresa, const Request &r, QHash<QString, int> *out)
{
    if (!hasPeriod(r))
        return {};
    Statement q(QStringLiteral("SELECT Numero, horasdebito FROM escala WHERE Empresa = :vempresa "
                               "AND DataDe >= :vdat AND DataDe <= :vdet AND horasdebito IS NOT NULL "
                               "ORDER BY Numero, DataDe, ID"));
    q.bind(QStringLiteral("vempresa"), empresa).bind(QStringLiteral("vdat"), r.de).bind(QStringLiteral("vdet"), r.ate);
    if (DbError e = q.exec(); !e.ok())
        return e;
    QSet<QString> stopped;
    while (q.next()) {
        const QString numero = q.value(0).toString();
        if (stopped.contains(numero))
            continue;
        const QString text = q.value(1).toString();
        bool okH = false, okM = false;
        const int h = text.left(2).toInt(&okH);
        const int m = text.mid(3).toInt(&okM);
        if (!okH || !okM) {
            stopped.insert(numero);
            continue;
        }
        (*out)[numero] += h * 60 + m;
    }
    return {};
}

// Who the row is about and the month it pays, as the register holds them now.
void setIdentity(Row &row, const Employee &e, const QString &mes)
{
    row[Col::Matricula] = e.numero;
    row[Col::Nome] = e.nome;
    row[Col::Empresa] = e.empresa;
    row[Col::Unidade] = e.lotacao;
    row[Col::Cargo] = e.cargo;
    row[Col::CIC] = e.cic;
    row[Col::Mes] = mes;
}

// Sets the pay and hours of a rebuilt row by pay type.
void setPay(Row &row, const Employee &e, int hours, bool rebuilding)
{
    auto hoursTimesWage = [&] {
        row[Col::CargaHoraria] = hours;
        row[Col::Salario] = (Money::Exact(hours) * Money::exact(e.salario.toDouble())).toDouble();
    };
    if (e.tipo == QLatin1String("M")) {
        row[Col::CargaHoraria] = hours;
        row[Col::Salario] = e.salario;
    } else if (e.tipo == QLatin1String("D")) {
        // A daily wage is the day's pay: multiplied by the month's hours it would be a fortune.
        row[Col::Salario] = e.salario;
        if (rebuilding)
            row[Col::CargaHoraria] = hours;
        else if (!e.cargaMes.isNull())
            row[Col::CargaHoraria] = e.cargaMes;
    } else if (e.tipo == QLatin1String("H") || rebuilding) {
        hoursTimesWage();
    }
}

QString tipoOfBox(const QString &box)
{
    if (box == QLatin1String("Horista"))
        return QStringLiteral("H");
    if (box == QLatin1String("Diarista"))
        return QStringLiteral("D");
    if (box == QLatin1String("Mensalista"))
        return QStringLiteral("M");
    if (box == QLatin1String("Comissionado"))
        return QStringLiteral("C");
    return {};
}

// Columns loaded from a saved row (the stored totals are recomputed, not loaded).
const Col Loaded[] = {
    Col::Matricula, Col::Nome, Col::Empresa, Col::Unidade, Col::Cargo, Col::Mes, Col::CargaHoraria, Col::Salario,
    Col::Adiantado, Col::PlanoSaude, Col::Refeicao, Col::ValeTransp, Col::Faltas, Col::DataDe, Col::DataAte,
    Col::Admissao, Col::DtDesligamento, Col::Hextra60, Col::Hextra100, Col::Atraso, Col::Extra, Col::HoraNoturna,
    Col::CIC, Col::banco, Col::agencia, Col::contacorrente, Col::deposbanco, Col::inss, Col::salariofamilia,
    Col::percinss,
};

QStringList loadedColumnNames()
{
    QStringList names;
    for (Col c : Loaded)
        names << columnName(c);
    for (int i = 0; i < RubricCount; ++i)
        names << columnName(discount(i)) << columnName(payment(i));
    return names;
}

// The readings a row is computed from besides itself; `one`: those of one employee alone.
QString settingsSql()
{
    return QStringLiteral("SELECT considera30, valorsf, %1, %2, %3 FROM titular ORDER BY IdTitular LIMIT 1")
        .arg(rubricColumns("poutro", "b"), rubricColumns("poutro"), rubricColumns("doutro"));
}

QString companiesSql(bool one)
{
    return QStringLiteral("SELECT NomeEmpresa, PercHoraExtra FROM empresas")
        + (one ? QStringLiteral(" WHERE NomeEmpresa = :vempresa") : QString());
}

QString spanSql(bool leave, bool one)
{
    return (leave ? QStringLiteral("SELECT Matricula, DataDe, DataAte, Abonada FROM licencas WHERE "
                                   "Empresa = :vempresa AND DataDe >= :vdat AND DataAte <= :vdet")
                  : QStringLiteral("SELECT Matricula, DataDe, DataAte, '' FROM ferias WHERE "
                                   "Empresa = :vempresa AND DataDe >= :vdat AND DataAte <= :vdet"))
        + (one ? QStringLiteral(" AND Matricula = :vnumero") : QString());
}

QString discountsSql(bool one)
{
    return QStringLiteral("SELECT Matricula, valor FROM despesasmes WHERE Empresa = :vempresa AND mes = :vmes "
                          "AND valor IS NOT NULL")
        + (one ? QStringLiteral(" AND Matricula = :vnumero") : QString());
}

// Per company, the span that covers every row's period of that company (`onlyEmpresa`: of that
// company alone), so that one row reads what the whole sheet would read of it.
QHash<QString, std::pair<QDate, QDate>> spansOf(const QVector<Row> &rows, const QString *onlyEmpresa)
{
    QHash<QString, std::pair<QDate, QDate>> spans;
    for (const Row &r : rows) {
        const QDate de = r.date(Col::DataDe), ate = r.date(Col::DataAte);
        if (!de.isValid() || !ate.isValid() || (onlyEmpresa && r.text(Col::Empresa) != *onlyEmpresa))
            continue;
        auto it = spans.find(r.text(Col::Empresa));
        if (it == spans.end())
            spans.insert(r.text(Col::Empresa), {de, ate});
        else
            *it = {std::min(it->first, de), std::max(it->second, ate)};
    }
    return spans;
}

QVariantMap spanValues(const QString &empresa, const std::pair<QDate, QDate> &span, const QString *onlyNumero)
{
    QVariantMap values{{QStringLiteral("vempresa"), empresa},
                       {QStringLiteral("vdat"), span.first},
                       {QStringLiteral("vdet"), span.second}};
    if (onlyNumero)
        values.insert(QStringLiteral("vnumero"), *onlyNumero);
    return values;
}

QVariantMap discountValues(const QString &empresa, const QString &mes, const QString *onlyNumero)
{
    QVariantMap values{{QStringLiteral("vempresa"), empresa}, {QStringLiteral("vmes"), mes}};
    if (onlyNumero)
        values.insert(QStringLiteral("vnumero"), *onlyNumero);
    return values;
}

} // namespace

DbError readSettings(Settings *out)
{
    *out = Settings();
    Statement q(settingsSql());
    if (DbError e = q.exec(); !e.ok())
        return e;
    if (!q.next())
        return {};
    out->considera30 = q.value(0).toString() == QLatin1String("S");
    out->valorsf = q.value(1).toDouble();
    for (int i = 0; i < RubricCount; ++i) {
        out->paymentCountsForBase[size_t(i)] = q.value(2 + i).toString() == QLatin1String("S");
        out->paymentNames[size_t(i)] = q.value(2 + RubricCount + i).toString();
        out->discountNames[size_t(i)] = q.value(2 + 2 * RubricCount + i).toString();
    }
    return {};
}

DbError Sheet::loadInputs()
{
    DbError first = readInputs(-1);
    const DbError discounts = readDiscounts(-1);
    recomputeAll();
    return first.ok() ? discounts : first;
}

void Sheet::askAhead(int i) const
{
    if (i < 0 || i >= rows.size())
        return;
    const QString numero = rows[i].text(Col::Matricula), empresa = rows[i].text(Col::Empresa);
    Statement::readAhead(settingsSql(), {}, {QStringLiteral("titular")});
    Statement::readAhead(companiesSql(true), {{QStringLiteral("vempresa"), empresa}}, {QStringLiteral("empresas")});
    const QHash<QString, std::pair<QDate, QDate>> spans = spansOf(rows, &empresa);
    for (auto it = spans.cbegin(); it != spans.cend(); ++it)
        for (const bool leave : {true, false})
            Statement::readAhead(spanSql(leave, true), spanValues(it.key(), it.value(), &numero),
                                 {leave ? QStringLiteral("licencas") : QStringLiteral("ferias")});
    Statement::readAhead(discountsSql(true), discountValues(empresa, rows[i].text(Col::Mes), &numero),
                         {QStringLiteral("despesasmes")});
}

DbError Sheet::refresh(int i)
{
    if (i < 0 || i >= rows.size())
        return {};
    DbError first = readInputs(i);
    const DbError discounts = readDiscounts(i);
    recompute(i);
    return first.ok() ? discounts : first;
}

DbError Sheet::readInputs(int only)
{
    DbError first;
    auto keep = [&first](const DbError &e) {
        if (first.ok() && !e.ok())
            first = e;
    };
    const QString onlyNumero = only >= 0 ? rows[only].text(Col::Matricula) : QString();
    const QString onlyEmpresa = only >= 0 ? rows[only].text(Col::Empresa) : QString();
    // A failed reading keeps what was read before; the sheet is marked unread below.
    Settings read;
    if (const DbError e = readSettings(&read); e.ok())
        settings = read;
    else
        keep(e);

    {
        Statement q(companiesSql(only >= 0));
        if (only >= 0)
            q.bind(QStringLiteral("vempresa"), onlyEmpresa);
        const DbError e = q.exec();
        keep(e);
        if (e.ok()) {
            if (only >= 0)
                m_percByCompany.remove(onlyEmpresa);
            else
                m_percByCompany.clear();
        }
        while (e.ok() && q.next())
            m_percByCompany.insert(q.value(0).toString(), q.value(1).toDouble());
    }

    // One statement per company and table, over the span that covers every row's period of
    // that company (the same span for one row as for the whole sheet).
    const QHash<QString, std::pair<QDate, QDate>> spans = spansOf(rows, only >= 0 ? &onlyEmpresa : nullptr);
    QHash<QString, QList<Span>> leaves, vacations;
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        for (const bool leave : {true, false}) {
            Statement q(spanSql(leave, only >= 0));
            q.bind(spanValues(it.key(), it.value(), only >= 0 ? &onlyNumero : nullptr));
            DbError e = q.exec();
            keep(e);
            auto &target = leave ? leaves : vacations;
            while (e.ok() && q.next())
                target[employeeKey(q.value(0).toString(), it.key())].append(
                    Span{q.value(1).toDate(), q.value(2).toDate(), q.value(3).toString()});
        }
    }
    if (first.ok()) {
        if (only >= 0) {
            m_leaves.remove(employeeKey(onlyNumero, onlyEmpresa));
            m_vacations.remove(employeeKey(onlyNumero, onlyEmpresa));
            m_leaves.insert(leaves);
            m_vacations.insert(vacations);
        } else {
            m_leaves = leaves;
            m_vacations = vacations;
        }
    }
    if (only < 0)
        m_inputsUnread.clear();
    if (!first.ok())
        m_inputsUnread = reasonOf(first);
    return first;
}

DbError Sheet::readDiscounts(int only)
{
    QSet<std::pair<QString, QString>> months;
    for (int i = 0; i < rows.size(); ++i)
        if (only < 0 || i == only)
            months.insert({rows[i].text(Col::Empresa), rows[i].text(Col::Mes)});
    const QString onlyNumero = only >= 0 ? rows[only].text(Col::Matricula) : QString();
    if (only < 0)
        m_discounts.clear();
    DbError first;
    for (const auto &[empresa, mes] : months) {
        Statement q(discountsSql(only >= 0));
        q.bind(discountValues(empresa, mes, only >= 0 ? &onlyNumero : nullptr));
        if (DbError e = q.exec(); !e.ok()) {
            if (first.ok())
                first = e;
            continue;
        }
        if (only >= 0)
            m_discounts.remove(monthKey(onlyNumero, empresa, mes));
        QHash<QString, Money::Exact> sums;
        while (q.next())
            // Each entry is a line of the receipt's "OUTROS DESCONTOS": the sum adds them as printed.
            sums[q.value(0).toString()] += Money::exact(Money::cents(q.value(1).toDouble()));
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            m_discounts.insert(monthKey(it.key(), empresa, mes), it.value().toDouble());
    }
    // Without them a row's net pay would lack the month's discounts.
    if (only < 0 || !first.ok())
        m_discountsUnread = first.ok() ? QString() : reasonOf(first);
    return first;
}

Inputs Sheet::inputsFor(const Row &row) const
{
    Inputs in;
    in.considera30 = settings.considera30;
    in.paymentCountsForBase = settings.paymentCountsForBase;
    const QString numero = row.text(Col::Matricula), empresa = row.text(Col::Empresa);
    in.percHoraExtra = m_percByCompany.value(empresa, 0);
    in.descontosmes = m_discounts.value(monthKey(numero, empresa, row.text(Col::Mes)), 0);
    in.leaves = m_leaves.value(employeeKey(numero, empresa));
    in.vacations = m_vacations.value(employeeKey(numero, empresa));
    return in;
}

void Sheet::recompute(int i)
{
    if (totals.size() != rows.size())
        totals.resize(rows.size());
    totals[i] = computeTotals(rows[i], inputsFor(rows[i]));
}

void Sheet::recomputeAll()
{
    totals.resize(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        recompute(i);
}

void Sheet::removeAt(int i)
{
    rows.removeAt(i);
    if (i < totals.size())
        totals.removeAt(i);
}

QString Sheet::unreadReason() const
{
    for (const QString *why : {&m_generationUnread, &m_inputsUnread, &m_discountsUnread})
        if (!why->isEmpty())
            return *why;
    for (const Row &r : rows) {
        const QString why = m_rowsUnread.value(monthKey(r.text(Col::Matricula), r.text(Col::Empresa), r.text(Col::Mes)));
        if (!why.isEmpty())
            return r.text(Col::Nome) + QStringLiteral(": ") + why;
    }
    return {};
}

void Sheet::markUnread(const Row &row, const QString &reason)
{
    m_rowsUnread.insert(monthKey(row.text(Col::Matricula), row.text(Col::Empresa), row.text(Col::Mes)), reason);
}

void Sheet::clearUnread(const Row &row)
{
    m_rowsUnread.remove(monthKey(row.text(Col::Matricula), row.text(Col::Empresa), row.text(Col::Mes)));
}

QString Sheet::readStamp(const Row &row) const
{
    return m_stamps.value(monthKey(row.text(Col::Matricula), row.text(Col::Empresa), row.text(Col::Mes)));
}

void Sheet::setReadStamp(const QString &numero, const QString &empresa, const QString &mes, const QString &stamp)
{
    if (stamp.isEmpty())
        m_stamps.remove(monthKey(numero, empresa, mes));
    else
        m_stamps.insert(monthKey(numero, empresa, mes), stamp);
}

QString validate(const Request &r)
{
    const QString mes = r.mes.trimmed();
    if (mes.isEmpty() || mes == QLatin1String("/"))
        return QStringLiteral("Mês/Ano requerido");
    if (r.empresa.isEmpty())
        return QStringLiteral("Empresa requerida");
    bool ok = false;
    const int month = r.mes.left(2).toInt(&ok);
    if (!ok)
        return QStringLiteral("Mês inválido!");
    // The month is the sheet's key in the payroll: "03/20" would be kept as a month of its own.
    // Numbers past 12 stand for the sheets that are no calendar month.
    if (const QString why = monthYearRefusal(mes, 99); !why.isEmpty())
        return QStringLiteral("Mês/Ano: ") + why;
    if (month <= 12 && (!r.de.isValid() || !r.ate.isValid()))
        return QStringLiteral("Período base requerido");
    if (month <= 12 && r.ate < r.de)
        return endBeforeStartText(QStringLiteral("Período base (início)"), r.de, QStringLiteral("Período base (fim)"), r.ate);
    if (r.unidade.isEmpty())
        return QStringLiteral("Lotação requerida");
    return {};
}

Outcome generate(const Request &request, Sheet &sheet, const std::function<void(int, int)> &progress)
{
    Outcome out;
    sheet.rows.clear();
    sheet.totals.clear();
    sheet.clearReadStamps();
    sheet.setGenerationUnread(QString());
    auto keep = [&out](const DbError &e) {
        if (out.error.ok() && !e.ok())
            out.error = e;
    };
    if (DbError e = readSettings(&sheet.settings); !e.ok())
        keep(e);

    QString cnpj;
    {
        QVariant v;
        keep(Statement::scalar(QStringLiteral("SELECT CNPJEmpresa FROM empresas WHERE NomeEmpresa = :vempresa"),
                               {{QStringLiteral("vempresa"), request.empresa}}, &v));
        cnpj = v.toString();
    }

    QVector<Employee> employees;
    {
        Statement q(QStringLiteral("SELECT %1 FROM registro WHERE Empresa = :vempresa ORDER BY numero")
                        .arg(EmployeeColumns));
        q.bind(QStringLiteral("vempresa"), request.empresa);
        if (DbError e = q.exec(); !e.ok()) {
            keep(e);
            sheet.setGenerationUnread(reasonOf(e));
            return out;
        }
        while (q.next())
            employees.append(readEmployee(q));
    }

    // What each stored row was when read, to know at the save whether someone changed it since.
    QHash<QString, QString> stamps;
    keep(readStamps(request.empresa, request.mes, &stamps));
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        sheet.setReadStamp(it.key(), request.empresa, request.mes, it.value());

    QHash<QString, Row> stored;
    if (!request.recriar) {
        const QStringList names = loadedColumnNames();
        Statement q(QStringLiteral("SELECT %1 FROM folha WHERE Empresa = :vempresa AND Mes = :vmes").arg(names.join(QLatin1String(", "))));
        q.bind(QStringLiteral("vempresa"), request.empresa).bind(QStringLiteral("vmes"), request.mes);
        DbError e = q.exec();
        keep(e);
        while (e.ok() && q.next()) {
            Row r;
            for (int c = 0; c < names.size(); ++c)
                r[columnByName(names[c])] = q.value(c);
            stored.insert(r.text(Col::Matricula), r);
        }
    }

    QHash<QString, double> advances;
    QHash<QString, int> absences, delays;
    keep(readAdvances(request.empresa, request, QString(), &advances));
    keep(readAbsences(request.empresa, request, QString(), &absences));
    keep(readDelays(request.empresa, request, &delays));
    // Rows built without part of their month cannot replace the stored ones.
    if (!out.error.ok())
        sheet.setGenerationUnread(reasonOf(out.error));

    const int month = monthNumber(request.mes);
    const bool allUnits = request.unidade.left(5) == QLatin1String("Todas");
    const QString tipo = request.tipo.left(5) == QLatin1String("Todos") ? QString() : tipoOfBox(request.tipo);

    QVector<double> fares;
    QVector<bool> withVoucher; // way b: the voucher discount goes into the row
    // A row holds every column of the sheet: room for all of them at once, not copied as the sheet grows.
    sheet.rows.reserve(employees.size());
    fares.reserve(employees.size());
    withVoucher.reserve(employees.size());
    for (int i = 0; i < employees.size(); ++i) {
        const Employee &e = employees[i];
        if (progress)
            progress(i + 1, int(employees.size()));
        if (!allUnits && e.lotacao != request.unidade)
            continue;
        if (month <= 12) {
            if ((e.saida.isValid() && e.saida < request.de) || (e.admissao.isValid() && e.admissao > request.ate))
                continue;
        } else if (e.saida.isValid()) {
            continue;
        }
        if (!tipo.isEmpty() && e.tipo != tipo)
            continue;

        Row row;
        const auto found = stored.constFind(e.numero);
        if (found != stored.cend()) {
            row = *found;
        } else {
            setIdentity(row, e, request.mes);
            const int hours = e.cargaMes.isNull() ? request.defaultHours : e.cargaMes.toInt();
            setPay(row, e, hours, false);
            row[Col::Adiantado] = advances.value(e.numero, 0);
            row[Col::PlanoSaude] = e.planoSaude;
            row[Col::Refeicao] = e.descontoRef;
            row[Col::Faltas] = absences.value(e.numero, 0);
            row[Col::Atraso] = clockText(delays.value(e.numero, 0));
            if (request.de.isValid())
                row[Col::DataDe] = request.de;
            if (request.ate.isValid())
                row[Col::DataAte] = request.ate;
            if (e.admissao.isValid())
                row[Col::Admissao] = e.admissao;
            if (e.saida.isValid())
                row[Col::DtDesligamento] = e.saida;
            row[Col::salariofamilia] = (Money::Exact(e.filhos) * Money::exact(sheet.settings.valorsf)).toDouble();
        }
        row[Col::TipoHM] = e.tipo;
        row[Col::tipoempregado] = e.tipoEmpregado;
        row[Col::cnpjempresa] = cnpj;
        sheet.rows.append(std::move(row));
        fares.append(e.fares);
        withVoucher.append(found == stored.cend() && !request.recriar);
        // Only painting: a click now would start a second generation inside this one.
        if (progress && i % 64 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    keep(sheet.loadInputs());
    QVector<VoucherWrite> writes;
    for (int i = 0; i < sheet.size(); ++i) {
        const double voucher = voucherDiscount(fares[i], sheet.totals[i].SalarioProporcional.value_or(0));
        if (withVoucher[i]) {
            sheet.rows[i][Col::ValeTransp] = voucher;
            sheet.recompute(i);
        }
        writes.append({sheet.rows[i].text(Col::Matricula), sheet.rows[i].text(Col::Empresa), voucher});
    }
    if (DbError e = writeVoucherDiscounts(writes); !e.ok()) {
        out.voucherError = e;
        out.voucherRefused = int(writes.size());
    }
    return out;
}

Rebuild rebuild(Sheet &sheet, int i, const Request &window, DbError *error)
{
    Row &row = sheet.rows[i];
    // The row's own month: the window's month field may show another one by now, and its period
    // belongs to that month only.
    Request request = window;
    if (!row.text(Col::Mes).isEmpty() && row.text(Col::Mes) != window.mes) {
        request.mes = row.text(Col::Mes);
        request.de = row.date(Col::DataDe);
        request.ate = row.date(Col::DataAte);
    }
    Statement q(QStringLiteral("SELECT %1 FROM registro WHERE numero = :vmatr AND Empresa = :vempresa").arg(EmployeeColumns));
    q.bind(QStringLiteral("vmatr"), row.text(Col::Matricula)).bind(QStringLiteral("vempresa"), row.text(Col::Empresa));
    if (DbError e = q.exec(); !e.ok()) {
        if (error)
            *error = e;
        return Rebuild::NotFound;
    }
    if (!q.next())
        return Rebuild::NotFound;
    const Employee e = readEmployee(q);
    if ((e.saida.isValid() && request.de.isValid() && e.saida < request.de)
        || (e.admissao.isValid() && request.ate.isValid() && e.admissao > request.ate)) {
        sheet.removeAt(i);
        return Rebuild::OutOfPeriod;
    }
    QHash<QString, double> advances;
    QHash<QString, int> absences;
    DbError failed = readAdvances(e.empresa, request, e.numero, &advances);
    if (DbError f = readAbsences(e.empresa, request, e.numero, &absences); failed.ok())
        failed = f;
    row[Col::Adiantado] = advances.value(e.numero, 0);
    row[Col::Faltas] = absences.value(e.numero, 0);
    setIdentity(row, e, request.mes);
    const int hours = e.cargaMes.toInt() > 0 ? e.cargaMes.toInt() : request.defaultHours;
    setPay(row, e, hours, true);
    row[Col::PlanoSaude] = e.planoSaude;
    row[Col::Refeicao] = e.descontoRef;
    row[Col::DataDe] = request.de.isValid() ? QVariant(request.de) : QVariant();
    row[Col::DataAte] = request.ate.isValid() ? QVariant(request.ate) : QVariant();
    if (e.admissao.isValid())
        row[Col::Admissao] = e.admissao;
    if (e.saida.isValid())
        row[Col::DtDesligamento] = e.saida;
    // Rebuilt at the clerk's asking: from what the tables hold now, another clerk's changes included.
    if (DbError f = sheet.refresh(i); failed.ok())
        failed = f;
    const double voucher = voucherDiscount(e.fares, sheet.totals[i].SalarioProporcional.value_or(0));
    row[Col::ValeTransp] = voucher;
    sheet.recompute(i);
    // Rebuilt without its advances or absences, the row cannot replace the stored one.
    if (failed.ok())
        sheet.clearUnread(row);
    else
        sheet.markUnread(row, reasonOf(failed));
    if (DbError f = writeVoucherDiscounts({{e.numero, e.empresa, voucher}}); failed.ok())
        failed = f;
    if (error)
        *error = failed;
    return Rebuild::Done;
}

namespace {

const QStringList &savedColumns()
{
    static const QStringList cols = [] {
        QStringList c;
        for (int i = 0; i < ColumnCount; ++i) {
            const Col col = Col(i);
            if (col == Col::tipoempregado || col == Col::cnpjempresa)
                continue;
            c << (col == Col::TipoHM ? QStringLiteral("tipoHM") : columnName(col));
        }
        c << QStringLiteral("SalarioProporcional") << QStringLiteral("VHextra60") << QStringLiteral("VHextra100")
          << QStringLiteral("DescontoFA") << QStringLiteral("AdicionalN") << QStringLiteral("Descontos")
          << QStringLiteral("Acrescimo") << QStringLiteral("Liquido") << QStringLiteral("DiasTrabalho");
        return c;
    }();
    return cols;
}

QVariantList savedValues(const Row &row, const Totals &t)
{
    QVariantList v;
    for (int i = 0; i < ColumnCount; ++i) {
        const Col col = Col(i);
        if (col == Col::tipoempregado || col == Col::cnpjempresa)
            continue;
        QVariant value = row[col];
        if (columnKind(col) == Kind::Text || columnKind(col) == Kind::Clock)
            value = value.isNull() ? QVariant() : QVariant(value.toString());
        v << value;
    }
    auto opt = [](const auto &o) { return o.has_value() ? QVariant(*o) : QVariant(); };
    v << opt(t.SalarioProporcional) << t.VHextra60 << t.VHextra100 << t.DescontoFA << t.AdicionalN << t.Descontos
      << t.Acrescimo << t.Liquido << opt(t.DiasTrabalho);
    return v;
}

// The sheet's rows for `folha`, in the order of savedColumns(), read by the statement below.
JsonRows savedRows()
{
    QList<JsonRows::Column> cols;
    for (int i = 0; i < savedColumns().size(); ++i)
        cols.append({QStringLiteral("c%1").arg(i), JsonRows::text()});
    return JsonRows(cols);
}

// Inserts or updates the rows bound in :vrows whatever their number.
QString saveStatement(const JsonRows &rows)
{
    const QStringList &cols = savedColumns();
    QStringList updates;
    for (const QString &c : cols) {
        if (c == QLatin1String("Matricula") || c == QLatin1String("Empresa") || c == QLatin1String("Mes"))
            continue;
        // A dismissal date stored before is never cleared by a row that has none.
        if (c == QLatin1String("DtDesligamento"))
            updates << QStringLiteral("DtDesligamento = COALESCE(VALUES(DtDesligamento), DtDesligamento)");
        else
            updates << QStringLiteral("%1 = VALUES(%1)").arg(c);
    }
    return QStringLiteral("INSERT INTO folha (%1) SELECT %2 FROM %3 x ON DUPLICATE KEY UPDATE %4")
        .arg(cols.join(QLatin1String(", ")), rows.values(QStringLiteral("x")), rows.table(QStringLiteral(":vrows")),
             updates.join(QLatin1String(", ")));
}

// Writes the rows [from, to); when the server refuses them, halves them until the refused rows are
// found one by one (reported through `refuse`) and the others are written. A lost connection or a
// lock stops it: neither is a row's fault, and a deadlock has already undone the transaction, so
// rows written after it would stand outside it.
DbError saveRows(Statement &q, const JsonRows &rows, int from, int to, const std::function<void(int, const QString &)> &refuse,
                 QVector<int> *written)
{
    q.bind(QStringLiteral("vrows"), rows.json(from, to));
    DbError e = q.exec();
    if (e.ok()) {
        for (int k = from; k < to; ++k)
            written->append(k);
        return e;
    }
    if (e.kind == DbError::Kind::ConnectionLost || e.kind == DbError::Kind::Locked)
        return e;
    if (to - from == 1) {
        refuse(from, reasonOf(e));
        return {};
    }
    const int middle = from + (to - from) / 2;
    if (DbError half = saveRows(q, rows, from, middle, refuse, written); !half.ok())
        return half;
    return saveRows(q, rows, middle, to, refuse, written);
}

// The server's fingerprint of a stored row: every column a save writes, NULL told from empty.
QString stampExpression()
{
    QStringList parts;
    for (const QString &c : savedColumns())
        parts << QStringLiteral("IFNULL(CAST(%1 AS CHAR), '~')").arg(c);
    return QStringLiteral("MD5(CONCAT_WS('|', %1))").arg(parts.join(QLatin1String(", ")));
}

// The registration numbers that exist in `empresa` now, held against a move or deletion until
// the transaction ends.
DbError readNumbers(const QString &empresa, QSet<QString> *out)
{
    Statement q(QStringLiteral("SELECT numero FROM registro WHERE Empresa = :vempresa LOCK IN SHARE MODE"));
    q.bind(QStringLiteral("vempresa"), empresa);
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        out->insert(q.value(0).toString());
    return {};
}

const QString GoneReason =
    QStringLiteral("o empregado não existe mais com esta matrícula nesta empresa (foi excluído ou mudou de matrícula "
                   "ou de empresa por outro usuário).");
const QString ChangedReason =
    QStringLiteral("a linha deste mês foi gravada por outro usuário depois que esta planilha foi gerada; a linha não "
                   "foi gravada. Gere a tabela de novo para ver o que foi gravado.");

// Holds the turn of every company and month the sheet's rows belong to, in one order for every
// clerk, so that two saves of overlapping sheets never wait for each other in a circle.
DbError takeTurns(const Sheet &sheet, std::vector<std::unique_ptr<RunLock>> *turns)
{
    QMap<QString, std::pair<QString, QString>> groups; // empresa|mes -> (empresa, mes), ordered
    for (const Row &r : sheet.rows)
        groups.insert(r.text(Col::Empresa) + QLatin1Char('|') + r.text(Col::Mes), {r.text(Col::Empresa), r.text(Col::Mes)});
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        auto turn = std::make_unique<RunLock>(RunLock::Action::Save, QStringLiteral("folha|") + it->second,
                                              QStringLiteral("a folha de %1 de %2").arg(it->second, it->first),
                                              QStringList{it->first});
        if (!turn->acquired())
            return turn->error();
        turns->push_back(std::move(turn));
    }
    return {};
}

} // namespace

const QString UnreadMessage =
    QStringLiteral("A planilha foi gerada sem parte dos dados e não pode ser gravada sobre a folha do mês:\n%1\n"
                   "Gere a tabela de novo quando os dados puderem ser lidos.");

DbError readStamps(const QString &empresa, const QString &mes, QHash<QString, QString> *out, bool lock)
{
    Statement q(QStringLiteral("SELECT Matricula, %1 FROM folha WHERE Empresa = :vempresa AND Mes = :vmes%2")
                    .arg(stampExpression(), lock ? QStringLiteral(" FOR UPDATE") : QString()));
    q.bind(QStringLiteral("vempresa"), empresa).bind(QStringLiteral("vmes"), mes);
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        out->insert(q.value(0).toString(), q.value(1).toString());
    return {};
}

// Nothing of the sheet changes before the commit: a save that met another clerk's rows runs again
// whole once they are free.
static DbError saveOnce(Sheet &sheet, QStringList *refused);

DbError save(Sheet &sheet, QStringList *refused)
{
    const QStringList before = refused ? *refused : QStringList();
    return RowWait::again(mainConnection(), [&] {
        if (refused)
            *refused = before;
        return saveOnce(sheet, refused);
    });
}

DbError saveOnce(Sheet &sheet, QStringList *refused)
{
    if (const QString why = sheet.unreadReason(); !why.isEmpty())
        return DbError::make(DbError::Kind::NotEditable, UnreadMessage.arg(why));
    // A month's rows that nobody stored yet have nothing to lock: two clerks saving it at once
    // would both read it empty and the later write would replace the other's rows unseen. So the
    // saves of a company's month take turns, and the second reads what the first committed.
    std::vector<std::unique_ptr<RunLock>> turns;
    if (DbError e = takeTurns(sheet, &turns); !e.ok())
        return e;
    Transaction t;
    if (!t.isActive())
        return t.error();

    // What the register and the month hold now, locked until the commit.
    QHash<QString, QSet<QString>> numbers;               // empresa -> numero
    QHash<QString, QHash<QString, QString>> stamps;      // empresa|mes -> numero -> stamp
    for (const Row &r : sheet.rows) {
        const QString empresa = r.text(Col::Empresa), mes = r.text(Col::Mes);
        if (!numbers.contains(empresa)) {
            if (DbError e = readNumbers(empresa, &numbers[empresa]); !e.ok())
                return e;
        }
        const QString group = empresa + QLatin1Char('|') + mes;
        if (!stamps.contains(group)) {
            if (DbError e = readStamps(empresa, mes, &stamps[group], true); !e.ok())
                return e;
        }
    }
    auto refuse = [refused](const Row &r, const QString &why) {
        if (refused)
            *refused << QStringLiteral("%1 (%2): %3").arg(r.text(Col::Nome), r.text(Col::Matricula), why);
    };
    QVector<int> writable;
    for (int i = 0; i < sheet.size(); ++i) {
        const Row &r = sheet.rows[i];
        const QString empresa = r.text(Col::Empresa);
        if (!numbers.value(empresa).contains(r.text(Col::Matricula))) {
            refuse(r, GoneReason);
            continue;
        }
        const QString now = stamps.value(empresa + QLatin1Char('|') + r.text(Col::Mes)).value(r.text(Col::Matricula));
        if (now != sheet.readStamp(r)) {
            refuse(r, ChangedReason);
            continue;
        }
        writable << i;
    }

    // Every row in one statement, or in as few as the server's packet takes.
    JsonRows rows = savedRows();
    for (int i : writable)
        rows.add(savedValues(sheet.rows[i], sheet.totals[i]));
    QVector<int> written;
    if (!rows.isEmpty()) {
        Statement q(saveStatement(rows));
        QList<std::pair<int, int>> parts;
        if (DbError e = rows.partsFor(q, &parts); !e.ok())
            return e;
        QVector<int> stored;
        auto refuseRow = [&](int k, const QString &why) { refuse(sheet.rows[writable[k]], why); };
        for (const auto &[from, to] : parts)
            if (DbError e = saveRows(q, rows, from, to, refuseRow, &stored); !e.ok())
                return e;
        for (int k : stored)
            written << writable[k];
    }

    // What this save stored is what the sheet has read from now on.
    QHash<QString, QHash<QString, QString>> after;
    for (int i : written) {
        const Row &r = sheet.rows[i];
        const QString group = r.text(Col::Empresa) + QLatin1Char('|') + r.text(Col::Mes);
        if (!after.contains(group)) {
            if (DbError e = readStamps(r.text(Col::Empresa), r.text(Col::Mes), &after[group]); !e.ok())
                return e;
        }
    }
    if (DbError e = t.commit(); !e.ok())
        return e;
    for (int i : written) {
        const Row &r = sheet.rows[i];
        const QString group = r.text(Col::Empresa) + QLatin1Char('|') + r.text(Col::Mes);
        sheet.setReadStamp(r.text(Col::Matricula), r.text(Col::Empresa), r.text(Col::Mes),
                           after.value(group).value(r.text(Col::Matricula)));
    }
    return {};
}

QString employeeGoneReason()
{
    return GoneReason;
}

DbError employeeExists(const QString &numero, const QString &empresa, bool *exists)
{
    QVariant n;
    const DbError e = Statement::scalar(QStringLiteral("SELECT COUNT(*) FROM registro WHERE numero = :vmatr AND Empresa = :vempresa"),
                                        {{QStringLiteral("vmatr"), numero}, {QStringLiteral("vempresa"), empresa}}, &n);
    *exists = e.ok() && n.toInt() > 0;
    return e;
}

DbError deleteStored(const Row &row)
{
    return Statement::run(QStringLiteral("DELETE FROM folha WHERE Matricula = :vmatr AND Empresa = :vempresa AND Mes = :vmes"),
                          {{QStringLiteral("vmatr"), row.text(Col::Matricula)},
                           {QStringLiteral("vempresa"), row.text(Col::Empresa)},
                           {QStringLiteral("vmes"), row.text(Col::Mes)}});
}

DbError writeVoucherDiscounts(const QVector<VoucherWrite> &writes)
{
    if (writes.isEmpty())
        return {};
    // Every employee's value in one statement whatever the headcount: the keys and values travel
    // as one JSON text the server reads as a table. Its columns are converted to the register's
    // own character set, latin1, where a key of the connection's utf8mb4 cannot be compared with
    // a latin1 column once it holds a letter beyond ASCII ("Padaria Pão Dourado Ltda"). Wider than
    // the register's columns, so that no key is cut short into another employee's.
    QJsonArray rows;
    for (const VoucherWrite &w : writes)
        rows.append(QJsonArray{w.numero, w.empresa, w.value});
    Statement q(QStringLiteral(
        "UPDATE registro r JOIN JSON_TABLE(:vrows, '$[*]' COLUMNS ("
        "n VARCHAR(255) CHARACTER SET latin1 PATH '$[0]', e VARCHAR(255) CHARACTER SET latin1 PATH '$[1]', "
        "v DOUBLE PATH '$[2]')) x ON r.numero = x.n AND r.Empresa = x.e SET r.DescontoVT = x.v"));
    q.bind(QStringLiteral("vrows"), QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    return q.exec();
}

} // namespace Payroll
