#pragma once

#include "core/output/all_entry.h"

#include "platform/report/engine/data_source.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <memory>

class QSqlQuery;
class QWidget;

// Building a listing's statement from the window's controls: the base select, then each
// condition (the first introduced by "where", the others by "and"; every one by "and" when the
// base select already has a where clause), then an order clause that the window picks from its
// own fixed texts. Values always go as bound parameters, never into the text.
//
//   ListingQuery q("Select Numero, Funcionario From registro");
//   q.company(ui->empresa->currentText())
//    .status(ListingQuery::Status(ui->modalidade->checkedId()))
//    .sector(ui->setor->currentText())
//    .orderBy(" Order By Empresa,Numero");
//   run.setSource(q.source());
class ListingQuery {
public:
    enum class Status { Active, Inactive, Both };

    explicit ListingQuery(const QString &baseSelect, bool baseHasWhere = false);

    // A condition with the values of its parameters (names with or without ':').
    ListingQuery &where(const QString &condition, const QVariantMap &binds = {});
    // The condition, with `listText` bound to `param`, unless the text means all (`allWord`
    // "Todas" or "Todos").
    ListingQuery &unlessAll(const QString &listText, const QString &allWord, const QString &condition,
                            const QString &param);
    ListingQuery &company(const QString &listText, const QString &condition = QStringLiteral("(Empresa = :vEmpresa)"),
                          const QString &param = QStringLiteral("vEmpresa"));
    ListingQuery &sector(const QString &listText, const QString &condition = QStringLiteral("lotacao = :lotacao"),
                         const QString &param = QStringLiteral("lotacao"));
    // "Ativos": the dismissal date is null; "Inativos": it is not; "Ambos": no condition.
    ListingQuery &status(Status status, const QString &column = QStringLiteral("DtDesligamento"));
    // Both bounds included, the column compared as a date. An empty (invalid) date is an empty
    // bound: the listing then shows no rows, as with the date edit left blank.
    ListingQuery &period(const QString &column, const QDate &from, const QDate &to,
                         const QString &fromParam = QStringLiteral("vDat"), const QString &toParam = QStringLiteral("vDet"));
    ListingQuery &orderBy(const QString &clause);
    // A value for a parameter of the base select or of the order clause.
    ListingQuery &bind(const QString &param, const QVariant &value);

    QString sql() const;
    QVariantMap binds() const { return m_binds; }

    // The statement as a report's rows, on the program's connection unless told.
    std::shared_ptr<Report::SqlSource> source(const QSqlDatabase &db = QSqlDatabase()) const;
    // Prepares, binds and runs the statement on `query` under the hourglass cursor. False with the
    // database's reason in `error`.
    bool exec(QSqlQuery &query, QString *error = nullptr) const;
    // exec(), and on failure the message "Não foi possível gerar o relatório: " + reason.
    bool open(QSqlQuery &query, QWidget *parent = nullptr) const;

private:
    QString m_base;
    bool m_hasWhere;
    QStringList m_conditions;
    QVariantMap m_binds;
    QString m_order;
};

// Captions of the listing headers.
QString statusCaption(ListingQuery::Status status);          // "ATIVOS", "INATIVOS", "ATIVOS E INATIVOS"
QString periodCaption(const QString &from, const QString &to); // "Período: " + from + " a " + to

// The message shown when a listing's rows cannot be read.
QString listingFailureMessage(const QString &reason);
