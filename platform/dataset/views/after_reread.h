#pragma once

#include <QObject>

#include <functional>

class Dataset;

// Work that shows a dataset's rows (a grid's reset, the bound controls, a choice drawn from the
// current row): run at once, or, while the dataset has rows to re-read (a master moving in a loop
// over its rows), once the event loop is back, so that the loop costs one run at its end instead of
// one a step. A child of the object whose work it runs: it goes with it, and so does a run queued.
class AfterReread : public QObject {
public:
    AfterReread(QObject *parent, std::function<void()> work);

    void request(const Dataset *dataset);

private:
    std::function<void()> m_work;
    bool m_queued = false;
};
