/*
 * Keeps the table that ties each view right's column in usuarios to its context field, its tab and
 * its caption, so that callers can loop over the rights.
 */
#include "core/login/rights.h"

#include "core/context/working_context.h"

const std::array<Right, 12> &rights()
{
    // The position in the list matters: the users window pairs entry i with check box i and reads
    // it from result column 3 + i, and its loops run to 12. Built on the first call, then shared
    // by reference.
    static const std::array<Right, 12> list{{
        {"verpessoais", &WorkingContext::VerPessoais, "TabSheet1", "Registro de dados pessoais"},
        {"verdocumentos", &WorkingContext::VerDocumentos, "TabSheet2", "Registro de dados documentos"},
        {"verregistro", &WorkingContext::VerRegistro, "TabSheet3", "Registro gerais"},
        {"vercursos", &WorkingContext::VerCursos, "TabSheet13", "Registro de cursos"},
        {"veradmissionais", &WorkingContext::VerAdmissionais, "TabSheet4", "Registro de dados admissão"},
        {"versalfamilia", &WorkingContext::VerSalFamilia, "TabSheet5", "Registro de salário família"},
        {"vertransporteref", &WorkingContext::VerTransporteRef, "TabSheet6", "Registro de transp/refeição"},
        {"verdireitos", &WorkingContext::VerDireitos, "TabSheet8", "Registro de direitos/obrig"},
        {"verocorrencias", &WorkingContext::VerOcorrencias, "TabSheet9", "Registro de ocorrências"},
        {"verdocdigitais", &WorkingContext::VerDocDigitais, "TabSheet14", "Registro de doc digitais"},
        {"veremprestimos", &WorkingContext::VerEmprestimos, "ts1", "Registro de empréstimos"},
        {"verfinanceiro", &WorkingContext::VerFinanceiro, "TabSheet18", "Registro financeiros"},
    }};
    return list;
}
