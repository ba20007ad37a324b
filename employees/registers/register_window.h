#pragma once

#include "employees/registers/register_config.h"
#include "platform/dataset/connections/db_error.h"

#include <QDialog>
#include <QHash>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace Ui {
class RegisterWindow;
}

class Dataset;
class DatasetBinder;
class DatasetModel;
class QBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

// The register window: a heading, a grid of the table, one edit per field and the buttons
// "Novo", "Grava", "Exclui" and "Fecha". It edits a dataset of the data module, so every post
// and delete goes through the data module's events (audit, duplicates). What differs from one
// register to another is its RegisterConfig.
class RegisterWindow : public QDialog {
    Q_OBJECT
public:
    explicit RegisterWindow(const RegisterConfig &config, QWidget *parent = nullptr);
    ~RegisterWindow() override;

    const RegisterConfig &config() const { return m_config; }
    Dataset *dataset() const { return m_dataset; }
    DatasetBinder *binder() const { return m_binder; }
    QTableView *grid() const { return m_grid; }
    QWidget *editor(const QString &field) const { return m_editors.value(field.toLower()); }
    QPushButton *button(const QString &caption) const;
    QLabel *heading() const { return m_heading; }

    // Room for what a register adds: a button beside the others, widgets beside the fields (a
    // window has more room across the screen than down it).
    QPushButton *addButton(const QString &caption);
    QBoxLayout *extraArea() const { return m_extra; }

    // Runs `handler` when `widget` receives or loses the keyboard focus (not when another window
    // takes it for a moment).
    void onFocusIn(QWidget *widget, std::function<void()> handler);
    void onFocusOut(QWidget *widget, std::function<void()> handler);

    // The buttons.
    void novo();
    DbError grava();
    void exclui();
    void fecha();

    // The delete question for the current row.
    QString deleteQuestion() const;

    // Posts the pending row as "Grava" does (carrying a new name where the register does so).
    DbError postRow();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void build();
    void fitGrid();
    QWidget *makeEditor(const RegisterField &field);
    void focusFirstField(const QString &field = {});
    DbError postWithRename(const QString &oldName, const QString &newName);
    bool postForClosing();
    void syncName();

    std::unique_ptr<Ui::RegisterWindow> m_ui;
    RegisterConfig m_config;
    Dataset *m_dataset = nullptr;
    DatasetBinder *m_binder = nullptr;
    DatasetModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_heading = nullptr;
    QBoxLayout *m_buttons = nullptr;
    QBoxLayout *m_extra = nullptr;
    QHash<QString, QWidget *> m_editors; // by lower-case field name
    QHash<QObject *, std::function<void()>> m_focusIn;
    QHash<QObject *, std::function<void()>> m_focusOut;
    QString m_nameOnEnter;  // the key name when its edit was entered
    bool m_nameTracked = false;
    bool m_busy = false;
    bool m_activated = false;
};
