#pragma once

#include "tests/report/output_seams.h"
#include "tests/report/pdf_text.h"

#include "core/context/working_context.h"
#include "platform/printing/printers.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QTemporaryDir>

// April 2024 as the voucher period (01/04 a Monday); the base period is March.
//   Filial 01 Serviços Ltda 00000001 ANA    routes 1 and 4 on "Viação Sol" "101" at 4.40; schedule 01..20/04
//   Filial 01 Serviços Ltda 00000002 BRUNO  admitted 10/04; "Viação Sol" "Linha Longa Centro" 5.00 and "Expresso Lua" "200" 3.00;
//                        schedule 08..12/04
//   Filial 01 Serviços Ltda 00000003 CARLA  dismissed 31/03: not listed
//   Filial 01 Serviços Ltda 00000004 DANI   dismissed 01/04; "Expresso Lua" "300" 3.50; schedule 01 and 02/04; absent 10 and
//                        12/03, present 11/03 (a day is one schedule row: the server refuses a second)
//   Filial 01 Serviços Ltda 00000005 EDU    no fare: not listed
//   Padaria Pão Dourado Ltda 00000001 GABI   "Viação Sol" "X" 2.50; no schedule
inline bool seedVouchers(TestDatabase &db)
{
    QString schedule = QStringLiteral("INSERT INTO escala (Numero, Empresa, DataDe, Falta) VALUES ");
    QStringList rows;
    for (int day = 1; day <= 20; ++day)
        rows << QStringLiteral("('00000001', 'Filial 01 Serviços Ltda', '2024-04-%1', 'N')").arg(day, 2, 10, QLatin1Char('0'));
    for (int day = 8; day <= 12; ++day)
        rows << QStringLiteral("('00000002', 'Filial 01 Serviços Ltda', '2024-04-%1', 'N')").arg(day, 2, 10, QLatin1Char('0'));
    rows << QStringLiteral("('00000004', 'Filial 01 Serviços Ltda', '2024-04-01', 'N')") << QStringLiteral("('00000004', 'Filial 01 Serviços Ltda', '2024-04-02', 'N')")
         << QStringLiteral("('00000004', 'Filial 01 Serviços Ltda', '2024-03-10', 'S')")
         << QStringLiteral("('00000004', 'Filial 01 Serviços Ltda', '2024-03-11', 'N')") << QStringLiteral("('00000004', 'Filial 01 Serviços Ltda', '2024-03-12', 'S')");
    schedule += rows.join(QStringLiteral(", "));
    return db.exec("INSERT INTO titular (Empresa) VALUES ('Matriz Central')")
        && db.exec("INSERT INTO empresas (NomeEmpresa, EnderecoEmpresa, CNPJEmpresa) VALUES "
                   "('Filial 01 Serviços Ltda', 'Rua das Flores, 10', '11.111.111/0001-11'), ('Padaria Pão Dourado Ltda', 'Av. Beira Mar, 5', '22.222.222/0001-22')")
        && db.exec("INSERT INTO empresastransporte (Empresa) VALUES ('Viação Sol'), ('Expresso Lua')")
        && db.exec("INSERT INTO registro (numero, Empresa, funcionario, admissao, DtDesligamento, empresa1, trajeto1, vale1, "
                   "empresa4, trajeto4, vale4, HD2, HD3, HD4, HD5, HD6) VALUES "
                   "('00000001', 'Filial 01 Serviços Ltda', 'ANA', '2020-01-10', NULL, 'Viação Sol', '101', 4.40, 'Viação Sol', '101', 4.40, "
                   "'08:00', '08:00', '08:00', '08:00', '08:00'),"
                   "('00000002', 'Filial 01 Serviços Ltda', 'BRUNO', '2024-04-10', NULL, 'Viação Sol', 'Linha Longa Centro', 5.00, 'Expresso Lua', "
                   "'200', 3.00, '08:00', '08:00', '08:00', '08:00', '08:00'),"
                   "('00000003', 'Filial 01 Serviços Ltda', 'CARLA', '2019-06-01', '2024-03-31', 'Viação Sol', '101', 4.40, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, NULL, NULL),"
                   "('00000004', 'Filial 01 Serviços Ltda', 'DANI', '2019-06-01', '2024-04-01', 'Expresso Lua', '300', 3.50, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, NULL, NULL),"
                   "('00000005', 'Filial 01 Serviços Ltda', 'EDU', '2019-06-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                   "NULL, NULL),"
                   "('00000001', 'Padaria Pão Dourado Ltda', 'GABI', '2021-02-01', NULL, 'Viação Sol', 'X', 2.50, NULL, NULL, 0, '08:00', "
                   "'', '00:00', NULL, NULL)")
        && db.exec(schedule);
}

// Output captured: PDFs land in a temporary folder, what would be opened is collected.
class OutputCase {
public:
    explicit OutputCase(const QDateTime &now = QDateTime(QDate(2024, 4, 15), QTime(10, 0)))
    {
        captureOutput(now, folder(), &opened);
        resetContext();
        context().ImpressoraPDF = Printers::LegacyPdfName;
        context().IndiceImpressoraPDF = Printers::indexOf(context().ImpressoraPDF);
    }
    ~OutputCase() { releaseOutput(); }

    QString folder() const { return m_dir.filePath(QStringLiteral("Documentos")); }
    QStringList pdfs() const
    {
        QStringList out;
        for (const QString &name : QDir(folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            out << QDir(folder()).filePath(name);
        return out;
    }

    QStringList opened;

private:
    QTemporaryDir m_dir;
};
