#pragma once

#include "events/forms/event_form_config.h"
#include "platform/dataset/connections/db_error.h"

#include <QDialog>
#include <QHash>

class Dataset;
class DatasetBinder;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The event window: the current employee's number and name, a form over the current row of the
// event's table and the buttons "Novo", "Grava", "Exclui", "<<", ">>" and "Fecha" as its
// description asks. Closing posts the row; a refused post is shown with its reason and the clerk
// stays with what he typed, or discards it.
class EventForm : public QDialog {
    Q_OBJECT
public:
    explicit EventForm(const EventFormConfig &config, QWidget *parent = nullptr);
    ~EventForm() override;

    const EventFormConfig &config() const { return m_config; }
    Dataset *dataset() const { return m_dataset; }
    DatasetBinder *binder() const { return m_binder; }
    QWidget *editor(const QString &field) const { return m_editors.value(field.toLower()); }
    QPushButton *button(const QString &caption) const;
    QPushButton *addButton(const QString &caption);

    void novo();
    DbError grava();
    void exclui();
    void anterior();
    void proximo();
    // Posts what is pending; false while the window is to stay open.
    bool postForClosing();

protected:
    void reject() override;

private:
    void build();

    EventFormConfig m_config;
    Dataset *m_dataset = nullptr;
    DatasetBinder *m_binder = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QHash<QString, QWidget *> m_editors;
};
