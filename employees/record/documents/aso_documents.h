#pragma once

#include "platform/report/pages/document.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The two printed documents of the exam sub-tab: the referral to the clinic (`GuiaAso`) and the
// certificate form (`ASO`). What they print is gathered first, so the documents can be laid out
// (and checked) without the windows.
namespace AsoDocuments {

// The nine exam kinds of the referral panel, in the panel's order.
const QStringList &modalities();

struct Referral {
    QVariantMap employee;         // funcionario, numero, dtnascimento, Idade, cic, Identidade, cargo, lotacao, Telefone
    QVariantMap company;          // NomeEmpresa, EnderecoEmpresa, CidadeEmpresa, CNPJEmpresa
    QImage logo;
    QVariantMap clinic;           // Nome, Endereco, Bairro, Cidade, Telefone, Horario
    QList<bool> modalities;       // ticked boxes, in the order of modalities()
    QList<QPair<QString, bool>> checkList; // the panel's exam list, in its order
    QStringList exams;            // `exames.Exame`, in table order
    QDate date;                   // "Dt emissão da guia"
};

// Whether `exam` is ticked on the referral: the first entry of the list of that name decides; a
// name missing from the list is not ticked.
bool examTicked(const QList<QPair<QString, bool>> &checkList, const QString &exam);

bool guiaAso(const Referral &referral, Report::Document &doc, QString *error = nullptr);
bool aso(const QVariantMap &employee, const QVariantMap &company, const QImage &logo, Report::Document &doc,
         QString *error = nullptr);

// The employee's, company's and clinic's values as the documents read them (one statement each).
QVariantMap employeeValues(const QString &numero, const QString &empresa);
QVariantMap companyValues(const QString &empresa, QImage *logo);
QVariantMap clinicValues(const QString &nome);
QStringList examNames();

} // namespace AsoDocuments
