#include "platform/dataset/connections/run_lock.h"

#include "platform/dataset/statements/statement.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {

// What the clerk is told of a run that waits for another clerk's: while waiting, on giving up,
// and when the wait ran out.
struct ActionTexts {
    QString waiting, gaveUp, outlasted;
};

const ActionTexts &textsOf(RunLock::Action action)
{
    static const ActionTexts generation{
        QStringLiteral("Aguarde, outro usuário gera %1.\nEsperando até %2 que ele termine..."),
        QStringLiteral("A geração foi interrompida enquanto outro usuário gerava %1: nada foi gerado."),
        QStringLiteral("Outro usuário está gerando %1 neste momento. Depois de aguardar %2 "
                       "a geração não foi feita: tente novamente quando ele terminar.")};
    static const ActionTexts save{
        QStringLiteral("Aguarde, outro usuário grava %1.\nEsperando até %2 que ele termine..."),
        QStringLiteral("A gravação foi interrompida enquanto outro usuário gravava %1: nada foi gravado."),
        QStringLiteral("Outro usuário está gravando %1 neste momento. Depois de aguardar %2 "
                       "a gravação não foi feita: tente novamente quando ele terminar.")};
    return action == RunLock::Action::Save ? save : generation;
}

// How long a waiting run stays inside the server at a time before the clerk's window answers.
constexpr double PollSeconds = 0.25;

// The server's lock names are global to the server and at most 64 characters long. The company
// goes in as the server compares it, so "Filial 01 Serviços Ltda" and "FILIAL 01 SERVIÇOS LTDA "
// (the same rows to every statement) share one lock.
const char *const NameExpression =
    "CONCAT('tavolim:', SHA1(CONCAT(DATABASE(), '\\n', :vRun, '\\n', "
    "HEX(WEIGHT_STRING(CONVERT(RTRIM(COALESCE(:vEmpresa, '')) USING latin1) COLLATE latin1_swedish_ci)))))";

} // namespace

DbError RunLock::companiesOf(const QString &sql, const QVariantMap &values, QStringList *out,
                             const QString &connectionName)
{
    out->clear();
    Statement q(sql, connectionName);
    q.bind(values);
    if (DbError e = q.exec(); !e.ok())
        return e;
    while (q.next())
        *out << q.value(0).toString();
    return {};
}

RunLock::RunLock(const QString &run, const QString &what, const QStringList &companies, const QString &connectionName)
    : RunLock(Action::Generation, run, what, companies, connectionName)
{
}

RunLock::RunLock(Action action, const QString &run, const QString &what, const QStringList &companies,
                 const QString &connectionName)
    : m_action(action)
    , m_connection(connectionName)
{
    const QDeadlineTimer deadline(qint64(ClerkWait::seconds()) * 1000);
    const auto fail = [this] {
        release();
        m_wait.reset();
    };
    // The run of one company names its lock in the statement that first asks for it.
    if (companies.size() == 1) {
        if (!take({{QStringLiteral("vRun"), run}, {QStringLiteral("vEmpresa"), companies.first()}}, what, deadline)) {
            fail();
            return;
        }
    } else {
        QStringList names;
        for (const QString &company : companies) {
            QVariant name;
            m_error = Statement::scalar(QStringLiteral("SELECT ") + QLatin1String(NameExpression),
                                        {{QStringLiteral("vRun"), run}, {QStringLiteral("vEmpresa"), company}}, &name,
                                        m_connection);
            if (!m_error.ok())
                return;
            names << name.toString();
        }
        // One order for every run, so two runs over several companies never hold one each of the
        // other's.
        std::sort(names.begin(), names.end());
        names.removeDuplicates();
        for (const QString &name : std::as_const(names))
            if (!take({{QStringLiteral("vNome"), name}}, what, deadline)) {
                fail();
                return;
            }
    }
    m_wait.reset();
    m_held = true;
}

bool RunLock::take(QVariantMap lock, const QString &what, const QDeadlineTimer &deadline)
{
    // At once when nobody runs it; otherwise the clerk is told that the run waits, and it waits
    // inside the server a moment at a time, letting the clerk's window answer in between, until
    // the other run ends, the wait runs out or the clerk gives up. `lock` holds the name (vNome)
    // or what it is made of (vRun, vEmpresa).
    double serverWait = 0;
    for (;;) {
        const bool named = lock.contains(QStringLiteral("vNome"));
        Statement q(named ? QStringLiteral("SELECT GET_LOCK(:vNome, :vEspera), :vNome")
                          : QStringLiteral("SELECT GET_LOCK(n, :vEspera), n FROM (SELECT %1 AS n) t")
                                .arg(QLatin1String(NameExpression)),
                    m_connection);
        lock.insert(QStringLiteral("vEspera"), serverWait);
        q.bind(lock);
        m_error = q.exec();
        if (!m_error.ok())
            return false;
        if (!q.next()) {
            m_error = DbError::make(DbError::Kind::Database, QStringLiteral("O servidor não respondeu ao pedido de bloqueio."));
            return false;
        }
        const QVariant got = q.value(0);
        const QString name = q.value(1).toString();
        lock = {{QStringLiteral("vNome"), name}};
        if (!got.isNull() && got.toInt() == 1) {
            m_names << name;
            return true;
        }
        if (deadline.hasExpired())
            break;
        if (!m_wait)
            m_wait = ClerkWait::begin(textsOf(m_action).waiting.arg(what, ClerkWait::secondsText()));
        if (!m_wait->pause(0)) {
            m_error = DbError::make(DbError::Kind::Locked, textsOf(m_action).gaveUp.arg(what));
            return false;
        }
        serverWait = std::clamp(double(deadline.remainingTime()) / 1000.0, 0.0, PollSeconds);
    }
    m_error = DbError::make(DbError::Kind::Locked, textsOf(m_action).outlasted.arg(what, ClerkWait::secondsText()));
    return false;
}

void RunLock::release()
{
    // A lost session has released them already.
    for (const QString &name : std::as_const(m_names)) {
        QVariant ignored;
        (void)Statement::scalar(QStringLiteral("SELECT RELEASE_LOCK(:vNome)"), {{QStringLiteral("vNome"), name}},
                                &ignored, m_connection);
    }
    m_names.clear();
}

RunLock::~RunLock()
{
    release();
}
