/*
 * Fills a grid with completed courses and the employees who took them, narrows it by course name
 * as the user types, and copies the rows on show to a spreadsheet. Geral and Filtra both refill
 * the one QueryList, so exportaPara runs no course statement of its own: it writes what the last
 * fill left there. Exporta calls exportaPara with an empty path and turns its results into
 * messages.
 */
#include "employees/pickers/course_search.h"

#include "core/database/connection.h"
#include "employees/pickers/query_list.h"
#include "employees/pickers/search_sql.h"
#include "employees/pickers/search_text.h"
#include "platform/base/dialogs.h"
#include "platform/dataset/statements/statement.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "ui_course_search.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TForm36::TForm36(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TForm36>())
    , m_list(new QueryList({{QStringLiteral("Numero"), QStringLiteral("Matr")},
                            {QStringLiteral("Funcionario"), QStringLiteral("Nome")},
                            {QStringLiteral("Curso"), QStringLiteral("Curso")},
                            {QStringLiteral("RealizadoPor"), QStringLiteral("Desenvolvido por")},
                            {QStringLiteral("DataConclusao"), QStringLiteral("Dt Conclusão")},
                            {QStringLiteral("CargaHoraria"), QStringLiteral("CH")}},
                           this))
{
    ui->setupUi(this);
    EnterNavigation::install(this);
    Filtro = ui->Filtro;
    Grade = ui->Grade;
    m_list->mostraEm(Grade);
    QPushButton *geral = ui->Geral;
    QPushButton *exporta = ui->Exporta;
    QPushButton *fecha = ui->Fecha;

    connect(Filtro, &QLineEdit::textChanged, this, &TForm36::Filtra);
    connect(geral, &QPushButton::clicked, this, &TForm36::Geral);
    connect(exporta, &QPushButton::clicked, this, &TForm36::Exporta);
    connect(fecha, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because Geral uses Filtro and m_list, and the grid has to be attached already to
    // show the first rows.
    Geral();
}

TForm36::~TForm36() = default;

void TForm36::Geral()
{
    // With signals on, clearing a filled box would emit textChanged and run Filtra, a needless
    // statement just before the full list is read.
    Filtro->blockSignals(true);
    Filtro->clear();
    Filtro->blockSignals(false);
    m_list->fill(SearchSql::courses(false));
    Filtro->setFocus();
}

void TForm36::Filtra()
{
    // When accept refuses a character it puts the cleaned text back in the box, which runs this
    // slot again from inside the call. That nested run does the fill, so this one just leaves.
    if (!SearchText::accept(Filtro, QStringLiteral("Filtrar pelo nome do curso"), this))
        return;
    m_list->fill(SearchSql::courses(true), SearchSql::courseValues(Filtro->text()));
}

bool TForm36::exportaPara(const QString &path, QString *error, bool *semPlanilha, QString *gravadoEm) const
{
    // Reset first, so that a later failure to save or open is not taken for a missing workbook.
    if (semPlanilha)
        *semPlanilha = false;
    Spreadsheet sheet;
    if (!sheet.ok()) {
        if (error)
            *error = sheet.error();
        if (semPlanilha)
            *semPlanilha = true;
        return false;
    }
    QString titular;
    Statement q(QStringLiteral("SELECT Empresa FROM titular ORDER BY IdTitular LIMIT 1"));
    // Without the head office's name the sheet goes out with an empty heading.
    if (q.exec().ok() && q.next())
        titular = q.value(0).toString();
    // Rows 1 to 3 hold the heading, row 5 the filter, row 6 the column titles; row 4 stays blank.
    sheet.setText(1, 1, titular);
    sheet.setText(2, 1, QStringLiteral("Recursos Humanos"));
    sheet.setText(3, 1, QStringLiteral("Relação de empregados que realizaram o curso informado"));
    sheet.setText(5, 1, QStringLiteral("Curso: ") + Filtro->text());
    const QStringList headings{QStringLiteral("Matrícula"), QStringLiteral("Empregado"), QStringLiteral("Curso"),
                               QStringLiteral("Desenvolvido por"), QStringLiteral("Data Conclusão"),
                               QStringLiteral("Carga Horária")};
    // The list counts from 0 and the sheet's columns from 1. The titles must keep the order in
    // which the loop below fills columns 1 to 6.
    for (int c = 0; c < headings.size(); ++c)
        sheet.setBold(6, c + 1, headings[c]);
    for (int r = 0; r < m_list->rows(); ++r) {
        // The first record (r = 0) lands on row 7, right under the titles; the tenth (r = 9) on
        // row 16.
        const int row = 7 + r;
        sheet.setText(row, 1, m_list->value(r, QStringLiteral("Numero")).toString());
        sheet.setText(row, 2, m_list->value(r, QStringLiteral("Funcionario")).toString());
        sheet.setText(row, 3, m_list->value(r, QStringLiteral("Curso")).toString());
        sheet.setText(row, 4, m_list->value(r, QStringLiteral("RealizadoPor")).toString());
        // A null date converts to an invalid QDate, and its cell is then left unset.
        const QDate d = m_list->value(r, QStringLiteral("DataConclusao")).toDate();
        if (d.isValid())
            sheet.setText(row, 5, d.toString(QStringLiteral("dd/MM/yyyy")));
        // Passed on as the QVariant the statement returned, not turned into text like the other
        // columns.
        sheet.setValue(row, 6, m_list->value(r, QStringLiteral("CargaHoraria")));
    }
    if (path.isEmpty()) {
        const bool opened = sheet.saveAndOpen(QStringLiteral("Cursos"));
        // Read before the result is tested, because this path is how Exporta tells a file that was
        // written but not opened from one that was never written.
        if (gravadoEm)
            *gravadoEm = sheet.writtenPath();
        if (!opened) {
            if (error)
                *error = sheet.error();
            return false;
        }
        return true;
    }
    if (!sheet.save(path)) {
        if (error)
            *error = sheet.error();
        return false;
    }
    return true;
}

void TForm36::Exporta()
{
    QString why;
    bool semPlanilha = false;
    QString gravadoEm;
    if (exportaPara(QString(), &why, &semPlanilha, &gravadoEm))
        return;
    if (!gravadoEm.isEmpty()) {
        Dialogs::information(Spreadsheet::notOpenedMessage(gravadoEm), this);
        return;
    }
    // When no workbook could be made, both messages appear; when the file could not be written,
    // just the second.
    if (semPlanilha)
        Dialogs::information(QStringLiteral("Não foi possível exportar para a planilha com MS Excel."), this);
    Dialogs::warning(QStringLiteral("Problema na criação da planilha"), this, QStringLiteral("Erro"));
}
