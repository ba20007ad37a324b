#pragma once

#include "platform/report/layout/layout.h"

#include <QDialog>
#include <QStringList>

class DateEdit;
class QComboBox;
class QListWidget;

// "Planilha Intervalo de Descando": for each checked employee a blank rest-interval sheet, one
// line per day of the period with boxes for the morning's and the afternoon's entry, exit and
// signature, each sheet in a maximised preview of its own, from which the clerk prints.
class TForm93 : public QDialog {
    Q_OBJECT
public:
    explicit TForm93(QWidget *parent = nullptr);

    QComboBox *Lotacao = nullptr;
    QListWidget *Empregados = nullptr;
    DateEdit *DataInicio = nullptr;
    DateEdit *DataFim = nullptr;

    // The active employees of the chosen sector (all when it begins with "Todos"), by name, none
    // checked; the number and the company of each item are kept beside it.
    void ListaAtivos();
    // "Imprime selecionados": the sheets of the checked employees, in list order. Returns how
    // many were shown.
    int imprimeSelecionados();

    static Report::Layout layout();

private:
    QStringList m_numbers, m_companies;
};

namespace Sheets {
// Registers the window's opener with the main window's commands.
void registraJanelas();
}
