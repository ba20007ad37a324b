#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Report {
class Run;
}

// Where a listing's header takes its logo and company name: from the head office (first row of
// `titular`: `Empresa`, `Logo`) when the company list means all companies, else from the chosen
// company's row of `empresas` (`NomeEmpresa`, `Logo`). Looked up again before every print.
struct ReportHeader {
    QString name;
    QByteArray logo;
};

// A company that is not registered (a name typed by hand) gets its typed name and no logo.
ReportHeader headerFor(const QString &companyListText);

// What the header's name is made of, for the element that prints it (Report::Element::sources):
// a company's name, or the head office's.
QStringList headerNameSources();

// Puts the header into the run's elements named `nameElement` (text) and `logoElement` (picture).
void applyHeader(Report::Run &run, const ReportHeader &header, const QString &logoElement = QStringLiteral("Logo"),
                 const QString &nameElement = QStringLiteral("NomeEmpresa"));
