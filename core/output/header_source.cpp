#include "core/output/header_source.h"

#include "core/output/all_entry.h"

#include "core/database/connection.h"
#include "platform/report/engine.h"

#include <QImage>
#include <QSqlQuery>

ReportHeader headerFor(const QString &companyListText)
{
    ReportHeader header;
    QSqlQuery q(Connection::main());
    if (AllEntry::allCompanies(companyListText)) {
        // The head-office row the data module shows first (its table is ordered by name).
        if (q.exec(QStringLiteral("select Empresa, Logo from titular order by Empresa, IdTitular limit 1")) && q.next()) {
            header.name = q.value(0).toString();
            header.logo = q.value(1).toByteArray();
        }
        return header;
    }
    header.name = companyListText;
    q.prepare(QStringLiteral("select NomeEmpresa, Logo from empresas where NomeEmpresa = :nome limit 1"));
    q.bindValue(QStringLiteral(":nome"), companyListText);
    if (q.exec() && q.next()) {
        header.name = q.value(0).toString();
        header.logo = q.value(1).toByteArray();
    }
    return header;
}

void applyHeader(Report::Run &run, const ReportHeader &header, const QString &logoElement, const QString &nameElement)
{
    run.setText(nameElement, header.name);
    run.setPicture(logoElement, header.logo.isEmpty() ? QImage() : QImage::fromData(header.logo));
}
