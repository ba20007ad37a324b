#pragma once

#include "core/output/report_output.h"
#include "platform/report/layout/layout.h"

#include <QDialog>
#include <QString>

class DatasetBinder;
class PhotoView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// `TForm91` "Autorização de saída": the exit authorisations of every employee, the signed form
// printed from the template, and the copy of an authorisation into the occurrence log. The data
// module's current employee follows the authorisation under the cursor.
class TForm91 : public QDialog {
    Q_OBJECT
public:
    explicit TForm91(QWidget *parent = nullptr);
    ~TForm91() override;

    QLineEdit *numero = nullptr;
    QLabel *nome = nullptr;
    PhotoView *foto = nullptr;
    QLabel *empresa = nullptr;
    QComboBox *assunto = nullptr;
    QTableView *grade = nullptr;
    QPushButton *geraPdf = nullptr;

    // Makes the authorisation's employee the current one.
    void Sincroniza();
    void saiNumero();
    void nova();
    void exclui();
    void gravaOcorrencia();
    bool imprimir(OutputKind kind);

    static Report::Layout formulario();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool postRow();
    void pick();
    DatasetBinder *m_binder = nullptr;
    bool m_shown = false;
    QString m_numeroOnEntry; // the number as it stood when the focus came into it
};

namespace Authorisations {
// Makes the main window's command reach `TForm91`.
void registraJanelas();
} // namespace Authorisations
