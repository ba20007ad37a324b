#pragma once

#include <QDialog>

class QComboBox;

// "Indicar Remetente e Destinatário": who sends the admission form and to whom. Each list keeps
// its own choice; equal names are only warned about.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);

    QComboBox *De = nullptr;
    QComboBox *Para = nullptr;
    // The sender and the recipient (`TForm6.Remetente`, `TForm6.Destinatario`).
    QString Remetente;
    QString Destinatario;

private:
    void leftDe();
    void leftPara();
    // "Para" has been left since its choice last changed (its warning, if any, was shown).
    bool m_paraLeft = true;
};
