#pragma once

#include <QDialog>
#include <QVariant>

class DatasetBinder;
namespace Ui {
class TForm27;
}

// `TForm27` "Configuração de Contratos": contract templates and their numbered clauses, edited
// on the data module's `TblCaput` and `TblClausula`, with the names the merge fills beside them.
// A template's clauses follow it: a new number carries them and deleting it deletes them, each
// in one transaction with the template's own post or delete.
class TForm27 : public QDialog {
    Q_OBJECT
public:
    explicit TForm27(QWidget *parent = nullptr);
    ~TForm27() override;

    void Button1Click();  // template "Novo"
    void Button2Click();  // template "Exclui"
    void sButton1Click(); // "Localiza"
    void sButton2Click(); // "Fecha"
    void sButton3Click(); // clause "Novo"
    void sButton4Click(); // clause "Exclui"
    void DBEdit1Exit();
    void DBEdit3Exit();

    // The clause number "Novo" proposes for the current template.
    static int nextClauseNumber(const QList<int> &existing);

    static void registraJanela();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void FormShow();
    // Posts the pending template and clause rows; false (the reason shown) when one was refused
    // for another reason than a repeated number.
    bool postPending();
    bool postShowingRefusal(class Dataset &dataset);

    Ui::TForm27 *ui;
    DatasetBinder *m_caput = nullptr;
    DatasetBinder *m_clause = nullptr;
    bool m_shown = false;
    QVariant m_contratoAtEnter;
    QVariant m_ordemAtEnter;
};
