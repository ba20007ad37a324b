/*
 * Looks up the name and logo for a listing's heading and puts them into a report run. The logo
 * stays raw bytes in ReportHeader and is decoded only when applyHeader() hands it over.
 */
#include "core/output/header_source.h"

#include "core/output/all_entry.h"
#include "platform/dataset/statements/statement.h"
#include "platform/report/engine/engine.h"

#include <QImage>

ReportHeader headerFor(const QString &companyListText)
{
    ReportHeader header;
    // Unreadable rows leave the heading as typed, without a logo.
    if (AllEntry::allCompanies(companyListText)) {
        // The head-office row the data module shows first (its table is ordered by name).
        Statement q(QStringLiteral("select Empresa, Logo from titular order by Empresa, IdTitular limit 1"));
        // Without a row the name stays empty, since the list text here means all companies and is
        // no name to print.
        if (q.exec().ok() && q.next()) {
            header.name = q.value(0).toString();
            header.logo = q.value(1).toByteArray();
        }
        return header;
    }
    // Set before the lookup so that a name without a row still prints; a matching row replaces it
    // with the stored spelling.
    header.name = companyListText;
    Statement q(QStringLiteral("select NomeEmpresa, Logo from empresas where NomeEmpresa = :nome limit 1"));
    q.bind(QStringLiteral("nome"), companyListText);
    if (q.exec().ok() && q.next()) {
        header.name = q.value(0).toString();
        header.logo = q.value(1).toByteArray();
    }
    return header;
}

QStringList headerNameSources()
{
    return {QStringLiteral("either:empresas.NomeEmpresa|titular.Empresa")};
}

void applyHeader(Report::Run &run, const ReportHeader &header, const QString &logoElement, const QString &nameElement)
{
    run.setText(nameElement, header.name);
    // QImage::fromData also returns a null image for bytes it cannot decode, so a missing and an
    // unreadable logo reach setPicture alike.
    run.setPicture(logoElement, header.logo.isEmpty() ? QImage() : QImage::fromData(header.logo));
}
