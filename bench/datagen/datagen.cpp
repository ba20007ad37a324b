/*
 * Fills an attendance database with invented but consistent personnel data for benchmarks. The
 * calls run in order: createDatabase() opens the named connection on a database with its schema
 * and no employees, then generate() takes that connection, clamps the options and runs one
 * Generator inside one transaction. The reference tables go first, because the employee pass draws
 * companies, units and functions from the lists they leave in memory. Random values come from one
 * generator seeded by the options, so the order of the draws is part of the result. Failures
 * travel back as false with a text in `error`, which must point to a string.
 */
#include "bench/datagen/datagen.h"

#include "bench/datagen/multi_row_insert.h"
#include "core/schema/schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace Datagen {

namespace {

// Children are named from consecutive entries of this list, so neighbours, and the last and first
// entries, must differ.
const char *const FirstNames[] = {"João", "José", "Maria", "Ana", "Conceição", "Antônio", "Francisco", "Luís",
                                  "Márcia", "Sebastião", "Cláudia", "Fábio", "Patrícia", "Rogério", "Lúcia",
                                  "Paulo", "Sérgio", "Tânia", "Vitória", "Mário", "Joana", "Raimundo", "Inês",
                                  "Célia"};
// Each entry is a single word: the surname given to children is whatever follows the last space of
// the employee's name, and a compound entry would be cut.
const char *const LastNames[] = {"Silva", "Santos", "Oliveira", "Souza", "Araújo", "Gonçalves", "Conceição",
                                 "Magalhães", "Simões", "Brandão", "Assunção", "Damião", "Pereira", "Ribeiro",
                                 "Lima", "Fernandes", "Gonzaga", "Nóbrega", "Falcão", "Guimarães"};
// Taken in order, not at random: the first `functions` entries become rows of `funcao`, and
// numbered names follow once the list runs out.
const char *const Functions[] = {"Auxiliar Administrativo", "Motorista", "Porteiro", "Vigilante", "Servente",
                                 "Técnico de Segurança", "Eletricista", "Mecânico", "Almoxarife", "Recepcionista",
                                 "Analista de Pessoal", "Encarregado de Obra", "Pedreiro", "Carpinteiro",
                                 "Operador de Máquinas", "Soldador", "Cozinheira", "Copeira", "Contador",
                                 "Gerente Administrativo", "Auxiliar de Serviços Gerais", "Pintor", "Armador",
                                 "Motorista de Caminhão", "Técnico em Edificações"};
const char *const Districts[] = {"Centro", "Tijuca", "Méier", "Madureira", "Campo Grande", "Bangu", "Penha",
                                 "Botafogo", "Icaraí", "São Cristóvão"};
const char *const Cities[] = {"RIO DE JANEIRO", "NITEROI", "SAO GONCALO", "DUQUE DE CAXIAS", "NOVA IGUACU"};

// Takes the array by reference so its length is known at compile time; a plain pointer would not
// compile here.
template <typename T, size_t N> constexpr int count(const T (&)[N]) { return int(N); }

// Holds the state of one run. The report is borrowed, must not be null and has to outlive the run;
// the three lists are filled by referenceTables() and only read by employees().
class Generator {
public:
    Generator(QSqlDatabase db, const Options &o, Report *r)
        : m_db(db), m_o(o), m_report(r), m_random(o.seed) {}

    bool run(QString *error);

private:
    // Gives 0 to n - 1, so n must be at least 1 where the result indexes a list. Each call
    // advances the shared sequence: adding, removing or moving one changes the random values drawn
    // after it for the same seed.
    int pick(int n) { return int(m_random.bounded(n)); }
    template <typename T, size_t N> QString pickText(const T (&list)[N]) { return QString::fromUtf8(list[pick(int(N))]); }
    QString hhmm(int minutes) const
    {
        // Pads both parts to two digits: 485 minutes gives 485 / 60 = 8 and 485 % 60 = 5, written
        // "08:05". Expects minutes within one day, from 0 to 1439.
        return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    QString cpf(qint64 base);
    bool write(MultiRowInsert &insert, const QVariantList &row, QString *error)
    {
        // Turns a refused row into the false-plus-text form the callers chain on; `error` is left
        // untouched on success.
        if (insert.add(row))
            return true;
        *error = insert.error();
        return false;
    }
    bool done(MultiRowInsert &insert, const QString &table, QString *error)
    {
        // The count is read only after finish() succeeded, so a table whose last rows failed adds
        // nothing to the report.
        if (!insert.finish()) {
            *error = insert.error();
            return false;
        }
        // Adds to what the report already holds, so a report passed to two runs ends with the sum
        // of both.
        m_report->rows[table] += insert.rowsWritten();
        return true;
    }
    bool referenceTables(QString *error);
    bool employees(QString *error);

    QSqlDatabase m_db;
    Options m_o;
    Report *m_report;
    QRandomGenerator m_random;
    QStringList m_companies;
    QStringList m_units;
    // What an employee copies from the function drawn for them, so that cargo, CBO and salary in
    // `registro` agree with the row in `funcao`.
    struct Function {
        QString name;
        QString cbo;
        double salary;
    };
    QList<Function> m_functions;
};

// Builds a formatted CPF with valid check digits from the last nine digits of `base`, which must
// not be negative.
QString Generator::cpf(qint64 base)
{
    QString digits = QStringLiteral("%1").arg(base % 1000000000, 9, 10, QLatin1Char('0'));
    // The second round includes the digit appended by the first, so its weights start at 11
    // instead of 10. For 100000000 the first sum is 1 * 10 = 10, rest 10, digit 1; the second is 1
    // * 11 + 1 * 2 = 13, rest 2, digit 9, giving 100.000.000-19.
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        for (int i = 0; i < digits.size(); ++i)
            sum += digits.at(i).digitValue() * (digits.size() + 1 - i);
        const int rest = sum % 11;
        // A rest of 0 or 1 would give 11 or 10, which is not a single digit, so both become 0.
        digits += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6, 3)
           + QLatin1Char('-') + digits.right(2);
}

// Writes the tables employees refer to and remembers the names used. Must run once before
// employees(), which indexes the three lists without checking that they are filled.
bool Generator::referenceTables(QString *error)
{
    MultiRowInsert empresas(m_db, QStringLiteral("empresas"),
                        {"NomeEmpresa", "CNPJEmpresa", "EnderecoEmpresa", "BairroEmpresa", "CidadeEmpresa",
                         "EstadoEmpresa", "CEP", "Telefone", "Gerencia", "DiaFecha", "SequenciaM", "NumeroSeqM", "PrazoASO"});
    for (int c = 0; c < m_o.companies; ++c) {
        // The first company is the head office and the rest are numbered branches: c = 1 gives
        // "Filial 01 Serviços Ltda". The CNPJ branch part is c + 1, so the head office has 0001.
        const QString name = c == 0 ? QStringLiteral("Construtora Guanabara Ltda")
                                    : QStringLiteral("Filial %1 Serviços Ltda").arg(c, 2, 10, QLatin1Char('0'));
        m_companies << name;
        if (!write(empresas, {name, QStringLiteral("12.345.678/%1-90").arg(c + 1, 4, 10, QLatin1Char('0')),
                              QStringLiteral("Rua da Assembléia, %1").arg(10 + c), pickText(Districts),
                              pickText(Cities), "RJ", "20011-000", "(21) 2222-0000", "Departamento Pessoal", 25,
                              "S", 0, 90},
                   error))
            return false;
    }
    if (!done(empresas, "empresas", error))
        return false;

    MultiRowInsert titular(m_db, QStringLiteral("titular"),
                       {"Empresa", "Endereco", "Bairro", "Cidade", "Estado", "CEP", "CNPJ", "QtdPeriodos",
                        "TempoAvisoFerias", "DeducaoIRdepende", "valorsf", "SeqProtocolo", "HD", "ID", "IA", "HA",
                        "considera30", "SequenciaM", "NumeroSeqM"});
    // The single `titular` row repeats the head office's name, street address and CNPJ as written
    // above for c = 0; a change to one belongs in the other.
    if (!write(titular, {m_companies.first(), "Rua da Assembléia, 10", "Centro", "RIO DE JANEIRO", "RJ", "20011-000",
                         "12.345.678/0001-90", 2, 30, 189.59, 62.04, 0, "08:00", "12:00", "13:00", "17:00", "S",
                         "N", 0},
               error)
        || !done(titular, "titular", error))
        return false;

    MultiRowInsert unidades(m_db, QStringLiteral("unidades"), {"Unidade", "Gerencia"});
    for (int u = 0; u < m_o.units; ++u) {
        // Unit 0 is the administration and the others are works numbered from 001. The managements
        // repeat after five units, G0 to G4.
        m_units << (u == 0 ? QStringLiteral("Administração") : QStringLiteral("Obra %1").arg(u, 3, 10, QLatin1Char('0')));
        if (!write(unidades, {m_units.last(), QStringLiteral("G%1").arg(u % 5)}, error))
            return false;
    }
    if (!done(unidades, "unidades", error))
        return false;

    MultiRowInsert funcao(m_db, QStringLiteral("funcao"),
                      {"Funcao", "CBO", "CBOAntes", "salario", "SalarioInicial", "Adicional", "tempoaso", "PrazoASO"});
    for (int f = 0; f < m_o.functions; ++f) {
        const QString name = f < count(Functions) ? QString::fromUtf8(Functions[f])
                                                  : QStringLiteral("Função %1").arg(f + 1, 3, 10, QLatin1Char('0'));
        // The step of 250 repeats every twelve functions and the 0.5 * f keeps those repeats
        // apart: f = 1 gives 1662.50, f = 13 gives 1412 + 250 + 6.5 = 1668.50.
        const double salary = 1412.0 + 250.0 * (f % 12) + 0.5 * f;
        // Kept in the same order as the rows, with the same CBO and salary, since employees()
        // picks from this list and does not read the table back.
        m_functions << Function{name, QStringLiteral("%1-%2").arg(411005 + f * 7).arg(f % 10), salary};
        if (!write(funcao, {name, m_functions.last().cbo, QStringLiteral("4-%1").arg(1000 + f),
                            salary, salary, "A", 365, 0},
                   error))
            return false;
    }
    if (!done(funcao, "funcao", error))
        return false;

    // These five inserts stay open together while the loops below fill them, and are finished in
    // the return statement.
    MultiRowInsert tipos(m_db, QStringLiteral("tipoempregado"), {"Tipo", "Numero"});
    MultiRowInsert moeda(m_db, QStringLiteral("moeda"), {"Sigla", "Moeda", "Moedas"});
    MultiRowInsert transporte(m_db, QStringLiteral("empresastransporte"), {"Empresa"});
    MultiRowInsert linhas(m_db, QStringLiteral("linhas"), {"Trajeto", "Empresa", "Valor"});
    MultiRowInsert bancos(m_db, QStringLiteral("bancos"), {"Banco", "Agencia", "Endereco", "Bairro", "Cidade"});
    int n = 0;
    for (const char *t : {"CLT", "Estagiário", "Temporário", "Aprendiz"})
        if (!write(tipos, {QString::fromUtf8(t), ++n}, error))
            return false;
    // The federation units come with the schema.
    for (const char *company : {"Viação Estrela", "Auto Viação São José", "MetrôRio"}) {
        if (!write(transporte, {QString::fromUtf8(company)}, error))
            return false;
        // Four routes per company, 100, 113, 126 and 139, with fares from 4.30 up by 0.35. The
        // names repeat between companies, so a route is identified only together with its company.
        // Employees refer to "Linha 100" of "Viação Estrela" at 4.3, the first row made here.
        for (int l = 0; l < 4; ++l)
            if (!write(linhas, {QStringLiteral("Linha %1").arg(100 + l * 13), QString::fromUtf8(company), 4.3 + l * 0.35}, error))
                return false;
    }
    for (const char *bank : {"Banco do Brasil", "Caixa Econômica", "Itaú", "Bradesco"})
        if (!write(bancos, {QString::fromUtf8(bank), "0001-9", "Av. Rio Branco, 1", "Centro", "RIO DE JANEIRO"}, error))
            return false;
    // finish() must succeed for all five tables before the employees are written; the chain stops
    // at the first failure, whose text is the one kept in `error`.
    return write(moeda, {"R$", "Real", "Reais"}, error) && done(tipos, "tipoempregado", error)
           && done(moeda, "moeda", error)
           && done(transporte, "empresastransporte", error) && done(linhas, "linhas", error)
           && done(bancos, "bancos", error);
}

// Writes each employee together with the rows that hang on them, all keyed by number and company.
// With no employees the loop is skipped and the inserts are finished without a row.
bool Generator::employees(QString *error)
{
    QStringList registroColumns = {"numero", "Empresa", "funcionario", "Codigofunci", "Chapa", "sexo",
                                   "dtnascimento", "estadocivil", "nacionalidade", "naturalidade", "endereco",
                                   "numcasa", "bairro", "cidade", "Estado", "cep", "cic", "Identidade", "pis",
                                   "CartTrabalho", "SerieTrabalho", "UFCtps", "admissao", "cargo", "CargoInicial",
                                   "CBO", "lotacao", "TipoEmpregado", "formarenumera", "TipoHM", "CargaMes",
                                   "salario", "SalarioInicial", "Moeda", "DtDesligamento", "Descanso", "Turno",
                                   "Tolerancia", "empresa1", "trajeto1", "vale1", "Banco", "Agencia",
                                   "ContaCorrente", "Optante", "numerofilhos", "dependentes"};
    // Appends 35 columns to the 47 above, five for each day of the week. The row built below must
    // add its values in this same order: HD, ID, IA, HA, Calc for day 1, then day 2, and so on.
    for (int d = 1; d <= 7; ++d) {
        for (const char *p : {"HD", "ID", "IA", "HA", "Calc"})
            registroColumns << QStringLiteral("%1%2").arg(QLatin1String(p)).arg(d);
    }
    MultiRowInsert registro(m_db, QStringLiteral("registro"), registroColumns, 500);
    MultiRowInsert ferias(m_db, QStringLiteral("ferias"),
                      {"Matricula", "Empresa", "Referencia", "RelatoDe", "RelatoAte", "DataDe", "DataAte",
                       "VlRemunera", "NumDep", "DiasAbono"});
    MultiRowInsert aso(m_db, QStringLiteral("aso"), {"Matricula", "Empresa", "data", "vencto", "lotacao", "Clinica", "Cargo"});
    MultiRowInsert filhos(m_db, QStringLiteral("salariofamilia"),
                      {"Numero", "Empresa", "Filho", "DtNascimento", "Certidao", "Invalido"});
    MultiRowInsert sindical(m_db, QStringLiteral("contribsindicais"),
                        {"Matricula", "Empresa", "Referencia", "Sindicato", "DataGuia", "Percentual", "Valor", "Tipo"});
    MultiRowInsert ocorrencias(m_db, QStringLiteral("ocorrencias"), {"Numero", "Empresa", "Data", "Ocorrencia"});
    MultiRowInsert escala(m_db, QStringLiteral("escala"),
                      {"Numero", "Empresa", "DataDe", "HoraDe", "HoraIntervaloDe", "HoraIntervaloAte", "HoraAte",
                       "Observacao", "Falta"});

    QFile punchFile(m_o.punchFile);
    // Declared after the file on purpose: locals are destroyed in reverse order, so the stream
    // flushes its buffered text while the file is still open.
    QTextStream punches;
    // With no file name the stream gets no device, which is what the schedule loop tests before
    // writing punches.
    if (!m_o.punchFile.isEmpty()) {
        if (!punchFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = punchFile.fileName() + QStringLiteral(": ") + punchFile.errorString();
            return false;
        }
        punches.setDevice(&punchFile);
    }
    // A negative option means a hundred rows per employee on average; zero means none. The cast
    // comes before the multiplication so that a large number of employees does not overflow an
    // int.
    const qint64 escalaTotal = m_o.escalaRows < 0 ? qint64(m_o.employees) * 100 : m_o.escalaRows;
    QList<int> nextNumber(m_companies.size(), 0);
    for (int e = 0; e < m_o.employees; ++e) {
        // Companies take turns and each numbers its own people from 1: with two companies, e = 0,
        // 1, 2 become 00000001 of the first, 00000001 of the second and 00000002 of the first. A
        // number alone therefore does not identify an employee.
        const int c = e % int(m_companies.size());
        const QString company = m_companies.at(c);
        const QString number = QStringLiteral("%1").arg(++nextNumber[c], 8, 10, QLatin1Char('0'));
        const QString name = pickText(FirstNames) + QLatin1Char(' ') + pickText(LastNames) + QLatin1Char(' ')
                             + pickText(LastNames);
        const auto &function = m_functions.at(pick(int(m_functions.size())));
        // Admission falls 30 to 4409 days before the last day, so even the newest employee has a
        // month of service; birth is then set back from admission to make them at least 18 on that
        // day.
        const QDate admission = m_o.lastDay.addDays(-30 - pick(365 * 12));
        const QDate birth = admission.addYears(-18 - pick(40)).addDays(-pick(365));
        const bool dismissed = pick(10) == 0;
        // A 1 and the index padded to ten digits, eleven characters in all. It is unique per
        // employee, and the punch lines carry it as the only mark of whose punch it is.
        const QString pis = QStringLiteral("1%1").arg(e, 10, 10, QLatin1Char('0'));
        // Values go by position and must match registroColumns one for one. The CPF base moves by
        // 7919 per employee, which shares no factor with 1000000000, so its nine digits do not
        // repeat within a billion employees; the qint64 keeps the product from overflowing beyond
        // about 271,000. The transport, route and bank literals name rows written by
        // referenceTables().
        QVariantList row = {number, company, name, QStringLiteral("%1").arg(e % 10000, 4, 10, QLatin1Char('0')),
                            QString::number(1000 + e), pick(2) ? "M" : "F", birth,
                            pick(2) ? "Casado (a)" : "Solteiro (a)", "Brasileiro", "RJ",
                            QStringLiteral("Rua %1").arg(pickText(LastNames)), 1 + pick(2000), pickText(Districts),
                            pickText(Cities), "RJ", QStringLiteral("2%1-000").arg(pick(10000), 4, 10, QLatin1Char('0')),
                            cpf(100000000 + qint64(e) * 7919), QString::number(10000000 + e), pis,
                            QString::number(100000 + e), "001-0", "RJ", admission, function.name, function.name,
                            function.cbo, m_units.at(pick(int(m_units.size()))), "CLT", "Mensal", "M", 220,
                            function.salary, function.salary, "R$",
                            dismissed ? QVariant(m_o.lastDay.addDays(-pick(300))) : QVariant(), "Domingo", "Diurno",
                            "00:10", "Viação Estrela", "Linha 100", 4.3, "Itaú", "0001-9",
                            QString::number(10000 + e), "1", pick(3), pick(3)};
        for (int d = 1; d <= 7; ++d) {
            // Days 2 to 6 get the four fixed times and "S"; days 1 and 7 get null times and "N",
            // but still add five values so the later columns stay aligned.
            const bool works = d >= 2 && d <= 6;
            row << (works ? QVariant("08:00") : QVariant()) << (works ? QVariant("12:00") : QVariant())
                << (works ? QVariant("13:00") : QVariant()) << (works ? QVariant("17:00") : QVariant())
                << (works ? "S" : "N");
        }
        if (!write(registro, row, error))
            return false;

        // One step per full year of service completed by the last day; an employee with less than
        // a year gets no vacation row.
        for (QDate from = admission; from.addYears(1) <= m_o.lastDay; from = from.addYears(1)) {
            // Periods that began more than three years before the last day are kept one time in
            // three. The draw is made only for those, because && stops at a recent period.
            if (from.addYears(3) < m_o.lastDay && pick(3) != 0)
                continue; // older periods are not all kept
            const QDate to = from.addYears(1).addDays(-1);
            // Leave starts 30 to 329 days after the period ends. If that is past the last day,
            // both dates stay null and the period stands as not yet taken; otherwise the leave
            // lasts 30 days counting both ends, hence the 29 added below.
            const QDate taken = to.addDays(30 + pick(300));
            // Two-digit years of start and end: 10/05/2019 to 09/05/2020 gives "19/20", while a
            // period starting on 1 January ends in the same year and gives "19/19".
            const QString reference = QStringLiteral("%1/%2").arg(from.year() % 100, 2, 10, QLatin1Char('0'))
                                          .arg(to.year() % 100, 2, 10, QLatin1Char('0'));
            if (!write(ferias, {number, company, reference, from, to, taken <= m_o.lastDay ? QVariant(taken) : QVariant(),
                                taken <= m_o.lastDay ? QVariant(taken.addDays(29)) : QVariant(), function.salary, 0, 0},
                       error))
                return false;
        }
        // Two examinations per employee: one three days before admission, the other on a random
        // day of the year up to the last day. Both expire after one year.
        for (int a = 0; a < 2; ++a) {
            const QDate when = a == 0 ? admission.addDays(-3) : m_o.lastDay.addDays(-pick(365));
            if (!write(aso, {number, company, when, when.addYears(1), m_units.first(), "Clínica São Lucas", function.name},
                       error))
                return false;
        }
        if (pick(10) < 3) {
            // Children of one employee have distinct names (the table refuses a repeated one).
            const int first = pick(count(FirstNames));
            const QString surname = name.section(QLatin1Char(' '), -1);
            // pick(2) is drawn again at each test: k = 0 passes whatever comes, k = 1 passes half
            // the time, k = 2 cannot pass. So there are one or two children, and the modulo wraps
            // a first name taken from the end of the list.
            for (int k = 0; k <= pick(2); ++k)
                if (!write(filhos, {number, company,
                                    QString::fromUtf8(FirstNames[(first + k) % count(FirstNames)]) + QLatin1Char(' ') + surname,
                                    m_o.lastDay.addDays(-pick(14 * 365)), "Sim", "Não"},
                           error))
                    return false;
        }
        // One contribution per employee for the year of the last day, worth one thirtieth of the
        // monthly salary.
        if (!write(sindical, {number, company, QStringLiteral("%1").arg(m_o.lastDay.year()), "Sindicato da Construção",
                              QDate(m_o.lastDay.year(), 3, 10), 1.0, function.salary / 30.0, "S"},
                   error))
            return false;
        if (pick(3) == 0
            && !write(ocorrencias, {number, company, m_o.lastDay.addDays(-pick(200)), "Atraso justificado - ônibus"}, error))
            return false;

        // About a hundred schedule days a year: every third or fourth day going back.
        const qint64 days = escalaRowsOf(e, m_o.employees, escalaTotal);
        QDate day = m_o.lastDay;
        // k is already incremented when the step is chosen, so the days run back by 3, 4, 3, 4:
        // last day, then 3, 7, 10 and 14 days before it. Two rows cover a week, and a hundred
        // reach back 346 days. The steps do not repeat a day for one employee.
        for (qint64 k = 0; k < days; ++k, day = day.addDays(k % 2 ? -3 : -4)) {
            const bool absent = pick(20) == 0;
            // Minutes around a day of 08:00, 12:00, 13:00 and 17:00: arrival 07:50 to 08:10, lunch
            // 11:55 to 12:05, return 12:55 to 13:05, exit 16:45 to 17:15. The ranges do not
            // overlap, so the four times stay in order. They are drawn for an absent day too,
            // which keeps the later draws independent of the absence.
            const int in = 8 * 60 - 10 + pick(21), out = 12 * 60 - 5 + pick(11), back = 13 * 60 - 5 + pick(11),
                      end = 17 * 60 - 15 + pick(31);
            const QVariant none;
            if (!write(escala, {number, company, day, absent ? none : hhmm(in), absent ? none : hhmm(out),
                                absent ? none : hhmm(back), absent ? none : hhmm(end),
                                absent ? QVariant("Falta") : none, absent ? "S" : "N"},
                       error))
                return false;
            // Only worked days inside the window are punched. The comparison is strict: punchDays
            // = 1 takes the last day alone and 0 takes none. Four lines per day hold a fixed
            // ten-digit prefix, the date as ddMMyyyy, the time as HHmm and the PIS, with no
            // separators, so the widths matter to whatever reads them.
            if (punches.device() && !absent && day > m_o.lastDay.addDays(-m_o.punchDays)) {
                for (int t : {in, out, back, end})
                    punches << QStringLiteral("0000000001") << day.toString(QStringLiteral("ddMMyyyy"))
                            << hhmm(t).remove(QLatin1Char(':')) << pis << QLatin1Char('\n');
            }
        }
    }
    return done(registro, "registro", error) && done(ferias, "ferias", error) && done(aso, "aso", error)
           && done(filhos, "salariofamilia", error) && done(sindical, "contribsindicais", error)
           && done(ocorrencias, "ocorrencias", error) && done(escala, "escala", error);
}

// Writes everything in one transaction, so a failure part way rolls the inserted rows back. The
// report's counts are not undone, and mean something only when this returns true.
bool Generator::run(QString *error)
{
    QSqlQuery q(m_db);
    // Bulk loading: the session skips the unique checks it can defer (InnoDB still checks them).
    q.exec(QStringLiteral("SET SESSION unique_checks = 0"));
    if (!m_db.transaction()) {
        *error = m_db.lastError().text();
        return false;
    }
    m_companies.clear();
    // The order is required, and || keeps employees() from running on empty lists when the
    // reference tables failed.
    if (!referenceTables(error) || !employees(error)) {
        m_db.rollback();
        return false;
    }
    if (!m_db.commit()) {
        *error = m_db.lastError().text();
        return false;
    }
    q.exec(QStringLiteral("SET SESSION unique_checks = 1"));
    return true;
}

} // namespace

// Shares `total` rows as evenly as whole numbers allow, the remainder going to the first
// employees: 10 rows over 3 give 4, 3 and 3. The shares of indexes 0 to employees - 1 add up to
// `total`.
qint64 escalaRowsOf(int index, int employees, qint64 total)
{
    if (employees <= 0)
        return 0;
    return total / employees + (index < total % employees ? 1 : 0);
}

// A default stands in only for a variable that is not set. The database name is left for
// createDatabase() to fill in.
ConnectionSettings serverFromEnvironment()
{
    ConnectionSettings s;
    s.server = qEnvironmentVariable("TAVOLIM_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("TAVOLIM_DB_PORT", QStringLiteral("3407"));
    s.user = qEnvironmentVariable("TAVOLIM_DB_USER", QStringLiteral("tavolim"));
    s.password = qEnvironmentVariable("TAVOLIM_DB_PASSWORD", QStringLiteral("tavolim"));
    return s;
}

// Leaves `connection` open on a database ready for generate(). Without `replace` an existing
// database is reused if it has no employees; with it, the old one and all its data are dropped
// first.
bool createDatabase(const ConnectionSettings &server, const QString &name, const QString &connection, bool replace,
                    QString *error)
{
    // The name is pasted into the statements below, since an identifier cannot be bound as a
    // parameter, so only characters that cannot close the backquotes are accepted.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!validName.match(name).hasMatch()) {
        *error = QStringLiteral("database name must be letters, digits and '_': ") + name;
        return false;
    }
    // A second connection, because the target database may not exist yet and so cannot be the one
    // connected to.
    const QString admin = connection + QStringLiteral("-admin");
    {
        // The braces end the life of the query and its database handle before removeDatabase(),
        // which Qt requires to be called with neither still in use.
        if (!Connection::open(server, admin, error, 20))
            return false;
        QSqlQuery q(QSqlDatabase::database(admin));
        if (replace && !q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name))) {
            *error = q.lastError().text();
            return false;
        }
        if (!q.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET latin1").arg(name))) {
            *error = q.lastError().text();
            return false;
        }
    }
    QSqlDatabase::removeDatabase(admin);
    ConnectionSettings settings = server;
    settings.database = name;
    if (!Connection::open(settings, connection, error, 20))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection);
    if (!Schema::ensure(db, error))
        return false;
    QSqlQuery q(db);
    // Employee numbers start again from 00000001 in each run, so data generated over existing
    // employees would repeat their keys.
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM registro")) && q.next() && q.value(0).toLongLong() > 0) {
        *error = QStringLiteral("database %1 already holds employees").arg(name);
        return false;
    }
    return true;
}

// Works on a clamped copy of the options and times the whole run, commit included. `report` may be
// null; `seconds` is overwritten even when the run fails.
bool generate(QSqlDatabase db, const Options &options, Report *report, QString *error)
{
    Options o = options;
    // No more companies than employees, so none is left without staff: 5 companies for 3 employees
    // become 3. The inner max keeps one company when there are no employees.
    o.companies = std::max(1, std::min(o.companies, std::max(1, o.employees)));
    // At least one unit and one function, because an employee draws an index from each list and an
    // empty list has none to give.
    o.units = std::max(1, o.units);
    o.functions = std::max(1, o.functions);
    Report local;
    Report *r = report ? report : &local;
    QElapsedTimer timer;
    timer.start();
    Generator generator(db, o, r);
    const bool ok = generator.run(error);
    r->seconds = timer.nsecsElapsed() / 1e9;
    return ok;
}

} // namespace Datagen
