#pragma once

#include "platform/spreadsheet/spreadsheet.h"

#include <QString>
#include <QVariant>

class QWidget;

// The exports that fill a spreadsheet cell by cell (title rows, a header row, one row per
// record): an .xlsx file built here and opened with the desktop's spreadsheet program when
// finished; nothing else is saved. When the workbook cannot be created the user sees "Não foi
// possível exportar para a planilha com MS Excel."; when it cannot be written, a warning
// "Problema na criação da planilha" titled "Erro"; when it was written but no program opened it,
// where the file lies.
class SpreadsheetWriter {
public:
    explicit SpreadsheetWriter(const QString &title, QWidget *parent = nullptr);

    // False (the message already shown) when the workbook could not be created.
    bool ok() const { return m_sheet.ok(); }
    Spreadsheet &sheet() { return m_sheet; }

    // Cells by row and column from 1, typed by the value.
    void cell(int row, int column, const QVariant &value) { m_sheet.setValue(row, column, value); }

    // Saves into a temporary file and opens it (true only when both happened). The file's path goes
    // to `path` when given.
    bool finish(QString *path = nullptr);

private:
    Spreadsheet m_sheet;
    QString m_title;
    QWidget *m_parent;
};
