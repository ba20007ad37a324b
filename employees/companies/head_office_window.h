#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm18;
}

class DatasetBinder;
class QLabel;
class ReadsTogether;
class QLineEdit;

// `TForm18` "Cadastramento da empresa (Matriz)": the identity and logo of the head office, the
// first row of `titular`. Closing it stores the row, adds the head office to the group's
// companies when no company has its name, and purges the access log older than the date the
// general settings keep.
class TForm18 : public QDialog {
    Q_OBJECT
public:
    explicit TForm18(QWidget *parent = nullptr);
    ~TForm18() override;

    QWidget *editor(const QString &field) const;
    QLabel *logo() const { return m_logo; }

    void insereLogo();
    void excluiLogo();
    void fecha();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void showLogo();
    bool encerra();

    std::unique_ptr<Ui::TForm18> m_ui;
    DatasetBinder *m_binder = nullptr;
    QLabel *m_logo = nullptr;
    QList<QWidget *> m_editors;
    std::unique_ptr<ReadsTogether> m_opening; // until the window is first shown
};

namespace HeadOffice {

// The head office as a company of the group: when no company carries the head office's name,
// tells the user and inserts one with its address data. Returns false when the insert was refused.
bool ensureBranchRow(QWidget *parent = nullptr);

// Deletes the access-log rows dated before `keepFrom` (none when it is not a valid date).
// Returns the rows deleted, or -1 on failure.
int purgeAccessLog(const class QDate &keepFrom);

void abreTForm18(QWidget *parent = nullptr);

} // namespace HeadOffice
