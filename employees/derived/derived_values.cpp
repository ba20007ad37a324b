#include "employees/derived/derived_values.h"

#include "core/data/data_module.h"
#include "core/data/table_rules.h"
#include "core/database/connection.h"
#include "core/helpers/amount_in_words.h"
#include "employees/rules/experience.h"
#include "employees/rules/record_rules.h"
#include "employees/rules/weekly_time.h"
#include "platform/base/clock.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

#include <QHash>
#include <QStringList>

namespace DerivedValues {

namespace {

const char *const TimeColumns[4] = {"HD", "ID", "IA", "HA"};

QString inList(const QString &prefix, int count)
{
    QStringList p;
    for (int i = 0; i < count; ++i)
        p << QStringLiteral(":%1%2").arg(prefix).arg(i);
    return p.join(QLatin1Char(','));
}

void bindList(Statement &q, const QString &prefix, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bind(QStringLiteral("%1%2").arg(prefix).arg(i), values[i]);
}

QString key(const QString &a, const QString &b)
{
    return a + QChar(0x1f) + b;
}

// The calculations that need only the row itself.
void perRow(CalcRow &row)
{
    // Transport fares of a working day (an empty fare counts 0).
    const double ida = row.number(QStringLiteral("vale1")) + row.number(QStringLiteral("vale2"))
        + row.number(QStringLiteral("vale3"));
    const double volta = row.number(QStringLiteral("vale4")) + row.number(QStringLiteral("vale5"))
        + row.number(QStringLiteral("vale6"));
    row.setValue(QStringLiteral("Valeresidehpee"), ida);
    row.setValue(QStringLiteral("Valehpeereside"), volta);
    row.setValue(QStringLiteral("TotalTransp"), ida + volta);

    WeekTimes times;
    for (int n = 1; n <= 7; ++n)
        for (int i = 0; i < 4; ++i)
            times.day[n][i] = row.string(QLatin1String(TimeColumns[i]) + QString::number(n));
    const WeekMinutes w = tempoSemanal(times);
    for (int n = 1; n <= 7; ++n)
        row.setValue(QStringLiteral("Tempo%1").arg(n), w.tempo[n]);
    row.setValue(QStringLiteral("HorasTrabalho"), w.horas);
    row.setValue(QStringLiteral("MinutosTrabalho"), w.minutos);

    const QDate nascimento = row.date(QStringLiteral("dtnascimento"));
    if (nascimento.isValid())
        row.setValue(QStringLiteral("Idade"), ObterIdade(nascimento, Clock::today()));

    row.setValue(QStringLiteral("DescreSalExtenso"),
                 descreSalExtenso(row.string(QStringLiteral("Moeda")), row.number(QStringLiteral("salario")),
                                  row.string(QStringLiteral("SalarioExtenso"))));
}

// The salary of the job named exactly `cargo` (false when there is none or the read failed) and
// every currency's names in the table's order, in one statement: every post of an employee asks
// for both, and each statement is a round trip of its own to a distant server.
const char *const SalarioEMoedasSql = "SELECT 'f', Funcao, salario, NULL, NULL FROM funcao WHERE Funcao = :f "
                                      "UNION ALL SELECT 'm', Sigla, NULL, Moeda, Moedas FROM moeda ORDER BY 1, 2";

bool salarioEMoedas(const QString &cargo, double *salario, QList<CurrencyNames> *moedas)
{
    Statement q{QLatin1String(SalarioEMoedasSql)};
    q.bind(QStringLiteral("f"), cargo);
    if (!q.exec().ok())
        return false;
    bool found = false;
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("m"))
            moedas->append({q.value(1).toString(), q.value(3).toString(), q.value(4).toString()});
        else if (!found && q.value(1).toString() == cargo) { // the name must match exactly
            *salario = q.value(2).toDouble();
            found = true;
        }
    }
    return found;
}

// The bank's address and the exam dates of a page of employees, in one statement: each read
// is a round trip of its own to a distant server, and the record reads both at every move and
// at every change of a field. The rows of each part are told apart by their first column; the
// exam's date comes through the address's column as text.
void batch(Dataset &, CalcBatch &b)
{
    if (b.size() == 0)
        return;
    const QVariantList bancos = b.distinctValues(QStringLiteral("Banco"));
    const QVariantList numeros = b.distinctValues(QStringLiteral("numero"));
    QStringList parts;
    if (!bancos.isEmpty())
        parts << QStringLiteral("SELECT 'b', Banco, Agencia, Endereco, NULL FROM bancos WHERE Banco IN (%1)")
                     .arg(inList(QStringLiteral("b"), int(bancos.size())));
    // The last exam is the one with the latest date; the next one is the latest due date of an
    // exam not yet taken.
    if (!numeros.isEmpty())
        parts << QStringLiteral("SELECT 'a', Matricula, Empresa, MAX(data), MAX(CASE WHEN data IS NULL THEN vencto END) "
                                "FROM aso WHERE Matricula IN (%1) GROUP BY Matricula, Empresa")
                     .arg(inList(QStringLiteral("m"), int(numeros.size())));
    if (parts.isEmpty())
        return;
    Statement q(parts.join(QLatin1String(" UNION ALL ")));
    bindList(q, QStringLiteral("b"), bancos);
    bindList(q, QStringLiteral("m"), numeros);
    QHash<QString, QString> enderecos;
    QHash<QString, QPair<QDate, QDate>> exames;
    if (q.exec().ok()) {
        while (q.next()) {
            const QString k = key(q.value(1).toString(), q.value(2).toString());
            if (q.value(0).toString() == QLatin1String("b"))
                enderecos.insert(k, q.value(3).toString());
            else
                exames.insert(k, {QDate::fromString(q.value(3).toString(), Qt::ISODate), q.value(4).toDate()});
        }
    }
    for (int i = 0; i < b.size(); ++i) {
        CalcRow &r = b.row(i);
        const auto banco = enderecos.constFind(key(r.string(QStringLiteral("Banco")), r.string(QStringLiteral("Agencia"))));
        if (banco != enderecos.constEnd())
            r.setValue(QStringLiteral("EndereBanco"), *banco);
        const auto it = exames.constFind(key(r.string(QStringLiteral("numero")), r.string(QStringLiteral("Empresa"))));
        if (it == exames.constEnd())
            continue;
        if (it->first.isValid())
            r.setValue(QStringLiteral("DtUltExameMedico"), it->first);
        if (it->second.isValid())
            r.setValue(QStringLiteral("DtProxExame"), it->second);
    }
}

// Exam validity for a page of exam rows: the functions and companies read once.
void validadeBatch(Dataset &, CalcBatch &b)
{
    if (b.size() == 0)
        return;
    const QVariantList cargos = b.distinctValues(QStringLiteral("Cargo"));
    const QVariantList empresas = b.distinctValues(QStringLiteral("Empresa"));
    QHash<QString, QVariant> prazoFuncao;  // registered functions (value may be null)
    QHash<QString, QVariant> prazoEmpresa;
    if (!cargos.isEmpty()) {
        Statement q(QStringLiteral("SELECT Funcao, PrazoASO FROM funcao WHERE Funcao IN (%1)")
                      .arg(inList(QStringLiteral("c"), int(cargos.size()))));
        bindList(q, QStringLiteral("c"), cargos);
        if (q.exec().ok())
            while (q.next())
                prazoFuncao.insert(q.value(0).toString(), q.value(1));
    }
    if (!empresas.isEmpty()) {
        Statement q(QStringLiteral("SELECT NomeEmpresa, PrazoASO FROM empresas WHERE NomeEmpresa IN (%1)")
                      .arg(inList(QStringLiteral("e"), int(empresas.size()))));
        bindList(q, QStringLiteral("e"), empresas);
        if (q.exec().ok())
            while (q.next())
                prazoEmpresa.insert(q.value(0).toString(), q.value(1));
    }
    for (int i = 0; i < b.size(); ++i) {
        CalcRow &r = b.row(i);
        const QDate data = r.date(QStringLiteral("data"));
        if (!data.isValid())
            continue;
        const auto f = prazoFuncao.constFind(r.string(QStringLiteral("Cargo")));
        if (f == prazoFuncao.constEnd())
            continue;
        QVariant prazo = *f;
        if (prazo.isNull())
            prazo = prazoEmpresa.value(r.string(QStringLiteral("Empresa")));
        if (!prazo.isNull())
            r.setValue(QStringLiteral("ValidadeDlg"), data.addDays(prazo.toInt()));
    }
}

bool g_inExperience = false;

} // namespace

QString salarioPorExtenso(double salario, const QString &moeda)
{
    if (!(salario > 0))
        return {};
    SqlCurrencyRepository moedas(Connection::main());
    return extenso(salario, moeda, moedas);
}

bool salarioDaFuncao(const QString &cargo, double *salario)
{
    Statement q(QStringLiteral("SELECT Funcao, salario FROM funcao WHERE Funcao = :f"));
    q.bind(QStringLiteral("f"), cargo);
    if (!q.exec().ok())
        return false;
    while (q.next()) {
        if (q.value(0).toString() == cargo) { // the name must match exactly
            *salario = q.value(1).toDouble();
            return true;
        }
    }
    return false;
}

QDate validadeExame(const QDate &data, const QString &cargo, const QString &empresa)
{
    if (!data.isValid())
        return {};
    Statement q(QStringLiteral("SELECT f.Funcao, f.PrazoASO, (SELECT e.PrazoASO FROM empresas e WHERE e.NomeEmpresa = :e LIMIT 1) "
                             "FROM funcao f WHERE f.Funcao = :f"));
    q.bind(QStringLiteral("e"), empresa);
    q.bind(QStringLiteral("f"), cargo);
    if (!q.exec().ok())
        return {};
    while (q.next()) {
        if (q.value(0).toString() != cargo)
            continue;
        QVariant prazo = q.value(1).isNull() ? q.value(2) : q.value(1);
        return prazo.isNull() ? QDate() : data.addDays(prazo.toInt());
    }
    return {};
}

void VerProrroga(Dataset &registro)
{
    if (!registro.isEditing())
        return;
    ContractInput in;
    in.admissao = registro.fieldByName(QStringLiteral("admissao")).asDate();
    in.ConsideraExp = registro.fieldByName(QStringLiteral("ConsideraExp")).asString();
    in.PrazoContrato = registro.fieldByName(QStringLiteral("PrazoContrato")).asInteger();
    in.PrazoContrato2 = registro.fieldByName(QStringLiteral("PrazoContrato2")).asInteger();
    in.DataDe = registro.fieldByName(QStringLiteral("DataDe")).asDate();
    in.DataAte = registro.fieldByName(QStringLiteral("DataAte")).asDate();
    // The last extension of the contract, in the table's order.
    Statement q(QStringLiteral("SELECT DataDe, DataAte FROM prorroga WHERE Numero = :n AND Empresa = :e ORDER BY id DESC LIMIT 1"));
    q.bind(QStringLiteral("n"), registro.value(QStringLiteral("numero")));
    q.bind(QStringLiteral("e"), registro.value(QStringLiteral("Empresa")));
    if (q.exec().ok() && q.next()) {
        in.extensionDe = q.value(0).toDate();
        in.extensionAte = q.value(1).toDate();
    }
    const ContractDates out = VerProrroga(in);
    const auto set = [&registro](const char *field, const QDate &now, const QDate &was) {
        if (now != was)
            registro.setValue(QLatin1String(field), now.isValid() ? QVariant(now) : QVariant());
    };
    set("admissao", out.admissao, in.admissao);
    set("DataDe", out.DataDe, in.DataDe);
    set("DataAte", out.DataAte, in.DataAte);
}

void VerExperiencia(Dataset &registro)
{
    // Setting the admission below fires its own change handler: one pass does the whole work.
    if (g_inExperience)
        return;
    g_inExperience = true;
    VerProrroga(registro);
    const double salario = registro.fieldByName(QStringLiteral("salario")).asFloat();
    if (salario >= 0 && registro.isEditing()) {
        const QString words = salarioPorExtenso(salario, registro.fieldByName(QStringLiteral("Moeda")).asString());
        if (registro.fieldByName(QStringLiteral("SalarioExtenso")).asString() != words)
            registro.setValue(QStringLiteral("SalarioExtenso"), words.isEmpty() ? QVariant() : QVariant(words));
    }
    g_inExperience = false;
}

void VerEstabilidade(Dataset &registro)
{
    if (!registro.isOpen() || registro.isEmpty())
        return;
    const QString numero = registro.fieldByName(QStringLiteral("numero")).asString();
    const QString empresa = registro.fieldByName(QStringLiteral("Empresa")).asString();

    // Only the latest date matters: the update moves a date only when it is later. The exams and
    // the union contributions are read in one statement: the contributions' one row of maxima and
    // the employee's stored dates, beside each exam with its function's and company's exam terms
    // (no exam: one row of NULLs).
    QDate validade;
    QDate sindDe, sindAte, estavelDe, estavelAte;
    {
        Statement q(QStringLiteral("SELECT s.de, s.ate, a.data, a.Cargo, f.Funcao, f.PrazoASO, e.PrazoASO, s.estavelDe, s.estavelAte "
                                   "FROM (SELECT MAX(EstabilidadeDe) AS de, MAX(EstabilidadeAte) AS ate, "
                                   "(SELECT MIN(EstavelDE) FROM registro WHERE Empresa = :e AND numero = :n) AS estavelDe, "
                                   "(SELECT MIN(EstavelATE) FROM registro WHERE Empresa = :e AND numero = :n) AS estavelAte "
                                   "FROM contribsindicais WHERE Matricula = :n AND Empresa = :e) s "
                                   "LEFT JOIN aso a ON a.Matricula = :n AND a.Empresa = :e AND a.data IS NOT NULL "
                                   "LEFT JOIN funcao f ON f.Funcao = a.Cargo "
                                   "LEFT JOIN empresas e ON e.NomeEmpresa = a.Empresa"));
        q.bind(QStringLiteral("n"), numero);
        q.bind(QStringLiteral("e"), empresa);
        if (q.exec().ok())
            while (q.next()) {
                sindDe = q.value(0).toDate();
                sindAte = q.value(1).toDate();
                estavelDe = q.value(7).toDate();
                estavelAte = q.value(8).toDate();
                // No exam, or its function is not registered under exactly that name.
                if (q.value(2).isNull() || q.value(4).isNull() || q.value(4).toString() != q.value(3).toString())
                    continue;
                const QVariant prazo = q.value(5).isNull() ? q.value(6) : q.value(5);
                if (prazo.isNull())
                    continue;
                const QDate v = q.value(2).toDate().addDays(prazo.toInt());
                if (!validade.isValid() || v > validade)
                    validade = v;
            }
    }
    QDate ate = validade;
    if (sindAte.isValid() && (!ate.isValid() || sindAte > ate))
        ate = sindAte;
    // A date moves only when it is set and earlier: when neither is, the update is not sent.
    const auto rises = [](const QDate &stored, const QDate &later) {
        return stored.isValid() && later.isValid() && stored < later;
    };
    bool changed = false;
    if (rises(estavelDe, sindDe) || rises(estavelAte, ate)) {
        // Both dates in one statement; a date without a value (NULL) moves nothing. Its count of
        // rows is not waited for (the dates read above say it moves one): inside an action's held
        // writes it then travels with the row's re-read rather than in a round trip of its own.
        changed = Statement::run(QStringLiteral("UPDATE registro SET EstavelDE = IF(EstavelDE < :de, :de, EstavelDE), "
                                                "EstavelATE = IF(EstavelATE < :ate, :ate, EstavelATE) "
                                                "WHERE Empresa = :e AND numero = :n AND (EstavelDE < :de OR EstavelATE < :ate)"),
                                 {{QStringLiteral("de"), sindDe.isValid() ? QVariant(sindDe) : QVariant()},
                                  {QStringLiteral("ate"), ate.isValid() ? QVariant(ate) : QVariant()},
                                  {QStringLiteral("e"), empresa},
                                  {QStringLiteral("n"), numero}})
                      .ok();
    }
    if (changed && !registro.isEditing())
        (void)registro.refreshRecord(); // the dates are stored; a failed re-read leaves the ones shown until the next
    emit Signals::instance().deficienciaHabilitada(registro.fieldByName(QStringLiteral("PossuiDefi")).asString()
                                                   == QLatin1String("S"));
}

Signals &Signals::instance()
{
    static Signals s;
    return s;
}

void registra()
{
    const auto table = [](const char *name) -> TableRules & { return TableRegistry::table(QLatin1String(name)); };
    TableRules &registro = table("TblRegistro");
    registro.calcFields.add(QStringLiteral("TDM.TblRegistroCalcFields"), perRow);
    registro.calcBatch.add(QStringLiteral("TDM.TblRegistroCalcFields"), batch);
    table("TblASO").calcBatch.add(QStringLiteral("TDM.TblASOCalcFields"), validadeBatch);
    table("qAso").calcBatch.add(QStringLiteral("TDM.qAsoCalcFields"), validadeBatch);
    table("qASO2").calcBatch.add(QStringLiteral("TDM.qASO2CalcFields"), validadeBatch);

    // The job's salary and the currencies, by the job already in the row: asked ahead, they travel
    // with what an action that posts the row inside held writes (a move to another company) sends
    // first, rather than costing the post a round trip of their own.
    registro.readAhead.add(QStringLiteral("TDM.TblRegistroBeforePost"), [](Dataset &d) {
        Statement::readAhead(QLatin1String(SalarioEMoedasSql), {{QStringLiteral("f"), d.fieldByName(QStringLiteral("cargo")).asString()}},
                             {QStringLiteral("funcao"), QStringLiteral("moeda")}, d.connectionName());
    });
    registro.beforePost.add(QStringLiteral("TDM.TblRegistroBeforePost"), [](Dataset &d) -> QString {
        double salario = 0;
        QList<CurrencyNames> moedas;
        if (!salarioEMoedas(d.fieldByName(QStringLiteral("cargo")).asString(), &salario, &moedas))
            return {};
        d.setValue(QStringLiteral("salario"), salario);
        const QString words = salario > 0 ? extenso(salario, d.fieldByName(QStringLiteral("Moeda")).asString(), moedas)
                                          : QString();
        d.setValue(QStringLiteral("SalarioExtenso"), words.isEmpty() ? QVariant() : QVariant(words));
        return {};
    });
    // Each on the dataset whose field changed: the data module's or a window's own.
    const auto experiencia = [](Field f) { VerExperiencia(*f.dataset()); };
    registro.onChange(QStringLiteral("admissao")).add(QStringLiteral("TDM.TblRegistroadmissaoChange"), experiencia);
    registro.onChange(QStringLiteral("PrazoContrato")).add(QStringLiteral("TDM.TblRegistroPrazoContratoChange"), experiencia);
    registro.onChange(QStringLiteral("PrazoContrato2")).add(QStringLiteral("TDM.TblRegistroPrazoContrato2Change"), experiencia);
    registro.onChange(QStringLiteral("ConsideraExp")).add(QStringLiteral("TDM.TblRegistroConsideraExpChange"), experiencia);
    registro.onChange(QStringLiteral("PossuiDefi")).add(QStringLiteral("TDM.TblRegistroPossuiDefiChange"), [](Field f) {
        emit Signals::instance().deficienciaHabilitada(f.asString() == QLatin1String("S"));
    });
    // After the audit row and the re-read: the job-stability dates. A post is applied at once, so
    // this is also where the update-record check runs (`TDM.TblRegistroUpdateRecord`).
    registro.afterPost.add(QStringLiteral("TDM.TblRegistroAfterPost"), [](Dataset &d) { VerEstabilidade(d); });
}

} // namespace DerivedValues
