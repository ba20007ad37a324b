#pragma once

#include <QWidget>

class EmployeeRecord;
class MaskedEdit;
class QGroupBox;
class QListWidget;
class WorkCardsPanel;

// Tab "Documentos": work card, identity, CPF, voter, PIS, licences, bank and FGTS data.
class DocumentosTab : public QWidget {
    Q_OBJECT
public:
    DocumentosTab(EmployeeRecord &record, QWidget *parent = nullptr);

    MaskedEdit *cpf = nullptr;
    // `TForm1.DBEdit5Exit`: the CPF check digits ("CPF é inválido"; the value stays).
    void cpfSaiu();

    // The issuing bodies already typed ("EXPEDIDORES"); a double click takes one while the row is
    // in edit.
    QGroupBox *painelExpedidores = nullptr;
    QListWidget *listaExpedidores = nullptr;
    void mostraExpedidores();
    void escolheExpedidor(const QString &orgao);

    WorkCardsPanel *outrasCarteiras = nullptr; // "Outras"

private:
    EmployeeRecord &m_record;
};
