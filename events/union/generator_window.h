#pragma once

#include <QDialog>

class DateEdit;
class MoneyEdit;
class QComboBox;
class QPushButton;

// `TForm89` "Gera contribuição sindical": one contribution for every eligible employee of a
// company and union (events/union/contribution_generator.h); the clerk is told how many were
// written and refused.
class TForm89 : public QDialog {
    Q_OBJECT
public:
    explicit TForm89(QWidget *parent = nullptr);

    QComboBox *empresa = nullptr;
    QComboBox *sindicato = nullptr;
    QComboBox *referencia = nullptr;
    DateEdit *dataGuia = nullptr;
    QComboBox *tipo = nullptr;
    MoneyEdit *valorFixo = nullptr;
    MoneyEdit *percentual = nullptr;
    QPushButton *gerar = nullptr;

    void GeraContribuicao();
};

namespace UnionWindows {
// Makes the main window's commands reach `TForm89` and `TForm94`.
void registraJanelas();
} // namespace UnionWindows
