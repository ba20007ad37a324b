#pragma once

#include <QDialog>

class PhotoView;
class DatasetBinder;
class QPushButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// "Criação e Encaminhamento de Protocolos": numbered protocols, their own document lines and the
// employees' deliveries linked to them.
class TForm78 : public QDialog {
    Q_OBJECT
public:
    explicit TForm78(QWidget *parent = nullptr);

    QTableView *Protocolos = nullptr;
    QTableView *Vinculados = nullptr;
    QTableView *Linhas = nullptr;
    QGroupBox *Impressao = nullptr;
    QGroupBox *DocumentosPainel = nullptr;

    QPushButton *button(const QString &caption) const;

    void Novo();
    void Exclui();
    // The deliveries linked to the current protocol, read again.
    void VerVinculos();
    void anexar();
    bool imprime(bool pdf);

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool postProtocol();
    DatasetBinder *m_binder = nullptr;
    DatasetBinder *m_lineBinder = nullptr;
    QStandardItemModel *m_linked = nullptr;
    QWidget *m_data = nullptr;
};

// "Registro de Entrega de Documentos": the document deliveries to employees.
class TForm77 : public QDialog {
    Q_OBJECT
public:
    explicit TForm77(QWidget *parent = nullptr);

    QLineEdit *Registro = nullptr;
    QLabel *Nome = nullptr;
    QLabel *Empresa = nullptr;
    PhotoView *Foto = nullptr;
    QTableView *Entregas = nullptr;
    QGroupBox *Documentos = nullptr;

    QPushButton *button(const QString &caption) const;

    // The current delivery's employee becomes the current one (number and company).
    void Posiciona();
    void registroLeft();
    // After the picker: the employee picked, number and company together.
    void escolhido(const QString &number, const QString &company);
    void Exclui();
    bool imprime(bool pdf);

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool postDelivery();
    DatasetBinder *m_binder = nullptr;
};

namespace Protocols {

// Makes the main window's button reach the protocols ("TForm78").
void registraJanelas();

} // namespace Protocols
