#pragma once

#include <QDialog>

namespace Ui {
class TForm32;
}
struct WorkingContext;

// "Acesso ao sistema": the login of each run of the start-up sequence. Accepted after a
// successful login; rejected when the program is to end ("Encerrar" or the fourth failure).
class TForm32 : public QDialog {
    Q_OBJECT
public:
    explicit TForm32(WorkingContext &ctx, QWidget *parent = nullptr);
    ~TForm32() override;

    void sButton1Click(); // "Submeter"
    void sButton2Click(); // "Encerrar"

    class QLineEdit *userEdit() const;
    class QLineEdit *passwordEdit() const;
    int failures() const { return m_failures; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void limpa();
    // Asks twice for a password that replaces the built-in one; false when the user gave up or it
    // could not be stored (the login then does not happen).
    bool trocaSenhaInicial(const QString &name);

    Ui::TForm32 *ui;
    WorkingContext &m_ctx;
    int m_failures = 0;
    bool m_podeFechar = false;
};
