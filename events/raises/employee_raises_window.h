#pragma once

#include <QDialog>

class DatasetBinder;
class QComboBox;

// `TForm22` "Registro de aumentos salariais": the raise history of the current employee; choosing
// a function brings its CBO.
class TForm22 : public QDialog {
    Q_OBJECT
public:
    explicit TForm22(QWidget *parent = nullptr);
    ~TForm22() override;

    QComboBox *cargo = nullptr;

    void escolheFuncao();
    void novo();
    void exclui();

protected:
    void done(int result) override;

private:
    bool postRow();
    DatasetBinder *m_binder = nullptr;
};

namespace Raises {
// Makes the record's command reach `TForm22`.
void registraTForm22();
} // namespace Raises
