#pragma once

#include <QString>

// The amount in words for printed receipts and documents, upper case:
// "UM MIL E DUZENTOS E CINQUENTA REAIS E CINQUENTA CENTAVOS". A window keeps one, sets the two
// currency names once ("REAL"/"REAIS", or "real"/"reais" on the vacation receipt: they are used as
// given), then assigns Valor and reads Extenso. Setting any of the three recomputes the text.
//
// The amount is first written to the cent, halves away from zero, and everything, the cents
// included, is read from that text: 1333.996 reads "UM MIL E TREZENTOS E TRINTA E QUATRO REAIS".
// Amounts are spelled up to 999999999.99; of larger ones only the last nine integer digits are
// spelled. Zero, negative amounts and values that are not numbers give an empty text.
class TValorExtenso {
public:
    double Valor() const { return m_valor; }
    // Original name: `TValorExtenso.SetValor`.
    void setValor(double valor);

    QString MoedaSingular() const { return m_singular; }
    void setMoedaSingular(const QString &name);

    QString MoedaPlural() const { return m_plural; }
    void setMoedaPlural(const QString &name);

    QString Extenso() const { return m_extenso; }
    // Stores the text as given; the next change of the amount or a name replaces it.
    void setExtenso(const QString &text) { m_extenso = text; }

    // The words for `valor` with the given names, without keeping anything.
    static QString spell(double valor, const QString &moedaSingular, const QString &moedaPlural);
    // The words of a net pay, which may be below zero: "MENOS ..." and a note that the discounts
    // exceed the earnings, so a receipt never reads as paying the amount it owes.
    static QString spellNet(double valor, const QString &moedaSingular, const QString &moedaPlural);

private:
    void recompute() { m_extenso = spell(m_valor, m_singular, m_plural); }

    double m_valor = 0;
    QString m_singular;
    QString m_plural;
    QString m_extenso;
};
