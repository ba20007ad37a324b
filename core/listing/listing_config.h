#pragma once

#include "core/output/filter_lists.h"
#include "platform/report/layout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class ListingQuery;
class ListingWindow;
struct ListingChoice;

namespace Report {
class Builder;
class Run;
} // namespace Report

// How one listing window is put together: its filters, its statement, its groups and columns,
// its export. One window class (ListingWindow) serves every listing; each listing is one of these
// descriptions, as each register is a RegisterConfig.
//
// Column and order names are the program's own: the user chooses among them by position, and
// every value the user gives (company, sector, dates) goes into the statement as a bound value.
struct ListingColumn {
    QString field{};   // a column of the statement
    QString caption{}; // over the column (7 pt) and in the spreadsheet's header row
    double width = 20; // mm
    QString format{};  // a display format of core/output/formats.h; empty: as read
    Report::Align align = Report::Align::Left;
    bool summed = false; // summed in the group footers and the summary
};

// A level of grouping: the rows are ordered by the keys of every level, outermost first.
struct ListingGroup {
    QString key{};                // the column this level adds to the outer levels' keys
    QString caption{};            // before the values in the group's header ("Empresa:")
    QList<ListingColumn> shown{}; // what the header shows of the group (the key when empty)
    QString footerCaption{};      // the totals line ("Total da empresa"); empty: no footer
    bool keepTogether = false;    // starts on a new page when it would not fit
    bool newPage = false;         // every group after the first on a new page
};

// One choice of the order radio group: its caption and the columns it sorts by, after the groups.
struct ListingOrder {
    QString caption{};
    QStringList columns{};
};

struct ListingFilters {
    bool company = false; // the company list ("Todas as empresas" means all)
    AllEntryAt companyAllAt = AllEntryAt::First;
    QString companyCondition = QStringLiteral("(Empresa = :vEmpresa)");
    QString companyParam = QStringLiteral("vEmpresa");
    bool sector = false; // the sector list ("Todos os setores" means all)
    AllEntryAt sectorAllAt = AllEntryAt::First;
    QString sectorCondition = QStringLiteral("lotacao = :lotacao");
    QString sectorParam = QStringLiteral("lotacao");
    bool status = false; // "Modalidade": "Ativos", "Inativos", "Ambos"
    QString statusColumn = QStringLiteral("DtDesligamento");
    bool period = false;    // two dates, both included
    QString periodColumn{}; // compared as a date
};

struct ListingConfig {
    QString className{}; // the window's name in the program ("TForm98")
    QString caption{};   // the window's caption
    QString title{};     // the report's title, in capitals
    bool landscape = false;
    bool printTime = false;   // the print date with the time
    bool captionLeft = false; // the period or status caption left under the title

    ListingFilters filters;
    QString baseSelect{};         // without where and order clauses
    bool baseHasWhere = false;    // every condition then follows with "and"
    QList<ListingOrder> orders{}; // the order radio group, first chosen; empty: none shown

    QList<ListingGroup> groups{};   // outermost first, at most three
    QList<ListingColumn> columns{}; // the detail line
    QString countField{};           // counted in the group footers and the summary; empty: no count
    QString countCaption = QStringLiteral("Registros:");
    QString summaryCaption = QStringLiteral("Total geral"); // empty: no summary

    // The spreadsheet export ("Exporta Planilha"): these columns, one row per record; empty: none.
    QList<ListingColumn> exportColumns{};
    QString exportCaption = QStringLiteral("Exporta Planilha");
    QString exportTitle{};  // the spreadsheet's title row; empty: the report's title
    int exportBlankRows = 0; // empty rows between the column captions and the first record

    // A listing's own filters beyond the shared ones: `extraChoice` reads its own controls into
    // the choice (ListingChoice::extra; "periodColumn" there names the column the period filters
    // on), and `conditions` adds their conditions after the shared filters, every value bound.
    std::function<QVariantMap(const ListingWindow &window)> extraChoice{};
    std::function<void(ListingQuery &query, const ListingChoice &choice)> conditions{};

    // From this many rows the wait window shows the progress of the layout.
    int waitFromRows = 500;
    // Shown instead of printing or exporting when no row passes the filters; empty: an empty
    // listing prints (most listings do).
    QString emptyMessage{};

    // Runs before every output with the window's controls; false stops it (the check shows its
    // own message: "Informe a empresa!", "Informe a data inicial!", ...).
    std::function<bool(ListingWindow &window)> check{};

    // What a listing adds to the pattern: bands or elements of its layout, hooks of its run
    // (called before every print), widgets of its window.
    std::function<void(Report::Builder &builder)> extendLayout{};
    std::function<void(ListingWindow &window, Report::Run &run)> beforePrint{};
    std::function<void(ListingWindow &window)> extend{};
};
