#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <span>

// The datasets of the data module, in the module's component order: the order in which they are
// opened at start and posted at shutdown. A detail names its master dataset and the column pairs
// that link them; the master is always listed before its details.
namespace DataCatalog {

struct DatasetDef {
    const char *name;         // dataset name (`TblRegistro`)
    const char *table;        // table (`registro`)
    const char *source;       // name of its data source (`DSRegistro`); empty for `tblBancoImagensTroca`
    const char *order;        // "Campo;Campo" sort columns; empty: by row identity only
    const char *master;       // master dataset name; empty when it has no master
    const char *detailFields; // link columns of the detail ("Numero;Empresa")
    const char *masterFields; // the matching columns of the master ("numero;Empresa")
};

// A column shown from another dataset: `field` of `dataset` takes `resultField` of the row of
// `lookupTable` whose `lookupKeys` equal this row's `keyFields`.
struct LookupDef {
    const char *dataset;
    const char *field;
    const char *lookupTable;
    const char *keyFields;
    const char *lookupKeys;
    const char *resultField;
    QMetaType::Type type;
};

std::span<const DatasetDef> datasets();
std::span<const LookupDef> lookups();

// The definition of `name` (a dataset or a data-source name), or nullptr.
const DatasetDef *find(const QString &name);

// "numero Asc;Empresa Asc; Filho Asc" -> {"numero", "Empresa", "Filho"}.
QStringList columns(const char *list);

} // namespace DataCatalog
