#pragma once

#include <QDialog>

namespace Ui {
class TForm128;
}
struct WorkingContext;

// "Seleção de empresa / base de dados": picks one entry of "Configura.cfg" for this run, or ends
// the program.
class TForm128 : public QDialog {
    Q_OBJECT
public:
    TForm128(WorkingContext &ctx, QWidget *parent = nullptr);
    ~TForm128() override;

    void Inicia();
    void sButton1Click(); // "Acessa"
    void sButton2Click(); // "Encerra"

    // The drop-down list (tests choose or type through it).
    class QComboBox *comboBox() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TForm128 *ui;
    WorkingContext &m_ctx;
};
