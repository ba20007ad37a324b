#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm10;
}

class DatasetBinder;
class QComboBox;
class QLineEdit;
class QListWidget;

// `TForm10` "Cadastro de cursos por cargos": the courses a job function needs, chosen by moving
// course names from the course register (left) to the function's list (right).
class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(QWidget *parent = nullptr);
    ~TForm10() override;

    QComboBox *functionCombo() const { return m_funcao; }
    QListWidget *origem() const { return m_origem; }
    QListWidget *destino() const { return m_destino; }
    QLineEdit *observacoes() const { return m_obs; }

    // Left list: every course of the register.
    void montaListaCursos();
    // Right list: the courses of the function chosen in the combo.
    void cursoFuncao();
    // A function chosen in the combo becomes the data module's current function.
    void escolheFuncao();
    void busca();
    void adiciona();
    void remove();

    // Index of the first selected item of `list`, -1 when none.
    static int itemSelecionado(const QListWidget *list);
    // The item a search for `text` selects: the first whose text begins with it (ignoring case),
    // looking from the second item to the last and then at the first; -1 when none.
    static int buscaIndice(const QStringList &items, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString funcaoEscolhida() const;
    // Makes the function the combo shows the data module's current one; false when it is not
    // (none chosen, or another clerk removed it).
    bool naFuncaoEscolhida();
    void mostraObservacoes();
    void relerCursos();

    std::unique_ptr<Ui::TForm10> m_ui;
    QComboBox *m_funcao = nullptr;
    QListWidget *m_origem = nullptr;
    QListWidget *m_destino = nullptr;
    QLineEdit *m_obs = nullptr;
    DatasetBinder *m_binder = nullptr;
};

namespace Courses {

void abreTForm10(QWidget *parent = nullptr);
// Makes the main window's commands reach `TForm10`.
void registraJanelas();

} // namespace Courses
