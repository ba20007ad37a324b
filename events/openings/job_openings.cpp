/*
 * Validates job-opening requests and writes them through the `TblVagas` dataset, one row per call.
 * Adding, changing and deleting each open a dataset filtered to one Numero, act on it and hand
 * back the first DbError met. Neither adiciona() nor altera() calls confere(), so a caller that
 * wants the fields checked has to do that first.
 */
#include "events/openings/job_openings.h"

#include "core/data/data_module.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/money/money.h"

#include <cmath>

namespace JobOpenings {

namespace {

// The request `numero` in a dataset of its own, or a new one when `numero` is 0.
std::unique_ptr<Dataset> row(int numero, DbError *error)
{
    std::unique_ptr<Dataset> vagas = DM().ownDataset(QStringLiteral("TblVagas"));
    if (!vagas) {
        *error = DbError::make(DbError::Kind::NotEditable, QStringLiteral("Tabela de vagas indisponível"));
        return nullptr;
    }
    // A number without a row is no error here: the dataset opens empty, and altera() and remove()
    // test isEmpty() for it.
    if (DbError e = vagas->setFilter(QStringLiteral("Numero = :vNumero"), {{QStringLiteral("vNumero"), numero}}); !e.ok()) {
        *error = e;
        return nullptr;
    }
    if (DbError e = vagas->open(); !e.ok()) {
        *error = e;
        return nullptr;
    }
    return vagas;
}

// Expects `vagas` to be in append() or edit() already; Numero is not among the fields set.
DbError write(Dataset &vagas, const Request &r)
{
    vagas.setValue(QStringLiteral("Data"), r.data);
    vagas.setValue(QStringLiteral("Empresa"), r.empresa);
    vagas.setValue(QStringLiteral("Cargo"), r.cargo);
    vagas.setValue(QStringLiteral("Motivo"), r.motivo);
    vagas.setValue(QStringLiteral("Quantidade"), quantidadeInteira(r.quantidade));
    vagas.setValue(QStringLiteral("Salario"), r.salario);
    vagas.setValue(QStringLiteral("De"), r.de.isEmpty() ? QVariant() : QVariant(r.de));
    vagas.setValue(QStringLiteral("Para"), r.para.isEmpty() ? QVariant() : QVariant(r.para));
    return vagas.post();
}

} // namespace

QString confere(const Request &r)
{
    if (r.cargo.isEmpty())
        return QStringLiteral("Informe o cargo!");
    if (r.empresa.isEmpty())
        return QStringLiteral("Informe a empresa!");
    if (!r.data.isValid())
        return QStringLiteral("Informe a data!");
    // Written as a negation so that NaN is refused too; `<= 0` would let it through.
    if (!(r.quantidade > 0))
        return QStringLiteral("Informe a quantidade!");
    return {};
}

int quantidadeInteira(double typed)
{
    // Converting a double outside the range of int is undefined, so NaN, infinities and magnitudes
    // above 2e9 give 0 before the cast. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    if (!std::isfinite(typed) || std::fabs(typed) > 2e9)
        return 0;
    return int(Money::roundHalfEven(typed, 0));
}

std::optional<double> salarioSugerido(double typed, const QString &cargo)
{
    if (typed > 0 || cargo.isEmpty())
        return std::nullopt;
    Statement q(QStringLiteral("select Funcao, salario from funcao where Funcao = :vFuncao"));
    q.bind(QStringLiteral("vFuncao"), cargo);
    if (!q.exec().ok())
        return std::nullopt;
    // This comparison is exact and case-sensitive, so a row the database matched more loosely is
    // passed over.
    while (q.next())
        if (q.value(0).toString() == cargo)
            return q.value(1).toDouble();
    return std::nullopt;
}

DbError adiciona(const Request &r)
{
    DbError error;
    std::unique_ptr<Dataset> vagas = row(0, &error);
    if (!vagas)
        return error;
    if (DbError e = vagas->append(); !e.ok())
        return e;
    return write(*vagas, r);
}

DbError altera(int numero, const Request &r)
{
    DbError error;
    std::unique_ptr<Dataset> vagas = row(numero, &error);
    if (!vagas)
        return error;
    if (vagas->isEmpty())
        return DbError::success();
    if (DbError e = vagas->edit(); !e.ok())
        return e;
    return write(*vagas, r);
}

DbError remove(int numero)
{
    DbError error;
    std::unique_ptr<Dataset> vagas = row(numero, &error);
    if (!vagas)
        return error;
    // Deleting a request that is already gone counts as success.
    if (vagas->isEmpty())
        return DbError::success();
    return vagas->remove();
}

} // namespace JobOpenings
