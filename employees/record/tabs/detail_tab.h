#pragma once

#include "employees/record/tabs/detail_tab_config.h"
#include "platform/dataset/connections/db_error.h"

#include <QHash>
#include <QWidget>

class Dataset;
class DatasetBinder;
class DatasetModel;
class EmployeeRecord;
class QBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

// A detail tab of the employee record: the current employee's rows of one detail table in a grid,
// the edits of the selected row, "Novo", "Exclui" and the tab's own buttons. What differs from one
// tab to another is its DetailTabConfig.
//
// Building the tab reads nothing: the grid's model and the edits are attached to the dataset when
// the tab is first shown, so a record with many tabs starts as cheaply as with none, and a tab the
// user may not see never reads its rows. Shown again, it reads them again.
//
// The selected row is posted when the grid moves to another row, before "Novo", and whenever the
// employee row is posted (leaving the record, F2, another employee, another window). A refused
// post is shown with its reason and the row stays in edit with what was typed; the employee does
// not move while it does.
class DetailTab : public QWidget {
    Q_OBJECT
public:
    DetailTab(const DetailTabConfig &config, EmployeeRecord &record, QWidget *parent = nullptr);
    ~DetailTab() override;

    const DetailTabConfig &config() const { return m_config; }
    EmployeeRecord &record() const { return m_record; }
    Dataset *dataset() const { return m_dataset; }
    QTableView *grid() const { return m_grid; }
    QLabel *heading() const { return m_heading; }
    QWidget *editor(const QString &field) const { return m_editors.value(field.toLower()); }
    QPushButton *button(const QString &caption) const;
    // Room for what a tab adds beside its buttons or under its edits.
    QPushButton *addButton(const QString &caption);
    QBoxLayout *extraArea() const { return m_extra; }

    // True once the grid and the edits show the dataset.
    bool isAttached() const { return m_model != nullptr; }
    // Attaches now (a tab driven before it is shown).
    void attach();

    // The navigator's moves. False when the row being typed was refused: it stays in edit and the
    // cursor where it was.
    enum class Move { First, Prior, Next, Last };
    bool move(Move to);
    QWidget *navigator() const { return m_navigator; }

    // "Novo": posts the row being typed, then starts a new row of the current employee.
    void newRow();
    // Posts the pending row. False when refused: the reason was shown and the row stays in edit.
    bool post();
    // "Exclui": "Deseja apagar realmente ..." and the row goes.
    void deleteRow();
    // The question "Exclui" asks (a panel asks its own).
    virtual QString deleteQuestion() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void buildNavigator(QBoxLayout *layout);
    QWidget *makeEditor(const DetailField &field);
    void focusFirst();

    DetailTabConfig m_config;
    EmployeeRecord &m_record;
    Dataset *m_dataset = nullptr;
    DatasetModel *m_model = nullptr;
    DatasetBinder *m_binder = nullptr;
    QTableView *m_grid = nullptr;
    QWidget *m_navigator = nullptr;
    QLabel *m_heading = nullptr;
    QBoxLayout *m_buttons = nullptr;
    QBoxLayout *m_extra = nullptr;
    QHash<QString, QWidget *> m_editors; // by lower-case field name
    bool m_busy = false;
};
