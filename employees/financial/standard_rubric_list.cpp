/*
 * Keeps the termination rubrics in one fixed table and hands out those whose flags include the use
 * asked for. Nothing is read from the database or cached: each call of of() walks the table and
 * builds a new list. A rubric can serve the register and one side of the form at once, so a change
 * to its text shows in each list it belongs to.
 */
#include "employees/financial/standard_rubric_list.h"

namespace StandardRubrics {
namespace {

struct Rubric {
    // A plain literal lets the table be constexpr. of() reads it as UTF-8, so the accents depend
    // on the literals being compiled in that encoding, and it trims nothing.
    const char *text;
    // Values of Use joined with |, which gives an int and no longer a Use.
    int uses;
};

constexpr Rubric rubrics[] = {
    {"50 Saldo de Salário", Register | Credit},
    {"51 Comissões", Register | Credit},
    {"52 Gratificação", Register | Credit},
    {"53 Adicional de Insalubridade", Register | Credit},
    {"54 Adicional de Periculosidade", Register | Credit},
    {"55 Adicional Noturno", Register | Credit},
    {"56 Horas-Extras", Register | Credit},
    {"57 Gorjetas", Register | Credit},
    {"58 Descanso Semanal Remunerado (DSR)", Register | Credit},
    {"59 Reflexo do DSR sobre Salário Variável", Register | Credit},
    {"60 Multa art. 477, § 8º CLT", Register | Credit},
    {"61 Multa art. 479 CLT", Register},
    {"62 Salário-Família", Register | Credit},
    {"63 13º Salário Proporcional", Register | Credit},
    {"64 13º Salário Exercícios Anteriores", Register | Credit},
    {"65 Férias Proporcionais", Register | Credit},
    {"66 Férias Vencidas", Register | Credit},
    {"67 Férias Vencidas (Reflexo/Dobra)", Register},
    {"68 Terço Constitucional de Férias", Register | Credit},
    {"69 Aviso-Prévio Indenizado", Register | Credit},
    {"70 13º Salário (Aviso Prévio Indenizado)", Register | Credit},
    {"71 Férias (Aviso Prévio Indenizado)", Register | Credit},
    {"72 Percentagem", Register},
    {"73 Prémios", Register},
    {"74 Viagens", Register},
    {"75 Sobre-aviso", Register},
    {"76 Prontidão", Register},
    {"77 Adicional por Tempo de Serviço", Register},
    {"78 Adicional por Transferência de Localidade de Trabalho", Register},
    {"79 Salário-Família Excedente ao Valor Legal", Register},
    {"80 Abono/Gratificação de Férias Excedente a 20 Dias Salário", Register},
    {"81 valor Global Diárias para Viagens - exc 50% Salário", Register},
    {"82 Ajuda de Custo art. 470 CLT", Register},
    {"83 Etapas Marítimos", Register},
    {"84 Licença-Prêmio Indenizada", Register},
    {"85 Quebra de Caixa", Register},
    {"86 Participação nos Lucros ou resultados", Register},
    {"87 Indenização a T[itulo de Incentivo à Demissão", Register},
    {"88 Bolsa Aprendizagem", Register},
    {"89 Abonos Desvinculados do salário", Register},
    {"90 Ganhos Eventuais Desvinculados do salário", Register},
    {"91 Reembolso Creche", Register},
    {"92 Reembolso Babá", Register},
    {"93 Gratificação Semestral", Register},
    {"94 Salário do Mês Anterior à Rescisão", Register},
    {"95 Outras Verbas ", Register},
    {"96 Indemização art. 9º Lei nº 7.238/84", Register},
    {"97 Indenização Férias Escolares", Register},
    {"98 Multa do art. 476-A, § 5º, da CLT", Register},
    {"99 Ajuste do Saldo Devedor", Register | Credit},
    {"100 Pensão Alimentícia", Register | Debit},
    {"101 Adiantamento Salarial", Register | Debit},
    {"102 Adiantamento de 13º Salário", Register | Debit},
    {"103 Aviso-Prévio Indenizado", Register | Debit},
    {"104 Indenização art. 480 CLT", Register},
    {"105 Empréstimo em Consignação", Register},
    {"106 Vale-Transporte", Register},
    {"107 Reembolso do Vale-transporte", Register},
    {"108 Vale-Alimentação", Register},
    {"109 Reembolso do Vale-alimentação", Register},
    {"110 Contribuição para o FAPI", Register},
    {"111 Contribuição Sindical Laboral", Register},
    {"112.1 Previdência Social", Register | Debit},
    {"112.2 Previdência Social - 13º salário", Register | Debit},
    {"113 Comntribuição Previdência Complementar", Register},
    {"114.1 IRRF", Register | Debit},
    {"114.2 IRRF sobre o 13º Salário", Register | Debit},
    {"114.3 IRRF sobre Participação nos lucros ou resultados", Register},
    {"115 Outros Descontos", Register},
    {"115.1 Outros Descontos (Adiantamento)", Debit},
    {"115.2 Outros Descontos (CONVÊNIO DE FARMÁCIA)", Debit},
    {"116 Desconto de Valor Líquido de TRCT Quitado - decisão Judicial", Register},
};

} // namespace

QStringList of(Use use)
{
    QStringList list;
    // One shared bit is enough: row 50 holds 1 | 2 = 3, so Credit gives 3 & 2 = 2 and takes it,
    // while Debit gives 3 & 4 = 0 and passes over it.
    for (const Rubric &r : rubrics)
        if (r.uses & use)
            list << QString::fromUtf8(r.text);
    return list;
}

} // namespace StandardRubrics
