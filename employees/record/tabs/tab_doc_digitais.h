#pragma once

#include "employees/record/tabs/detail_tab.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Tab "Doc Digitais": the employee's documents folder and the list of digital documents (a
// description and a file path each) added from a file, a scan or the documents folder's files.
class DigitalDocumentsTab : public DetailTab {
    Q_OBJECT
public:
    explicit DigitalDocumentsTab(EmployeeRecord &record, QWidget *parent = nullptr);

    static DetailTabConfig description();
    static constexpr int PathLength = 140;   // bancoimagens.Caminho
    static constexpr int FolderLength = 160; // registro.PastaDocumentos

    QString deleteQuestion() const override;

    // "Visualiza": the document opened by the desktop.
    void visualiza();
    // The button beside "Caminho do documento": a file becomes the current document's path.
    bool escolheArquivo();
    void limpaCaminho();
    // "Obter": a scan saved in the documents folder and recorded.
    bool obter();
    // The folder button: a folder chosen (created after asking) becomes the documents folder.
    bool escolhePasta();
    // Leaving the folder field: the row is posted and a missing folder is created.
    void pastaSaiu();
    // "Mostra arquivos ...": the folder's files in the panel.
    void mostraArquivos();
    // `TForm1.BuscaDocumentos`: a file of the folder chosen in the panel; an entry already naming
    // it is edited instead of adding a second one.
    void BuscaDocumentos();
    // "Insere": a new entry for the chosen file.
    void insere();
    // Leaving the panel's description: the entry is recorded with the file's path.
    void descricaoSaiu();

    QLineEdit *pasta = nullptr;
    QGroupBox *painelArquivos = nullptr;
    QLineEdit *rotuloPasta = nullptr; // read-only: a long folder scrolls instead of widening the record
    QListWidget *arquivos = nullptr;
    QLineEdit *descricaoArquivo = nullptr;
    QPushButton *insereButton = nullptr;

private:
    QString folder() const;
    // Puts the current entry in edit, or starts one when the employee has none.
    bool editEntry();
    bool postEmployee();
};
