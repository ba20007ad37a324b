#pragma once

#include <QString>
#include <QStringList>

struct WorkingContext;

// The machine's settings file "Rure.ini": connection, skin, update preference.
namespace RureSettings {

inline const QString SecaoBase = QStringLiteral("BASE DE DADOS");
inline const QString SecaoSkin = QStringLiteral("Skin");
inline const QString SecaoAtualizado = QStringLiteral("Atualizado");

// `TForm1.LeConfiguracoes`: fills the connection fields, `NomeSkin` and `AcessaFTP` of `ctx`,
// writes a default back for each empty connection key, asks about automatic updates when that
// answer is missing, and applies the skin. Failures to read or write are ignored.
void leConfiguracoes(WorkingContext &ctx);

// `TForm1.Mudando`: stores `ctx.NomeSkin` and reads the settings again.
void mudando(WorkingContext &ctx);

// Writes [Skin] "Skin" (failure ignored).
void gravaSkin(const QString &name);

// The skin of name `name`: "Skins/<name>.qss" of the program folder as the application's style
// sheet; a missing or unreadable file (or an empty name) gives the plain look. True when loaded.
bool aplicaSkin(const QString &name);
QString arquivoSkin(const QString &name);

// `TForm42.BreakText`: pieces of `text` cut before each `separator`, trimmed, without pieces that
// are the separator alone.
QStringList breakText(const QString &text, const QString &separator);
// The skin name of a picked file: its last piece at "/", without the "/" and the 4-character
// extension.
QString nomeSkinDoArquivo(const QString &path);

} // namespace RureSettings
