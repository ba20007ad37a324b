#pragma once

#include <QSqlDatabase>
#include <QString>

struct WorkingContext;

// The users table as the start-up and the login use it.
namespace LoginService {

inline const QString Administrador = QStringLiteral("Administrador");
inline const QString Operador = QStringLiteral("Operador");
// The password every installation gives its first administrator; whoever logs in with it is
// made to choose another before the main window opens.
inline const QString SenhaInicial = QStringLiteral("pulnox");

// Step "first user": when `usuarios` has no row, sets the logged user and type to
// "Administrador" and inserts that user (password "pulnox", stored hashed; no rights set), through
// the data module when its users table is open on `db`, so the insertion is audited. A failure to
// insert is ignored. True when the user was created.
bool criaAdministradorSeVazio(QSqlDatabase db, WorkingContext &ctx);

// Looks for the user `name` with password `password` (both exact, letter case included). On a
// match fills `ctx.TipoUsuario` and the twelve rights ("S" only where the column is exactly "S")
// and, for a password kept as typed by an earlier copy, stores its hash. True on a match.
bool autentica(QSqlDatabase db, const QString &name, const QString &password, WorkingContext &ctx);

// Stores `password` (hashed) as the password of the user named exactly `name`; false with the
// reason in `error` when it could not be stored.
bool gravaSenha(QSqlDatabase db, const QString &name, const QString &password, QString *error = nullptr);

// Writes one audit row (today, now, ctx.Usuario, ctx.AcaoAcesso); a failure is ignored.
void registraAcesso(const WorkingContext &ctx);

} // namespace LoginService
