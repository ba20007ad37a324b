#pragma once

#include <QDialog>
#include <QVariantMap>

namespace Ui {
class TForm42;
}
class DatasetBinder;
struct DbError;
class QLineEdit;
class QTabWidget;
struct WorkingContext;

// "Configurações Gerais": the program-wide settings of the head-office row, the skin and the
// document-path prefix change.
class TForm42 : public QDialog {
    Q_OBJECT
public:
    explicit TForm42(WorkingContext &ctx, QWidget *parent = nullptr);
    ~TForm42() override;

    // The skin button: picks a file and stores its name as the skin.
    void sBitBtn1Click();
    void Mudando();
    // The prefix change ("Trocar de" ==> "Para").
    void SpeedButton7Click();
    // "Fecha".
    void Fecha();

    QLineEdit *skinEdit() const { return m_skin; }
    QLineEdit *deEdit() const { return m_de; }
    QLineEdit *paraEdit() const { return m_para; }
    QTabWidget *pages() const { return m_pages; }
    // The edit bound to a `titular` field, by the field's name.
    QWidget *campo(const QString &field) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool grava();
    QVariantMap valores() const;
    void mostraGravados(const DbError &refusal);

    Ui::TForm42 *ui;
    WorkingContext &m_ctx;
    DatasetBinder *m_binder = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_skin = nullptr;
    QLineEdit *m_de = nullptr;
    QLineEdit *m_para = nullptr;
    QString m_caminhoSkin;
    QVariantMap m_lidos; // the fields as read when the window showed them
    bool m_shown = false;
    bool m_closing = false;
};
