#pragma once

#include <QDateTime>
#include <QString>

// The values through which the program's windows hand work to each other: the current employee
// and company, the main window's filter, the logged user with his rights, the PDF printer and the
// connection settings chosen at start. One object for the whole run; windows read and write it
// through context().
struct WorkingContext {
    // Current employee and company.
    QString EmpresaAtual;
    QString MatriculaAtual;        // 8 digits
    QString NomeEmpregadoAtual;

    // The main window's employee filter: 1 all, 2 active, 3 on notice, 4 dismissed.
    int ModoFiltro = 0;
    QString FiltroEmpresa;         // "Todas" means no filter
    QString FiltroUnidade;         // "Todas" means no filter
    int ModoListagem = 0;          // which listing "Relação de funcionários por empresa" shows (0..3)

    // PDF printer (-1 when it is not installed).
    QString ImpressoraPDF;
    int IndiceImpressoraPDF = -1;

    int QtdFeriados = 0;           // result of the last VerFeriados
    QString AcaoAcesso;            // audit text of the next row of `acessos`

    // Logged user and his twelve view rights ("S" or "N").
    QString Usuario;
    QString TipoUsuario;           // "Administrador" or "Operador"
    QString VerPessoais, VerDocumentos, VerRegistro, VerCursos, VerAdmissionais, VerSalFamilia,
        VerTransporteRef, VerDireitos, VerOcorrencias, VerDocDigitais, VerEmprestimos, VerFinanceiro;

    // Hand-over values between windows.
    int CodigoFornecedor = 0;
    int CodigoItem = 0;
    QDateTime DataInicialOcorrencia;
    QDateTime DataFinalOcorrencia;
    QString ArquivoDigitalizado;
    QString MatriculaProposta;     // 8 digits, proposed for a new employee
    bool MatriculaValida = false;

    // Settings and start-up.
    QString ArquivoConfigura;      // path of "Configura.cfg"
    bool EncerraInicio = false;
    QString ArquivoIni;            // path of "Rure.ini"
    QString NomeSkin;
    QString AcessaFTP;             // "sim" or "não"
    QString BaseDados, Servidor, Porta, UsuarioBanco, Senha;
    qint64 TamanhoAtualizacao = 0;

    bool isAdministrator() const { return TipoUsuario == QLatin1String("Administrador"); }
};

// The one working context of the run.
WorkingContext &context();
// Back to the empty context (tests).
void resetContext();
