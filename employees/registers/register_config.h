#pragma once

#include "platform/dataset/views/dataset_grid.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>

class RegisterWindow;

// How one register window is put together: which table of the data module it edits, its texts,
// its fields and grid, and the few rules some windows add to the common pattern. One window
// class serves every register; each register is one of these descriptions.
struct RegisterField {
    enum class Kind {
        Text,       // free text, at most `width` characters
        UpperText,  // free text typed in upper case
        Number,     // a number with `decimals` decimals
        Integer,    // a whole number
        Shown,      // a number shown, not typed
        Choice,     // radio buttons: `choices` as "text=stored" pairs
    };
    QString label;
    QString field;
    int width = 0;
    Kind kind = Kind::Text;
    QString inputMask;
    int decimals = 2;
    QStringList choices;
    int choiceColumns = 0;
    QString suffix; // a label after the edit ("%")
    // A rule on a masked text: why the typed value is refused, or an empty text.
    std::function<QString(const QString &value)> check;
};

using RegisterColumn = GridColumn;

struct RegisterConfig {
    QString className; // the window's name in the program ("TForm5")
    QString caption;
    QString heading;
    QString dataset; // the data module's dataset ("Tblremetente")

    QList<RegisterField> fields;
    QList<RegisterColumn> grid;
    bool editableGrid = false;

    QString keyField;                 // shown in the delete question; empty: the question names nothing
    QString deleteQuestion = QStringLiteral("Deseja apagar realmente "); // before the quoted key
    QString newCaption = QStringLiteral("Novo");
    QString deleteCaption = QStringLiteral("Exclui");
    bool hasSave = true;              // a "Grava" button
    bool closeButtonPosts = false;    // "Fecha" posts before closing
    bool closingPosts = false;        // closing the window in any way posts
    bool focusOnShow = false;         // the first field gets the focus when the window is shown or activated
    QString focusOnNew;               // field focused by "Novo" (default: the first field)
    QVariantMap defaultsOnNew;        // values a new row starts with

    // A new name of the key field is carried into the rows that use it, in the transaction
    // that posts the row. Receives the name before and after; false with a reason refuses it.
    QString renameField;
    std::function<bool(QSqlDatabase db, const QString &oldName, const QString &newName, QString *error)> carryRename;

    // Runs in the transaction of a delete, before the row goes (rows that belong to it).
    std::function<bool(QSqlDatabase db, const QString &key, QString *error)> deleteDependents;
    // Runs after a row was deleted (datasets of the data module that show what went with it).
    std::function<void()> afterDelete;
    // Runs after the window is built, to add what a register has beyond the pattern.
    std::function<void(RegisterWindow &window)> extend;
};

namespace Registers {

// The reference-table registers that follow the pattern as they are: "TForm5", "TForm21", ...
QStringList referenceRegisterNames();
// The description of one of them; nullptr for a name that is not one.
const RegisterConfig *referenceRegister(const QString &className);

} // namespace Registers
