#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class Dataset;
class EventForm;

// How one event window of the current employee is put together: the data module's table it
// edits, its texts, its fields and the buttons it has beyond the common ones. One window class
// (EventForm) serves the occurrences, the leaves and the warnings; each is one of these.
struct EventFormField {
    enum class Kind {
        Date,    // a date, typed dd/mm/yyyy
        Time,    // a clock time HH:MM
        Text,    // one line of text
        Memo,    // several lines; Enter makes a new line
        Flag,    // a check box over "S"/"N"
        Suggest, // a text offering the distinct values already stored in the column
        Shown,   // a value shown, not typed (calculated columns)
    };
    QString label;
    QString field;
    Kind kind = Kind::Text;
    int width = 0; // characters of a text; 0: as the column allows
    QString listSql{}; // Suggest: the statement (the program's own) whose first column is offered
};

struct EventFormConfig {
    QString className; // the window's name in the program ("TForm57")
    QString caption;
    QString heading;
    QString dataset; // the data module's dataset ("TblLicencas")
    QString table;   // its table, for the suggestion lists

    QList<EventFormField> fields;
    QString newCaption = QStringLiteral("Novo");
    QString numberField;       // takes context().MatriculaAtual on "Novo"
    QString companyField;      // takes context().EmpresaAtual on "Novo"
    QVariantMap defaultsOnNew; // other values a new row starts with
    bool hasSave = false;      // a "Grava" button
    bool hasNavigation = false; // "<<" and ">>"
    // A grid of the employee's rows under the form: its title and columns (field, caption).
    QString gridTitle;
    QList<QPair<QString, QString>> grid;
    // Completes a new row after the defaults (values that depend on the employee).
    std::function<void(Dataset &dataset)> onNew;
    // The delete question for the current row.
    std::function<QString(Dataset &dataset)> deleteQuestion;
    // Runs after the window is built, to add what a window has beyond the pattern.
    std::function<void(EventForm &window)> extend;
};
