#pragma once

#include "platform/dataset/connections/db_error.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Dataset;
class DatasetBinder;
class QWidget;

// The current employee as the record's tabs see it: one employee row (normally the data
// module's TblRegistro, filtered by the main window) with the widgets bound to it, and the rules
// for when that row is in edit and when it is posted.
//
// The row is posted when the user leaves the record, presses F2, opens another window or moves
// to another employee; an edit without changes is cancelled instead. A post that is refused is
// shown with its reason and the row stays in edit with everything typed.
class EmployeeRecord : public QObject {
    Q_OBJECT
public:
    // Over `registro` (not owned).
    explicit EmployeeRecord(Dataset *registro, QObject *parent = nullptr);
    ~EmployeeRecord() override;

    // An employee opened by key outside the main window's list, with the same posting rules
    // (salary from the function, audit row, stability dates). Null when the employee does not
    // exist or the table cannot be read.
    static std::unique_ptr<EmployeeRecord> openByKey(const QString &numero, const QString &empresa,
                                                     QObject *parent = nullptr);

    Dataset &dataset() const { return *m_registro; }
    DatasetBinder &binder() const { return *m_binder; }
    void setParentWidget(QWidget *w) { m_parentWidget = w; }

    bool hasEmployee() const;
    QString numero() const;
    QString empresa() const;
    QString funcionario() const;

    // Puts the row into edit (true when it already was). No message.
    bool edit();
    // "Modo de Edição": edit, or "Registro não pode ser editado!".
    bool editMode();
    // Posts the pending row (cancels an edit without changes), then the pending rows of the
    // employee's detail tabs. False when one was refused: the reason was shown and that row stays
    // in edit with what was typed.
    bool post();
    // The pending rows of the employee's detail tabs alone, as post() posts them.
    bool postDetails();
    // A detail tab's post, run by post() after the employee row while `owner` lives. It answers
    // a refusal itself and returns false.
    void addDetailPost(QObject *owner, std::function<bool()> post);
    // The navigator: posts (or cancels) and moves by `delta`; the row is then not in edit. When
    // the post dropped the typing of a row another user deleted, the record already stands on
    // the row that followed it, and going forward ends there.
    bool move(int delta);
    // Esc on a row that another user deleted: drops what was typed for it and stands on the row
    // that followed. False (nothing done) while the row still exists.
    bool discardGone();
    // Makes (numero, empresa) the current row when the list shows it; the row is then put in
    // edit. False when not found (the cursor stays).
    bool locate(const QString &numero, const QString &empresa, bool inEdit = true);

    // `TForm1.Filtra` on the data module's list, from the working context; `status` receives the
    // text "Filtro: ...". False (nothing changed) when a pending row could not be posted or the list
    // could not be read (told to the user).
    bool Filtra(QString *status = nullptr);

signals:
    void employeeChanged(); // another row became current, or the row was re-read
    void stateChanged();

private:
    bool postEmployee();

    Dataset *m_registro;
    std::unique_ptr<Dataset> m_own;
    DatasetBinder *m_binder;
    QWidget *m_parentWidget = nullptr;
    bool m_leftGoneRow = false; // the last post dropped a row another user deleted
    QList<QPair<QPointer<QObject>, std::function<bool()>>> m_detailPosts;
};
