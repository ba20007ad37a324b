/*
 * Opens the sheet at construction and turns each failure of the export into a single dialog for
 * the user.
 */
#include "core/output/spreadsheet_writer.h"

#include "platform/base/dialogs.h"

SpreadsheetWriter::SpreadsheetWriter(const QString &title, QWidget *parent)
    : m_sheet(QStringLiteral("Plan1")), m_title(title), m_parent(parent)
{
    if (!m_sheet.ok())
        Dialogs::information(QStringLiteral("Não foi possível exportar para a planilha com MS Excel."), parent);
}

bool SpreadsheetWriter::finish(QString *path)
{
    // The constructor has already told the user of this failure.
    if (!m_sheet.ok())
        return false;
    if (m_sheet.saveAndOpen(m_title.isEmpty() ? QStringLiteral("Planilha") : m_title, path))
        return true;
    // A path left after the failed call means the file was written but not opened.
    if (!m_sheet.writtenPath().isEmpty()) {
        Dialogs::information(Spreadsheet::notOpenedMessage(m_sheet.writtenPath()), m_parent);
        return false;
    }
    Dialogs::warning(QStringLiteral("Problema na criação da planilha"), m_parent, QStringLiteral("Erro"));
    return false;
}
