#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The amount of money in words, mixed case, as the employee record keeps the salary:
// "Um Mil, Duzentos e Trinta e Quatro Reais, e Cinquenta e Seis Centavos."
// Printed receipts use the upper-case form of valor_extenso.h instead.

// One row of `moeda`: the currency code and its singular and plural names.
struct CurrencyNames {
    QString sigla;
    QString singular; // `Moeda`
    QString plural;   // `Moedas`
};

class CurrencyRepository {
public:
    virtual ~CurrencyRepository() = default;
    // Every row of `moeda`, in the table's order (by `Sigla`).
    virtual QList<CurrencyNames> moedas() = 0;
};

// Reads `moeda` with a query of its own on `db`.
class SqlCurrencyRepository : public CurrencyRepository {
public:
    explicit SqlCurrencyRepository(QSqlDatabase db) : m_db(std::move(db)) {}
    QList<CurrencyNames> moedas() override;
    // The database's text when the last read failed (the read then gives no rows).
    QString lastError() const { return m_lastError; }

private:
    QSqlDatabase m_db;
    QString m_lastError;
};

// `valor` in words with the names of the currency `sigla` (the employee's `registro.Moeda`; the
// code must match exactly, letter case included). When no row matches, the first row of the
// list gives the names; with no rows at all the names are empty and the blank before them stays.
// Amounts are written to the cent, halves away from zero; the result is empty for zero, for
// negative amounts, for amounts above 999999.99 and for a value that is not a number.
// Original name: `TForm1.extenso`.
QString extenso(double valor, const QString &sigla, const QList<CurrencyNames> &moedas);
QString extenso(double valor, const QString &sigla, CurrencyRepository &moedas);

// The words of one group of three digits: "101" is "Cento e Um", "100" is "cem", "000" and any
// text that is not three digits give an empty text.
// Original name: `TForm1.ExtensoCentena`.
QString ExtensoCentena(const QString &grupo);

// `seVerdadeiro` when `condicao` holds, else `seFalso`.
// Original name: `TForm1.UneComE`.
QString UneComE(bool condicao, const QString &seVerdadeiro, const QString &seFalso);
