#pragma once

#include <QList>
#include <QString>

// The contribution types (`tipocontrib`). "S", "C", "A" and "M" are built in: their codes stay
// and their rows cannot be deleted; their descriptions are the database's.
namespace ContributionTypes {

struct Type {
    QString tipo;
    QString descricao;
};

// Every type, by code; empty when they cannot be read.
QList<Type> all();

bool builtIn(const QString &tipo);

} // namespace ContributionTypes
