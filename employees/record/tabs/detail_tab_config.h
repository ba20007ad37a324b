#pragma once

#include "platform/dataset/views/dataset_grid.h"
#include "platform/widgets/choices/choice_combo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class DetailTab;
struct Right;

// How one detail tab of the employee record is put together: the rows of a detail table of the
// current employee in a grid, the edits bound to the selected row, the tab's buttons and the view
// right that shows it. One widget class (DetailTab) serves every such tab; each tab is one of
// these descriptions, as each register is a RegisterConfig.
using DetailColumn = GridColumn;

struct DetailField {
    enum class Kind {
        Text,    // free text, at most `width` characters
        Integer, // a whole number
        Money,   // a number with two decimals
        Date,    // "dd/mm/yyyy" with the date mask
        Time,    // "HH:MM"
        Memo,    // several lines
        Lookup,  // a list of the first column of `lookupSql`, refilled when entered
        Choice,  // a list of the fixed `choices`
        Shown,   // read-only
    };
    QString label{};
    QString field{};
    Kind kind = Kind::Text;
    int width = 0;
    QString lookupSql{}; // Lookup: a fixed statement of the program
    QList<ChoiceCombo::Item> choices{}; // Choice: what each item shows and stores
};

struct DetailButton {
    QString caption{};
    QString objectName{}; // the button's name in the window, for callers and tests
    std::function<void(DetailTab &tab)> action{};
};

struct DetailTabConfig {
    QString objectName{}; // the page's object name ("TabSheet9"; a sub-tab has its own)
    QString right{};      // the tab of the view right that shows it (core/login/rights.cpp: "TabSheet9")
    QString title{};      // heading over the grid; empty: none
    QString dataset{};    // the data module's dataset ("TblOcorrencias"), normally a detail of TblRegistro

    // The employee's number, name, admission and dismissal dates over the grid, read only.
    bool showsEmployee = true;
    // ... and the photo beside them.
    bool showsPhoto = false;

    QList<DetailColumn> grid{};
    bool editableGrid = false;   // typing in the grid's cells; otherwise the grid only chooses the row
    QList<DetailField> fields{}; // edits of the selected row, under the grid

    QString newCaption = QStringLiteral("Novo");      // empty: no such button
    QString deleteCaption = QStringLiteral("Exclui"); // empty: no such button
    QString keyField{};          // named in the delete question; empty: the question names nothing
    QVariantMap defaultsOnNew{}; // values a new row starts with (the employee's key comes by itself)

    QList<DetailButton> buttons{};                       // the tab's own buttons, after "Novo" and "Exclui"
    // A record navigator before the buttons (first, prior, next, last). A move posts the row being
    // typed first and stays where it is when that post is refused.
    bool navigator = false;
    std::function<void(DetailTab &tab)> afterMove{}; // runs after each move of the navigator
    std::function<void(DetailTab &tab)> onDoubleClick{}; // a double click on the grid
    // Runs once the tab is built, for what a tab has beyond the pattern.
    std::function<void(DetailTab &tab)> extend{};
};

namespace DetailTabs {

// The view right that `config` names; nullptr when it names none of the twelve.
const Right *rightOf(const DetailTabConfig &config);

} // namespace DetailTabs
