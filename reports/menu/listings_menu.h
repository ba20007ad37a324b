#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;

// "Escolha de relatórios": the listings in one choice. "Imprimir" opens the chosen listing window
// modally and comes back to the choice when it closes. A listing whose window the program does
// not offer (yet) is shown disabled.
class TForm51 : public QDialog {
    Q_OBJECT
public:
    explicit TForm51(QWidget *parent = nullptr);

    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *Imprimir = nullptr;

    // The opener each item runs, by position.
    static QString openerOf(int item);

public slots:
    void imprime();

protected:
    bool event(QEvent *e) override;

private:
    void enableItems();
    bool m_saying = false;
    bool m_skipActivation = false;
};

namespace ListingsMenu {
// Registers the menu's opener (the tool button "Relatórios do sistema  (F8)" and F8).
void registraJanelas();
}
