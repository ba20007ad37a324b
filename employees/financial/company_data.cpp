/*
 * Fetches one employee, one company and the receipt footer text, each with a single statement, and
 * writes that footer back through `HeadOfficeRow`. Results travel through out pointers and the
 * outcome through the returned `DbError`; nothing is kept between calls. An employee that is not
 * there is an error, whereas a company that is not there still counts as success.
 */
#include "employees/financial/company_data.h"

#include "core/data/head_office_row.h"
#include "platform/dataset/statements/statement.h"

namespace FinancialData {

DbError readEmployee(const QString &numero, const QString &empresa, EmployeeData *out)
{
    *out = {};
    ::Statement s(QStringLiteral(
        "select numero, Empresa, funcionario, cargo, lotacao, Telefone, cic, Identidade, pis, mae, endereco, "
        "numcasa, Complemento, bairro, cidade, Estado, cep, CartTrabalho, SerieTrabalho, UFCtps, dtnascimento, "
        "admissao, AvisoDe, AvisoAte, DtDesligamento, salario from registro where numero = :n and Empresa = :e"));
    s.bind(QStringLiteral("n"), numero).bind(QStringLiteral("e"), empresa);
    if (DbError e = s.exec(); !e.ok())
        return e;
    if (!s.next())
        return DbError::make(DbError::Kind::RowGone, QStringLiteral("Empregado não encontrado."));
    // One index runs on through both lists, so their order must match the select: texts take
    // columns 0 to 19, dates 20 to 24, and the salary is left at 25.
    int i = 0;
    for (QString *t : {&out->numero, &out->empresa, &out->funcionario, &out->cargo, &out->lotacao, &out->telefone,
                       &out->cic, &out->identidade, &out->pis, &out->mae, &out->endereco, &out->numcasa,
                       &out->complemento, &out->bairro, &out->cidade, &out->estado, &out->cep, &out->cartTrabalho,
                       &out->serieTrabalho, &out->ufCtps})
        *t = s.value(i++).toString();
    for (QDate *d : {&out->dtnascimento, &out->admissao, &out->avisoDe, &out->avisoAte, &out->dtDesligamento})
        *d = s.value(i++).toDate();
    // A NULL salary reads as 0.
    out->salario = s.value(i).toDouble();
    return DbError::success();
}

DbError readCompany(const QString &empresa, CompanyData *out)
{
    *out = {};
    ::Statement s(QStringLiteral("select NomeEmpresa, EnderecoEmpresa, CidadeEmpresa, CNPJEmpresa, Logo from empresas "
                                 "where NomeEmpresa = :e order by id limit 1"));
    s.bind(QStringLiteral("e"), empresa);
    if (DbError e = s.exec(); !e.ok())
        return e;
    // No row leaves `found` as the reset above set it; among companies of the same name the lowest
    // id wins.
    if (s.next()) {
        out->found = true;
        out->nome = s.value(0).toString();
        out->endereco = s.value(1).toString();
        out->cidade = s.value(2).toString();
        out->cnpj = s.value(3).toString();
        out->logo = s.value(4).toByteArray();
    }
    return DbError::success();
}

DbError readReceiptFooter(QString *out)
{
    QVariant v;
    // `*out` is overwritten even when this fails, so callers must check the error before using the
    // text.
    DbError e = ::Statement::scalar(QStringLiteral("select TextoRecibo from titular order by Empresa, IdTitular limit 1"), {}, &v);
    *out = v.toString();
    return e;
}

DbError writeReceiptFooter(const QString &text, const QString &shown, QString *stored)
{
    const QString column = QStringLiteral("TextoRecibo");
    QVariantMap now;
    const DbError e = HeadOfficeRow::write({{column, text}}, {{column, shown}}, &now);
    // `stored` may be null, and keeps its old text unless the write handed the column back.
    if (stored && now.contains(column))
        *stored = now.value(column).toString();
    return e;
}

} // namespace FinancialData
