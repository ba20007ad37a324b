#pragma once

#include <QWidget>

class EmployeeRecord;
class MaskedEdit;

// Tab "Documentos": work card, identity, CPF, voter, PIS, licences, bank and FGTS data.
class DocumentosTab : public QWidget {
    Q_OBJECT
public:
    DocumentosTab(EmployeeRecord &record, QWidget *parent = nullptr);

    MaskedEdit *cpf = nullptr;
    // `TForm1.DBEdit5Exit`: the CPF check digits ("CPF é inválido"; the value stays).
    void cpfSaiu();

private:
    EmployeeRecord &m_record;
};
