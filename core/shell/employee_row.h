#pragma once

#include <QString>

class QWidget;

// The current employee row as the main window's commands see it (the current row of
// DM().TblRegistro, normally in edit mode).
class EmployeeRow {
public:
    virtual ~EmployeeRow() = default;
    virtual bool hasRow() const = 0;
    // Posts a pending edit; true when nothing was pending or the post went through, otherwise
    // false with the reason (the row stays in edit with what was typed).
    virtual bool post(QString *why) = 0;
    // After a refused post: when another user deleted the row, shows `why` with the question
    // whether to drop the typing (the row then moves to one that exists). False, asking nothing,
    // for any other refusal.
    virtual bool answerGone(const QString &why, QWidget *parent) { Q_UNUSED(why) Q_UNUSED(parent) return false; }
    virtual void cancel() = 0;
    virtual QString numero() const = 0;
    virtual QString empresa() const = 0;
    virtual QString funcionario() const = 0;
};

// The row of DM().TblRegistro.
class DataModuleEmployeeRow : public EmployeeRow {
public:
    bool hasRow() const override;
    bool post(QString *why) override;
    bool answerGone(const QString &why, QWidget *parent) override;
    void cancel() override;
    QString numero() const override;
    QString empresa() const override;
    QString funcionario() const override;
};
