#pragma once

#include <QString>

// The "all" entry of the filter lists ("Todas as empresas", "Todos os setores", ...): a list means
// all when the first five characters of its text are "Todas" (company lists) or "Todos" (other
// lists), compared with letter case; any other text, a name typed by hand included, is a filter.
namespace AllEntry {

inline const QString AllCompanies = QStringLiteral("Todas as empresas");
inline const QString AllSectors = QStringLiteral("Todos os setores");

inline bool isAll(const QString &text, const QString &word) { return text.left(5) == word.left(5); }
inline bool allCompanies(const QString &text) { return isAll(text, QStringLiteral("Todas")); }
inline bool allOthers(const QString &text) { return isAll(text, QStringLiteral("Todos")); }

} // namespace AllEntry
