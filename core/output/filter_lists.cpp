/*
 * Fills a combo box from the first column of a query, with an optional entry that stands for all.
 * The company and sector lists pass fixed queries to the shared function.
 */
#include "core/output/filter_lists.h"

#include "core/output/all_entry.h"
#include "platform/dataset/statements/statement.h"

#include <QComboBox>

void fillFilterList(QComboBox *box, const QString &sql, const QString &allEntry, AllEntryAt at)
{
    QStringList names;
    Statement q(sql);
    // Unreadable: only the "all" entry is offered, which lists everything.
    if (q.exec().ok())
        while (q.next())
            names << q.value(0).toString();
    // Dropping the old entries lets a window fill the list again without duplicates.
    box->clear();
    box->setEditable(true);
    if (at == AllEntryAt::None) {
        // With no names the index is -1, which leaves nothing selected.
        box->addItems(names);
        box->setCurrentIndex(names.isEmpty() ? -1 : 0);
        return;
    }
    if (at == AllEntryAt::First)
        names.prepend(allEntry);
    else if (at == AllEntryAt::Last)
        names.append(allEntry);
    box->addItems(names);
    if (at == AllEntryAt::None) {
        box->setCurrentIndex(names.isEmpty() ? -1 : 0);
        return;
    }
    // The index follows where the entry was put: three names with the entry last make four items,
    // so index 3.
    box->setCurrentIndex(at == AllEntryAt::First ? 0 : int(names.size()) - 1);
    box->setEditText(allEntry);
}

void fillCompanyList(QComboBox *box, AllEntryAt at)
{
    fillFilterList(box, QStringLiteral("select NomeEmpresa from Empresas order by NomeEmpresa"), AllEntry::AllCompanies, at);
}

void fillSectorList(QComboBox *box, AllEntryAt at)
{
    fillFilterList(box, QStringLiteral("select Unidade from unidades order by Unidade"), AllEntry::AllSectors, at);
}
