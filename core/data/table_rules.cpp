/*
 * Keeps one TableRules per dataset name in a registry shared by the whole program; the declare()
 * overloads fill it from rows, and find(), all() and employeeKeyTables() read it. Each overload
 * goes through table(), which makes the entry on first mention, so the different kinds of
 * declaration for one dataset gather in one object. A pointer from find() or all() lasts until
 * forget() removes that dataset.
 */
#include "core/data/table_rules.h"

#include <memory>
#include <vector>

namespace {

// Stable addresses: the data module keeps pointers to declarations while it runs.
std::vector<std::unique_ptr<TableRules>> &registry()
{
    static std::vector<std::unique_ptr<TableRules>> r;
    return r;
}

} // namespace

// Case is ignored, so "Data" and "DATA" share one list. The reference points into fieldChange and
// may go stale when a later call appends another field, so use it at once.
RuleList<TableRules::FieldFn> &TableRules::onChange(const QString &field)
{
    for (auto &entry : fieldChange) {
        if (entry.first.compare(field, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    fieldChange.append({field, {}});
    return fieldChange.last().second;
}

// Copies the table name as it is now: a name given to table() later does not reach employeeKey.
void TableRules::carriesEmployee(const QString &number, const QString &company)
{
    employeeKey = {table, number, company};
}

namespace {

QString text(const char *t) { return t ? QString::fromUtf8(t) : QString(); }

// "numero; Empresa" gives numero and Empresa; a null or empty text gives an empty list.
QStringList columns(const char *list)
{
    QStringList out;
    for (const QString &p : QString::fromLatin1(list ? list : "").split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << p.trimmed();
    return out;
}

} // namespace

namespace TableRegistry {

TableRules &table(const QString &dataset, const QString &table)
{
    for (auto &rules : registry()) {
        if (rules->dataset == dataset) {
            // An empty name keeps the table already set, so a later call with the dataset alone
            // does not undo it.
            if (!table.isEmpty())
                rules->table = table;
            return *rules;
        }
    }
    auto rules = std::make_unique<TableRules>();
    rules->dataset = dataset;
    rules->table = table.isEmpty() ? dataset : table;
    registry().push_back(std::move(rules));
    return *registry().back();
}

const TableRules *find(const QString &dataset)
{
    for (const auto &rules : registry()) {
        if (rules->dataset == dataset)
            return rules.get();
    }
    return nullptr;
}

QList<const TableRules *> all()
{
    QList<const TableRules *> out;
    for (const auto &rules : registry())
        out << rules.get();
    return out;
}

void forget(const QString &dataset)
{
    std::erase_if(registry(), [&](const std::unique_ptr<TableRules> &r) { return r->dataset == dataset; });
}

QList<EmployeeKeyColumns> employeeKeyTables()
{
    QList<EmployeeKeyColumns> out;
    for (const auto &rules : registry()) {
        const EmployeeKeyColumns &k = rules->employeeKey;
        // A dataset that declared no employee columns has an empty company and drops out here, as
        // does the table registro itself.
        if (k.company.isEmpty() || k.table.compare(QLatin1String("registro"), Qt::CaseInsensitive) == 0)
            continue;
        // Two datasets over one table (bancoimagens) carry it once.
        bool seen = false;
        for (const EmployeeKeyColumns &o : out)
            seen = seen || o.table == k.table;
        if (!seen)
            out << k;
    }
    return out;
}

void declare(std::span<const AuditRow> rows)
{
    for (const AuditRow &r : rows) {
        TableRules &t = table(QLatin1String(r.dataset));
        // All three are replaced whole: a null text in this row clears what an earlier row set.
        t.onInsert = {text(r.insertText), text(r.insertKey)};
        t.onPost = {text(r.postText), text(r.postKey)};
        t.onDelete = {text(r.deleteText), text(r.deleteKey)};
    }
}

void declare(std::span<const DuplicateRow> rows)
{
    for (const DuplicateRow &r : rows)
        table(QLatin1String(r.dataset)).duplicate = {true, text(r.message), columns(r.fields), r.keepsTyping};
}

void declare(std::span<const CalculatedRow> rows)
{
    for (const CalculatedRow &r : rows) {
        TableRules &t = table(QLatin1String(r.dataset));
        const QString field = QLatin1String(r.field);
        // A field declared again replaces its earlier entry and moves to the end of the list.
        t.calculated.removeIf([&](const CalculatedColumn &c) { return c.field == field; });
        t.calculated << CalculatedColumn{field, r.type, r.size, r.money};
    }
}

void declare(std::span<const MoneyRow> rows)
{
    for (const MoneyRow &r : rows) {
        TableRules &t = table(QLatin1String(r.dataset));
        for (const QString &c : columns(r.fields))
            if (!t.money.contains(c))
                t.money << c;
    }
}

void declare(std::span<const FormatRow> rows)
{
    for (const FormatRow &r : rows) {
        TableRules &t = table(QLatin1String(r.dataset));
        const QStringList fields = columns(r.fields);
        // Replaces a format only when the same columns come in the same order: "a;b" and "b;a"
        // stay as two entries.
        t.formats.removeIf([&](const QPair<QStringList, QString> &f) { return f.first == fields; });
        t.formats.append({fields, QLatin1String(r.pattern)});
    }
}

void declare(std::span<const EmployeeKeyRow> rows)
{
    // The table name is set first because carriesEmployee() copies it.
    for (const EmployeeKeyRow &r : rows)
        table(QLatin1String(r.dataset), QLatin1String(r.table)).carriesEmployee(text(r.number), text(r.company));
}

} // namespace TableRegistry
