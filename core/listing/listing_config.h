#pragma once

#include "core/output/filter_lists.h"
#include "platform/report/layout/layout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class ListingQuery;
class ListingWindow;
struct ListingChoice;

namespace Report {
class Builder;
class Run;
class TableSource;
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
    QString format{};  // a display format of core/output/document_formats.h; empty: as read
    Report::Align align = Report::Align::Left;
    bool summed = false; // summed in the group footers and the summary
    QString text{};      // a fixed text in place of a field ("a" between two dates)
};

// A level of grouping: the rows are ordered by the keys of every level, outermost first.
struct ListingGroup {
    QString key{};                // the column this level adds to the outer levels' keys
    QString caption{};            // before the values in the group's header ("Empresa:")
    QList<ListingColumn> shown{}; // what the header shows of the group (the key when empty)
    QString footerCaption{};      // the totals line ("Total da empresa"); empty: no footer
    bool keepTogether = false;    // starts on a new page when it would not fit
    bool newPage = false;         // every group after the first on a new page
    QString footerField{};        // printed after the footer's caption (the company, the name)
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
    bool periodEmpty = false; // the dates start empty (else the month so far)

    // What the window shows beside each filter, and the lists' "all" entries (a list means all
    // when its text begins as its "all" entry does).
    QString companyLabel = QStringLiteral("Empresa");
    QString sectorLabel = QStringLiteral("Setor");
    QString sectorAllEntry = QStringLiteral("Todos os setores");
    QString periodLabel = QStringLiteral("Período");
    QString periodTo = QStringLiteral("a"); // between the two dates
    QString orderLabel = QStringLiteral("Ordem");
    bool companyAllEntry = true; // false: the companies alone, the first one chosen...
    bool companyFirstChosen = true; // ...or none, when false
};

struct ListingConfig {
    QString className{}; // the window's name in the program ("TForm98")
    QString caption{};   // the window's caption
    QString heading{};   // the heading drawn at the top of the window; empty: none
    QString title{};     // the report's title, in capitals
    bool landscape = false;
    bool printTime = false;   // the print date with the time
    bool captionLeft = false; // the period or status caption left under the title
    bool framed = false;      // the page header, the column captions and every line's cells in frames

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
    // An export of its own in place of the columns above (the rows as read, through the dataset
    // exporter); the button shows when set.
    std::function<bool(ListingWindow &window, const Report::TableSource &rows, QString *path)> exportRows{};
    QString exportTitle{};  // the spreadsheet's title row; empty: the report's title
    int exportBlankRows = 0; // empty rows between the column captions and the first record

    // A listing's own filters beyond the shared ones: `extraChoice` reads its own controls into
    // the choice (ListingChoice::extra; "periodColumn" there names the column the period filters
    // on), and `choiceConditions` adds their conditions after the shared filters, every value bound.
    std::function<QVariantMap(const ListingWindow &window)> extraChoice{};
    std::function<void(ListingQuery &query, const ListingChoice &choice)> choiceConditions{};

    // From this many rows the wait window shows the progress of the layout.
    int waitFromRows = 500;
    // Shown instead of printing or exporting when no row passes the filters; empty: an empty
    // listing prints (most listings do).
    QString emptyMessage{};

    // Runs before every output with the window's controls; false stops it (the check shows its
    // own message: "Informe a empresa!", "Informe a data inicial!", ...).
    std::function<bool(ListingWindow &window)> check{};

    // Conditions of a listing's own controls, added to the statement after the common filters.
    std::function<void(ListingWindow &window, ListingQuery &query)> conditions{};

    // What a listing adds to the pattern: bands or elements of its layout, hooks of its run
    // (called before every print), widgets of its window.
    std::function<void(Report::Builder &builder)> extendLayout{};
    // A layout of its own in place of the listing's page, groups and columns (label sheets).
    std::function<Report::Layout()> ownLayout{};
    std::function<void(ListingWindow &window, Report::Run &run)> beforePrint{};
    std::function<void(ListingWindow &window)> extend{};
    // Runs every time the window is shown (a caption that follows its opener's mode).
    std::function<void(ListingWindow &window)> onShow{};

    // The statement, when the filters alone do not make it (joins, kinds, computed bounds).
    std::function<ListingQuery(const ListingWindow &window, const ListingChoice &choice)> statement{};
    // Columns worked out from each row once the rows are read (lengths of service, dates
    // derived from others): plain functions of the row, never another statement per row.
    std::function<void(Report::TableSource &rows)> computeRows{};
    // What the statement's aliases and computeRows's columns are made of (Report::Layout::derived).
    QVector<Report::DerivedField> derived{};
    // How many columns computeRows adds: the rows are read with room for them, since growing ten
    // thousand rows one by one afterwards costs more than reading them.
    int computedColumns = 0;
    // The caption under the title when it is not the period and status of the filters.
    std::function<QString(const ListingWindow &window, const ListingChoice &choice)> captionText{};
    // What captionText (or beforePrint) puts together, for the page check to print it at its
    // longest: a pattern over sources (Report::Element::pattern). The period and status caption
    // declares itself.
    QString captionPattern{};
    QStringList captionSources{};

    // A window that prints one of several listings (its opener's mode, a radio choice, a tick):
    // the window's controls are this description's, what it prints is the chosen kind's (its
    // statement, check, columns, layout and captions). -1: none chosen, the outputs do nothing.
    std::vector<ListingConfig> kinds{};
    std::function<int(const ListingWindow &window)> kindOf{};
};
