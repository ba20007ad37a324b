#pragma once

#include <QSqlDatabase>
#include <QString>

struct WorkingContext;

// The users table as the start-up and the login use it.
namespace LoginService {

inline const QString Administrador = QStringLiteral("Administrador");
inline const QString Operador = QStringLiteral("Operador");

// Step "first user": when `usuarios` has no row, sets the logged user and type to
// "Administrador" and inserts that user (password "pulnox", stored hashed; no rights set).
// A failure to insert is ignored. True when the user was created.
bool criaAdministradorSeVazio(QSqlDatabase db, WorkingContext &ctx);

// Looks for the user `name` with password `password` (both exact, letter case included). On a
// match fills `ctx.TipoUsuario` and the twelve rights ("S" only where the column is exactly "S")
// and, for a password kept as typed by an earlier copy, stores its hash. True on a match.
bool autentica(QSqlDatabase db, const QString &name, const QString &password, WorkingContext &ctx);

// Writes one audit row (today, now, ctx.Usuario, ctx.AcaoAcesso); a failure is ignored.
void registraAcesso(const WorkingContext &ctx);

} // namespace LoginService
