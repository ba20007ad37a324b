/*
 * Turns database errors into a DbError with a kind the program can act on and a Portuguese text
 * for the clerk. fromSql() classifies by the server's or client's error number, takes the column
 * name out of the text, and leaves the remaining numbers to serverCause(). Each time it arrives at
 * ConnectionLost it also tells the one observer, on the thread that set it, unless the current
 * thread is marked by an OwnConnectionThread. Errors built by make() and its callers never reach
 * the observer.
 */
#include "platform/dataset/connections/db_error.h"

#include "platform/dataset/connections/own_connection_thread.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QThread>

namespace {

// The observer, and an object of the thread that set it: an error met on another thread (an array
// run's on the program's lent connection) is handed to that thread's event loop, so that the observer's state is only ever
// touched where it lives.
struct LostObserver {
    // Guards both members below; it is never held while the observer runs.
    QMutex lock;
    std::function<void(const DbError &)> observer;
    // Null when no observer is set. Its thread is where the observer is to be called, so that
    // thread needs a running event loop to hear of errors met on others.
    QPointer<QObject> home;
};

LostObserver &lostObserver()
{
    static LostObserver o;
    return o;
}

// A count rather than a flag, so that nested OwnConnectionThread objects keep the thread silent
// until the last one is gone.
thread_local int ownConnectionThreads = 0;

void tellConnectionLost(const DbError &e)
{
    if (ownConnectionThreads > 0)
        return;
    LostObserver &o = lostObserver();
    QMutexLocker locker(&o.lock);
    if (!o.observer)
        return;
    if (!o.home || o.home->thread() == QThread::currentThread()) {
        // The copy lets the lock go before the call: an observer that sets another observer would
        // otherwise wait for a lock its own thread holds.
        const std::function<void(const DbError &)> observer = o.observer;
        locker.unlock();
        observer(e);
        return;
    }
    // Posted with the lock still held, so that setConnectionLostObserver() cannot delete home in
    // the meantime.
    QMetaObject::invokeMethod(
        o.home,
        [e] {
            LostObserver &here = lostObserver();
            QMutexLocker again(&here.lock);
            // Read again when the call arrives, because the observer may have been replaced or
            // removed since the error was posted.
            const std::function<void(const DbError &)> observer = here.observer;
            again.unlock();
            if (observer)
                observer(e);
        },
        Qt::QueuedConnection);
}

// A name the server quotes in its text ("The table 'escala' is full"), or empty.
QString quoted(const QString &text)
{
    // Only the first quoted name is taken, so the cases that use it rely on the server naming the
    // table or database first.
    static const QRegularExpression re(QStringLiteral("['`]([^'`]+)['`]"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The Portuguese cause of the server's failures that are no fault of what the clerk typed (a full
// disk, a full table, too many users), or empty. The server's own text says the same in English
// and, on a full disk, with a path of the server's; the clerk is told the cause instead.
QString serverCause(int code, const QString &text)
{
    // The operating system's "no space left on device" under the server's file errors.
    static const QRegularExpression noSpace(QStringLiteral("\\b(errcode|error|errno):? 28\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The number 28 is looked for only under these file errors, so that the same words in the text
    // of some other failure are not taken for a full disk.
    const bool fileError = code == 3 || code == 1016 || code == 1026 || code == 1030 || code == 1034;
    if (code == 1021 || (fileError && noSpace.match(text).hasMatch()))
        return QStringLiteral("O disco do servidor do banco de dados está cheio: a operação não foi gravada. "
                              "Libere espaço no servidor e tente novamente.");
    const QString name = quoted(text);
    switch (code) {
    case 1114:
        // The server may give a path here: "./base/escala" becomes "escala", and a name without a
        // slash stays whole.
        return QStringLiteral("A tabela \"%1\" do banco de dados está cheia: o servidor não aceita mais registros nela.")
            .arg(name.section(QLatin1Char('/'), -1));
    case 1040:
    case 1203:
        return QStringLiteral("O servidor do banco de dados recusou a conexão: há conexões demais abertas.");
    case 1045:
    case 1044:
        return QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha.");
    case 1049:
        return QStringLiteral("A base de dados \"%1\" não existe no servidor.").arg(name);
    case 1146:
        // The server puts the database before the table: "base.escala" becomes "escala".
        return QStringLiteral("A tabela \"%1\" não existe na base de dados.").arg(name.section(QLatin1Char('.'), -1));
    case 1037:
    case 1038:
    case 1041:
        return QStringLiteral("O servidor do banco de dados está sem memória.");
    case 1194:
    case 1195:
        return QStringLiteral("A tabela \"%1\" do banco de dados está danificada e precisa ser reparada.").arg(name);
    case 1036:
    case 1290:
    case 1792:
        return QStringLiteral("O banco de dados está somente para leitura: nada pode ser gravado.");
    case 1142:
    case 1143:
        return QStringLiteral("O usuário do banco de dados não tem permissão para esta operação.");
    case 1153:
    case 1301:
        return QStringLiteral("Dados grandes demais para o servidor do banco de dados.");
    case 1180:
    case 1181:
        return QStringLiteral("O servidor do banco de dados não concluiu a transação: nada foi gravado.");
    default:
        // Empty tells fromSql() that no cause is known here, and it then picks a text of its own.
        return QString();
    }
}

} // namespace

void DbError::setConnectionLostObserver(std::function<void(const DbError &)> observer)
{
    LostObserver &o = lostObserver();
    QMutexLocker locker(&o.lock);
    // Calls still queued for the old home are dropped with it, and the QPointer becomes null by
    // itself.
    delete o.home;
    o.observer = std::move(observer);
    if (o.observer)
        o.home = new QObject; // of this thread
}

// Silences the notice of lost connections for the thread that constructs it. It must be destroyed
// on that same thread, since the count it raises and lowers is the thread's own.
OwnConnectionThread::OwnConnectionThread()
{
    ++ownConnectionThreads;
}

OwnConnectionThread::~OwnConnectionThread()
{
    --ownConnectionThreads;
}

// For errors the program finds itself: the native code and the database text stay as a new DbError
// has them.
DbError DbError::make(Kind kind, const QString &message, const QString &field)
{
    DbError e;
    e.kind = kind;
    e.message = message;
    e.field = field;
    return e;
}

DbError DbError::rowGone()
{
    return make(Kind::RowGone, QStringLiteral("O registro foi excluído por outro usuário."));
}

// The captions are for the clerk to read and the field is for the program. The captions are quoted
// and joined, as in "Nome", "Data", and exactly one caption selects the singular sentence.
DbError DbError::changedByAnother(const QStringList &captions, const QString &field)
{
    QStringList quoted;
    for (const QString &c : captions)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    const QString names = quoted.join(QLatin1String(", "));
    return make(Kind::Changed,
                (captions.size() == 1 ? QStringLiteral("O campo %1 foi alterado por outro usuário depois que este registro foi lido. ")
                                      : QStringLiteral("Os campos %1 foram alterados por outro usuário depois que este registro foi lido. "))
                        .arg(names)
                    + QStringLiteral("Releia o registro para ver o que foi gravado e refaça a alteração."),
                field);
}

// The order matters here: the number decides first, then Qt's error type may turn a plain Database
// error into a lost connection, and the observer is told last, when kind and message are final.
// Converting the same error twice tells the observer twice.
DbError DbError::fromSql(const QSqlError &error)
{
    DbError e;
    if (error.type() == QSqlError::NoError)
        return e;
    e.databaseText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A missing or non-numeric code becomes 0, which ends in the default case below.
    e.nativeCode = error.nativeErrorCode().toInt();

    // MariaDB names the column as 'Name' or `Name` in its texts ("for column `db`.`t`.`Nome`").
    static const QRegularExpression columnRe(QStringLiteral("column [`']?(?:[^`'\\s]*[`']?\\.[`']?)*([^`'\\s.]+)[`']?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Qualifiers and quotes are skipped: "for column `db`.`t`.`Nome`" gives "Nome". This runs for
    // every code, so the field can be set even where the message does not mention it.
    const QRegularExpressionMatch m = columnRe.match(e.databaseText);
    if (m.hasMatch())
        e.field = m.captured(1);
    // Carries its own leading space, so the messages below read well with or without it: "Texto
    // longo demais no campo "Nome"." or "Texto longo demais.".
    const QString fieldPart = e.field.isEmpty() ? QString() : QStringLiteral(" no campo \"%1\"").arg(e.field);

    switch (e.nativeCode) {
    case 1062:
    case 1586:
        e.kind = Kind::Duplicate;
        e.message = QStringLiteral("Registro já existente (chave duplicada).");
        break;
    case 1366:
    // "Illegal mix of collations": a value compared with a column holds a character the column's
    // code page has not (a Greek letter against a latin1 name).
    case 1267:
    case 1270:
    case 1271:
        e.kind = Kind::BadCharacter;
        e.message = QStringLiteral("Caractere não aceito pelo banco de dados%1.").arg(fieldPart);
        break;
    case 1406:
        e.kind = Kind::TooLong;
        e.message = QStringLiteral("Texto longo demais%1.").arg(fieldPart);
        break;
    case 1048:
    case 1364:
        e.kind = Kind::Required;
        e.message = QStringLiteral("Preenchimento obrigatório%1.").arg(fieldPart);
        break;
    case 1264:
    case 1265:
    case 1292:
    case 1367:
    case 1411:
    case 1416:
        e.kind = Kind::InvalidValue;
        e.message = QStringLiteral("Valor inválido%1.").arg(fieldPart);
        break;
    // inTable() looks for this number to add the table to the text; the deadlock below has the
    // same kind but keeps its own words.
    case 1205:
        e.kind = Kind::Locked;
        e.message = QStringLiteral("Operação não concluída: registro em uso por outro usuário. Tente novamente em instantes.");
        break;
    case 1213:
        e.kind = Kind::Locked;
        e.message = QStringLiteral("Operação não concluída: conflito com a operação de outro usuário sobre os mesmos "
                                   "registros (impasse). Tente novamente.");
        break;
    case 2002:
    case 2003:
        e.kind = Kind::ConnectionLost;
        e.message = QStringLiteral("O servidor do banco de dados não responde: está desligado ou fora do alcance da rede.");
        break;
    case 2005:
        e.kind = Kind::ConnectionLost;
        e.message = QStringLiteral("O servidor do banco de dados não foi encontrado na rede (nome desconhecido).");
        break;
    case 1053:
        e.kind = Kind::ConnectionLost;
        e.message = QStringLiteral("O servidor do banco de dados está sendo desligado.");
        break;
    case 2006:
    case 2013:
    case 2055:
    case 1927:
    case 4031:
        e.kind = Kind::ConnectionLost;
        e.message = QStringLiteral("A conexão com o banco de dados foi perdida.");
        break;
    default:
        e.kind = Kind::Database;
        // A known cause replaces the server's English text; only an unknown one is shown to the
        // clerk as the server wrote it.
        e.message = serverCause(e.nativeCode, e.databaseText);
        if (e.message.isEmpty())
            e.message = QStringLiteral("Erro do banco de dados: %1").arg(e.databaseText);
        break;
    }
    // Covers failures to connect whose number the switch does not list. With 1045 the kind becomes
    // ConnectionLost and the text about the refused user or password stays; with 0 the general
    // text is replaced by the one about the lost connection.
    if (e.kind == Kind::Database && error.type() == QSqlError::ConnectionError) {
        e.kind = Kind::ConnectionLost;
        // A cause already named (a refused password, too many connections) stays named.
        if (serverCause(e.nativeCode, e.databaseText).isEmpty())
            e.message = QStringLiteral("A conexão com o banco de dados foi perdida.");
    }
    // On the observer's own thread the observer has already run by the time this function returns;
    // from another thread the call is only queued.
    if (e.kind == Kind::ConnectionLost)
        tellConnectionLost(e);
    return e;
}

// Returns a copy that names the table when a lock wait ran out (1205). Other errors, and an empty
// table name, come back unchanged, so a caller can apply it to whatever error it has.
DbError DbError::inTable(const QString &table) const
{
    DbError e = *this;
    if (kind == Kind::Locked && nativeCode == 1205 && !table.isEmpty())
        e.message = QStringLiteral("Operação não concluída: registro em uso por outro usuário (tabela \"%1\"). "
                                   "Tente novamente em instantes.")
                        .arg(table);
    return e;
}

// Gives the enumerator's own name, not a text for the clerk. With no default case, a compiler that
// checks enum switches can point out a kind that was added but not listed; the empty result is for
// a value outside the enum.
QString kindName(DbError::Kind kind)
{
    switch (kind) {
    case DbError::Kind::None: return QStringLiteral("None");
    case DbError::Kind::Duplicate: return QStringLiteral("Duplicate");
    case DbError::Kind::TooLong: return QStringLiteral("TooLong");
    case DbError::Kind::BadCharacter: return QStringLiteral("BadCharacter");
    case DbError::Kind::Required: return QStringLiteral("Required");
    case DbError::Kind::InvalidValue: return QStringLiteral("InvalidValue");
    case DbError::Kind::ConnectionLost: return QStringLiteral("ConnectionLost");
    case DbError::Kind::Database: return QStringLiteral("Database");
    case DbError::Kind::Cancelled: return QStringLiteral("Cancelled");
    case DbError::Kind::NotEditable: return QStringLiteral("NotEditable");
    case DbError::Kind::RowGone: return QStringLiteral("RowGone");
    case DbError::Kind::Changed: return QStringLiteral("Changed");
    case DbError::Kind::Locked: return QStringLiteral("Locked");
    case DbError::Kind::MasterGone: return QStringLiteral("MasterGone");
    }
    return QString();
}

// The Portuguese message comes first and the server's text stands in when there is none; with
// neither, the result is empty.
QString errorText(const DbError &e)
{
    return e.message.isEmpty() ? e.databaseText : e.message;
}
