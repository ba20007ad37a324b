#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Importa Registros de Ponto": reads a time clock's punch file into the employees' schedule
// rows and shows the log of the lines read.
class TForm102 : public QDialog {
    Q_OBJECT
public:
    explicit TForm102(QWidget *parent = nullptr);

    QLineEdit *Arquivo = nullptr;
    QPushButton *Procura = nullptr;
    QPushButton *Importar = nullptr;
    QPushButton *Fecha = nullptr;
    QPlainTextEdit *Log = nullptr;

public slots:
    void escolheArquivo();
    // `TForm102.sButton4Click`.
    void sButton4Click();
};

namespace PunchImportWindow {
void registraJanelas();
}
