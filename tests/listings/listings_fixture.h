/*
 * Seeds a small test database and turns a press of a window's PDF button into text a case can
 * compare. ListingsCase redirects output while it lives: the constructor sets the clock, the
 * output folder and the working context, pdf() clicks and reads the newest file, and the
 * destructor lifts the redirection. Changes to the context belong after the constructor, which
 * resets it.
 */
#pragma once

#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include "core/context/working_context.h"
#include "core/listing/listing_window.h"
#include "platform/printing/printers.h"
#include "tests/support/test_database.h"

#include <QPushButton>
#include <QTemporaryDir>

// Two companies, their employees and what the listings read of them; the clock stands on
// 15/03/2024 unless a case moves it.
inline bool seedListings(TestDatabase &db)
{
    // The chain stops at the first insert that fails and returns false. Number 00000001 exists in
    // both companies, so an employee is known by number and company together.
    return db.exec("INSERT INTO titular (Empresa, TempoAvisoFerias) VALUES ('Matriz Central', 30)")
        && db.exec("INSERT INTO empresas (NomeEmpresa) VALUES ('Filial 01 Serviços Ltda'), ('Padaria Pão Dourado Ltda')")
        && db.exec("INSERT INTO unidades (Unidade) VALUES ('Obra'), ('Escritório')")
        && db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento, lotacao, cargo, salario, "
                   "adicional, cic, Identidade, pis, dtnascimento, CartTrabalho, SerieTrabalho, DataDe, DataAte, habilitacao, "
                   "validadehabilitacao) VALUES "
                   "('00000001', 'Filial 01 Serviços Ltda', 'ANA', '2020-01-10', NULL, 'Obra', 'Pedreira', 1000, 'Insalubridade', '111', 'RG1', "
                   "'P1', '1990-03-15', 'C1', 'S1', '2024-01-01', '2024-03-01', 'CNH1', '2024-03-31'),"
                   "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO', '2024-03-15', NULL, 'Escritório', 'Auxiliar', 2000.5, NULL, '222', 'RG2', "
                   "'P2', '1985-04-10', 'C2', 'S2', NULL, NULL, NULL, NULL),"
                   "('00000003', 'Filial 01 Serviços Ltda', 'CARLA', '2019-06-01', '2024-03-10', 'Obra', 'Servente', 900, NULL, '333', 'RG3', "
                   "'P3', '1992-12-20', 'C3', 'S3', NULL, NULL, NULL, NULL),"
                   "('00000001', 'Padaria Pão Dourado Ltda', 'DIEGO', '2023-03-01', NULL, 'Obra', 'Vendedor', 1500, NULL, '444', 'RG4', "
                   "'P4', '1980-01-05', 'C4', 'S4', NULL, NULL, NULL, NULL)");
}

// Output captured: PDFs land in a temporary folder and are collected instead of opened.
class ListingsCase {
public:
    explicit ListingsCase(const QDateTime &now = QDateTime(QDate(2024, 3, 15), QTime(10, 0)))
    {
        captureOutput(now, m_dir.filePath(QStringLiteral("Documentos")), &opened);
        resetContext();
        context().ImpressoraPDF = Printers::LegacyPdfName;
        // The index is looked up from the name set just above, so the name must come first.
        context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    }
    // Runs before the members are destroyed, so the capture ends while the list it was given still
    // exists.
    ~ListingsCase() { releaseOutput(); }

    // "Gera PDF" pressed: the text of the PDF written, lines squeezed; empty when none was.
    QString pdf(ListingWindow &w)
    {
        // Comparing counts tells a new PDF from one left by an earlier press.
        const int before = int(opened.size());
        w.button(QStringLiteral("Gera PDF"))->click();
        if (opened.size() == before)
            return QString();
        return squeezedLines(pdfText(opened.last())).join(QLatin1Char('\n'));
    }

    QStringList opened;

private:
    QTemporaryDir m_dir;
};
