#pragma once

struct RegisterConfig;

// `TForm94` "Tipo de contribuição a Sindicato": the register of contribution types, whose
// built-in codes keep their code and their row.
namespace UnionWindows {
RegisterConfig tiposContribuicao();
} // namespace UnionWindows
