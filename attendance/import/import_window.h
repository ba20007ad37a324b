#pragma once

#include "attendance/import/punch_import.h"

#include <QDialog>

class BackgroundImport;
class LogLines;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;

// "Importa Registros de Ponto": reads a time clock's punch file into the employees' schedule
// rows and shows the log of the lines read, every line of it, until the next import or the
// window's closing. The import runs away from the window, which stays responsive: a long file
// shows its progress and "Cancela" stops it within a few thousand days' writes; the outcome is
// told as soon as it is known, and the log shown once written whole.
class TForm102 : public QDialog {
    Q_OBJECT
public:
    explicit TForm102(QWidget *parent = nullptr);

    QLineEdit *Arquivo = nullptr;
    QPushButton *Procura = nullptr;
    QPushButton *Importar = nullptr;
    QPushButton *Fecha = nullptr;
    QListView *Log = nullptr; // the log's lines, read from its file as they are shown
    QProgressBar *Progresso = nullptr;
    QPushButton *Cancela = nullptr;
    // How the import reads the file (its batches); the window adds its progress, its stop and
    // the employee list's filter. A progress given here is called too, on the import's thread.
    PunchImport::Options options;
    ~TForm102() override;

    // The window stays open while a file is imported.
    void reject() override;

public slots:
    void escolheArquivo();
    // `TForm102.sButton4Click`.
    void sButton4Click();

private:
    // `told`: the clerk was shown the outcome before the log was whole.
    PunchImport::Result import(QIODevice &input, QIODevice &log, bool *told);
    // The outcome's message, if any.
    void tell(const PunchImport::Result &result);
    // While a file is imported only "Cancela" is at hand.
    void setImporting(bool importing);

    bool m_importing = false;
    BackgroundImport *m_running = nullptr; // the import under way, for "Cancela"
    LogLines *m_log = nullptr;
};

namespace PunchImportWindow {
void registraJanelas();
}
