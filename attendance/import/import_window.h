#pragma once

#include "attendance/import/punch_import.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Importa Registros de Ponto": reads a time clock's punch file into the employees' schedule
// rows and shows the log of the lines read. A long file shows its progress and can be stopped
// with "Cancela" once the batch being written is written.
class TForm102 : public QDialog {
    Q_OBJECT
public:
    explicit TForm102(QWidget *parent = nullptr);

    QLineEdit *Arquivo = nullptr;
    QPushButton *Procura = nullptr;
    QPushButton *Importar = nullptr;
    QPushButton *Fecha = nullptr;
    QPlainTextEdit *Log = nullptr;
    QProgressBar *Progresso = nullptr;
    QPushButton *Cancela = nullptr;
    // How the import reads the file (its batches); the window adds its progress.
    PunchImport::Options options;

    // The window stays open while a file is imported.
    void reject() override;

public slots:
    void escolheArquivo();
    // `TForm102.sButton4Click`.
    void sButton4Click();

private:
    PunchImport::Result import(QIODevice &input, QIODevice &log);
    // While a file is imported only "Cancela" is at hand.
    void setImporting(bool importing);

    bool m_importing = false;
    bool m_cancel = false;
};

namespace PunchImportWindow {
void registraJanelas();
}
