#pragma once

#include <QString>

#include <functional>

class EmployeeRecord;
class QPushButton;
class QWidget;

// The steps a button of the record's sub-record tabs takes around the window it opens for the
// current employee. Every such button is one of these descriptions:
//   1 post the employee row (a refusal is shown, the row stays in edit and nothing opens);
//   2 the employee's number and company into the working context;
//   3 the detail row the window works on, when the button prepares one (false: stop);
//   4 the window, shown modally and released;
//   then what the button does after the window;
//   5 the employee located again by the working context's number and company;
//   6 the employee row back in edit (cancelled when it cannot be).
struct TabOpener {
    bool post = true;      // step 1
    bool setContext = true; // step 2
    std::function<bool(QWidget *parent)> prepare{}; // step 3
    // Step 4: a window of the command registry ("TForm19"), or `window` when it is ours.
    QString command{};
    std::function<void(QWidget *parent)> window{};
    std::function<void()> afterWindow{};
    bool relocate = true;  // step 5
    bool editAgain = true; // step 6

    // Runs the steps. False when step 1 or 3 stopped them (nothing opened).
    bool run(EmployeeRecord &record, QWidget *parent) const;

    // A button of a window that is not there yet stays disabled until its module registers it.
    void follow(QPushButton *button) const;
};
