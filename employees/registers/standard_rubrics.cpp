#include "employees/registers/standard_rubrics.h"

#include "employees/registers/run_statement.h"
#include "platform/dataset/statement.h"

#include <QSet>

namespace Registers {

const QStringList &standardRubrics()
{
    // Texts as printed on the termination forms the clerks know, spelling included.
    static const QStringList list{
        QStringLiteral("50 Saldo de Salário"),
        QStringLiteral("51 Comissões"),
        QStringLiteral("52 Gratificação"),
        QStringLiteral("53 Adicional de Insalubridade"),
        QStringLiteral("54 Adicional de Periculosidade"),
        QStringLiteral("55 Adicional Noturno"),
        QStringLiteral("56 Horas-Extras"),
        QStringLiteral("57 Gorjetas"),
        QStringLiteral("58 Descanso Semanal Remunerado (DSR)"),
        QStringLiteral("59 Reflexo do DSR sobre Salário Variável"),
        QStringLiteral("60 Multa art. 477, § 8º CLT"),
        QStringLiteral("61 Multa art. 479 CLT"),
        QStringLiteral("62 Salário-Família"),
        QStringLiteral("63 13º Salário Proporcional"),
        QStringLiteral("64 13º Salário Exercícios Anteriores"),
        QStringLiteral("65 Férias Proporcionais"),
        QStringLiteral("66 Férias Vencidas"),
        QStringLiteral("67 Férias Vencidas (Reflexo/Dobra)"),
        QStringLiteral("68 Terço Constitucional de Férias"),
        QStringLiteral("69 Aviso-Prévio Indenizado"),
        QStringLiteral("70 13º Salário (Aviso Prévio Indenizado)"),
        QStringLiteral("71 Férias (Aviso Prévio Indenizado)"),
        QStringLiteral("72 Percentagem"),
        QStringLiteral("73 Prémios"),
        QStringLiteral("74 Viagens"),
        QStringLiteral("75 Sobre-aviso"),
        QStringLiteral("76 Prontidão"),
        QStringLiteral("77 Adicional por Tempo de Serviço"),
        QStringLiteral("78 Adicional por Transferência de Localidade de Trabalho"),
        QStringLiteral("79 Salário-Família Excedente ao Valor Legal"),
        QStringLiteral("80 Abono/Gratificação de Férias Excedente a 20 Dias Salário"),
        QStringLiteral("81 valor Global Diárias para Viagens - exc 50% Salário"),
        QStringLiteral("82 Ajuda de Custo art. 470 CLT"),
        QStringLiteral("83 Etapas Marítimos"),
        QStringLiteral("84 Licença-Prêmio Indenizada"),
        QStringLiteral("85 Quebra de Caixa"),
        QStringLiteral("86 Participação nos Lucros ou resultados"),
        QStringLiteral("87 Indenização a T[itulo de Incentivo à Demissão"),
        QStringLiteral("88 Bolsa Aprendizagem"),
        QStringLiteral("89 Abonos Desvinculados do salário"),
        QStringLiteral("90 Ganhos Eventuais Desvinculados do salário"),
        QStringLiteral("91 Reembolso Creche"),
        QStringLiteral("92 Reembolso Babá"),
        QStringLiteral("93 Gratificação Semestral"),
        QStringLiteral("94 Salário do Mês Anterior à Rescisão"),
        QStringLiteral("95 Outras Verbas "),
        QStringLiteral("96 Indemização art. 9º Lei nº 7.238/84"),
        QStringLiteral("97 Indenização Férias Escolares"),
        QStringLiteral("98 Multa do art. 476-A, § 5º, da CLT"),
        QStringLiteral("99 Ajuste do Saldo Devedor"),
        QStringLiteral("100 Pensão Alimentícia"),
        QStringLiteral("101 Adiantamento Salarial"),
        QStringLiteral("102 Adiantamento de 13º Salário"),
        QStringLiteral("103 Aviso-Prévio Indenizado"),
        QStringLiteral("104 Indenização art. 480 CLT"),
        QStringLiteral("105 Empréstimo em Consignação"),
        QStringLiteral("106 Vale-Transporte"),
        QStringLiteral("107 Reembolso do Vale-transporte"),
        QStringLiteral("108 Vale-Alimentação"),
        QStringLiteral("109 Reembolso do Vale-alimentação"),
        QStringLiteral("110 Contribuição para o FAPI"),
        QStringLiteral("111 Contribuição Sindical Laboral"),
        QStringLiteral("112.1 Previdência Social"),
        QStringLiteral("112.2 Previdência Social - 13º salário"),
        QStringLiteral("113 Comntribuição Previdência Complementar"),
        QStringLiteral("114.1 IRRF"),
        QStringLiteral("114.2 IRRF sobre o 13º Salário"),
        QStringLiteral("114.3 IRRF sobre Participação nos lucros ou resultados"),
        QStringLiteral("115 Outros Descontos"),
        QStringLiteral("116 Desconto de Valor Líquido de TRCT Quitado - decisão Judicial"),
    };
    return list;
}

RubricInsertResult insertStandardRubrics(QSqlDatabase db)
{
    RubricInsertResult result;
    // Compared on the client: exact text, case and trailing blanks included.
    QSet<QString> present;
    // Unreadable: every standard rubric is offered, and the key refuses the ones already there.
    Statement existing(QStringLiteral("SELECT rubrica FROM cadrubricas"), db.connectionName());
    if (existing.exec().ok()) {
        while (existing.next())
            present.insert(existing.value(0).toString());
    }
    for (const QString &rubric : standardRubrics()) {
        if (present.contains(rubric))
            continue;
        QString why;
        if (runStatement(db, QStringLiteral("INSERT INTO cadrubricas (rubrica) VALUES (:rubrica)"),
                         {{QStringLiteral(":rubrica"), rubric}}, &why)) {
            present.insert(rubric);
            ++result.inserted;
        } else {
            ++result.refused;
            result.reasons << rubric + QStringLiteral(": ") + why;
        }
    }
    return result;
}

} // namespace Registers
