#pragma once

#include "platform/dataset/dataset.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// What the data module does for one table, declared by the subsystem that owns the table from its
// own folder: calculated fields, display formats, audit texts, the duplicate-key answer, checks
// before posting, work after posting, field-change handlers and the columns that carry the
// employee key. The data module and the employee-key cascades only read these declarations, so a
// new table or rule never means editing core.
//
//     TableRules &t = TableRegistry::table("TblFuncao", "funcao");
//     t.duplicate = {true, "Cargo já cadastrado!", {"Funcao"}};
//     t.beforePost.add("TDM.TblFuncaoBeforePost", TblFuncaoBeforePost);
//
// Registration happens once at start, in the composition root, before the data module opens its
// tables; registering again is harmless (a subscriber of the same name replaces the earlier one).

// Where a subscriber runs among the others of the same event: ascending order, then the order of
// registration.
namespace RuleOrder {
constexpr int First = 0;
constexpr int Owner = 100; // the subsystem that owns the table
constexpr int Later = 200; // other subsystems reacting to the owner's work
} // namespace RuleOrder

template <typename Fn>
class RuleList {
public:
    void add(const QString &name, Fn fn, int order = RuleOrder::Owner)
    {
        remove(name);
        int at = int(m_entries.size());
        while (at > 0 && m_entries[at - 1].order > order)
            --at;
        m_entries.insert(at, Entry{name, order, std::move(fn)});
    }
    void remove(const QString &name)
    {
        m_entries.removeIf([&](const Entry &e) { return e.name == name; });
    }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList names() const
    {
        QStringList out;
        for (const Entry &e : m_entries)
            out << e.name;
        return out;
    }
    // A copy, so that a subscriber may register or remove others while the event runs.
    QList<Fn> functions() const
    {
        QList<Fn> out;
        for (const Entry &e : m_entries)
            out << e.fn;
        return out;
    }

private:
    struct Entry {
        QString name;
        int order;
        Fn fn;
    };
    QList<Entry> m_entries;
};

// A column that is not stored: filled by the table's calculation subscribers.
struct CalculatedColumn {
    QString field;
    QMetaType::Type type = QMetaType::QString;
    int size = 0;       // characters of a text; 0 otherwise
    bool money = false; // shown as currency
};

// A text written into the audit table after an event: the fixed part followed directly by the
// key value. Keys: "Campo", "Campo1+Campo2" (joined by " - "), "registro.Campo" (the current
// employee's field).
struct AuditText {
    QString text; // empty: none
    QString key;
    bool isSet() const { return !text.isEmpty(); }
};

// A refused duplicate key answered by the data module: the message (when there is one) in an
// information box, the pending row cancelled, the dataset moved to the row holding the key. A
// table whose rows are typed in full before the key is known keeps the refused row in edit
// instead, with what was typed, for the clerk to correct the key.
struct DuplicateRule {
    bool answered = false;
    QString message;    // empty: no message
    QStringList fields; // search columns, values from the refused row; empty: only cancel
    bool keepsTyping = false;
    // A table of one row (the head office's settings) whose key refused the row this clerk
    // started, as another clerk stored it first: the typing is laid over the stored row, kept in
    // edit for the clerk to check and store again (TDM::grava), never stored as a second row.
    bool laysOverStored = false;
};

// The columns of a table that carry an employee's key (number + company).
struct EmployeeKeyColumns {
    QString table;
    QString number;  // empty: the table names a company but no employee (job openings)
    QString company;
};

struct TableRules {
    using CalcFn = std::function<void(CalcRow &row)>;
    using BatchFn = std::function<void(Dataset &dataset, CalcBatch &batch)>;
    // Before posting: may complete fields; a non-empty text refuses the post with that reason
    // (the row stays in edit and the caller shows the text; no dialog from here).
    using CheckFn = std::function<QString(Dataset &dataset)>;
    using RowFn = std::function<void(Dataset &dataset)>;
    using UpdateFn = std::function<void(Dataset &dataset, Dataset::UpdateKind kind)>;
    using FieldFn = std::function<void(Field field)>;
    using ErrorFn = std::function<void(Dataset &dataset, const DbError &error)>;

    QString dataset; // "TblFuncao"; for a table the data module does not hold: the table name
    QString table;   // "funcao"

    // ---- shape --------------------------------------------------------------------------------
    QString order;                                 // sort columns of a window's own dataset over a
                                                   // table the data module does not hold
    QList<CalculatedColumn> calculated;
    QStringList money;                             // stored columns shown as currency
    QList<QPair<QStringList, QString>> formats;    // display formats: columns, pattern ("##0.00")
    EmployeeKeyColumns employeeKey;                // number/company empty: carries no employee

    // ---- posting ------------------------------------------------------------------------------
    // False for the tables whose posts and deletes go to the database with no handler at all.
    bool handled = true;
    // The re-read after a post comes before the audit row (the other tables write the row first).
    bool appliesBeforeAudit = false;
    AuditText onInsert; // after a new row was stored
    AuditText onPost;   // after every post (insertions included)
    AuditText onDelete; // after a row was deleted
    DuplicateRule duplicate;

    RuleList<CalcFn> calcFields;
    RuleList<BatchFn> calcBatch;
    RuleList<CheckFn> beforePost;
    RuleList<RowFn> readAhead; // asks ahead for beforePost's reads (Dataset::onReadAhead)
    RuleList<UpdateFn> updateRecord;
    RuleList<RowFn> afterInsert;
    RuleList<RowFn> afterPost;   // after the audit row and the re-read
    RuleList<RowFn> afterDelete; // after the audit row and the re-read
    RuleList<ErrorFn> editError;
    QList<QPair<QString, RuleList<FieldFn>>> fieldChange; // by field, in the order first declared

    RuleList<FieldFn> &onChange(const QString &field);
    // The table carries the employee key in these columns (`number` empty: a company only).
    void carriesEmployee(const QString &number, const QString &company);
};

namespace TableRegistry {

// The rules of `dataset` (declared on first use). `table` names its table when the dataset is
// not one of the data module's (a table only the cascades carry).
TableRules &table(const QString &dataset, const QString &table = QString());
// nullptr when nothing was declared for `dataset`.
const TableRules *find(const QString &dataset);
// Every declaration, in the order first declared.
QList<const TableRules *> all();
// Drops a declaration altogether (tests that declare a throw-away table).
void forget(const QString &dataset);

// Every table that carries the employee key, in the order declared, the employee table excluded.
QList<EmployeeKeyColumns> employeeKeyTables();

// Declarations written as tables, for a subsystem with many similar ones. Lists of columns are
// "Campo;Campo"; a null text declares nothing.
struct AuditRow {
    const char *dataset;
    const char *insertText, *insertKey; // after a new row was stored
    const char *postText, *postKey;     // after every post
    const char *deleteText, *deleteKey; // after a row was deleted
};
struct DuplicateRow {
    const char *dataset;
    const char *message; // nullptr: none
    const char *fields;  // empty: only cancel
    bool keepsTyping = false;
};
struct CalculatedRow {
    const char *dataset;
    const char *field;
    QMetaType::Type type;
    int size;
    bool money;
};
struct MoneyRow {
    const char *dataset;
    const char *fields;
};
struct FormatRow {
    const char *dataset;
    const char *fields;
    const char *pattern;
};
struct EmployeeKeyRow {
    const char *dataset; // the data module's dataset, or the table when it has none
    const char *table;
    const char *number;  // nullptr: a company only
    const char *company;
};
void declare(std::span<const AuditRow> rows);
void declare(std::span<const DuplicateRow> rows);
void declare(std::span<const CalculatedRow> rows);
void declare(std::span<const MoneyRow> rows);
void declare(std::span<const FormatRow> rows);
void declare(std::span<const EmployeeKeyRow> rows);

} // namespace TableRegistry
