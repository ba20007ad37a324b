#pragma once

#include "employees/photo/photo_view.h"
#include "platform/report/engine/data_source.h"

class QHBoxLayout;
class QLabel;
class QWidget;

namespace EmployeeDocuments {

// The employee's number, name and photograph at the top of his documents' windows, so that the
// clerk sees whose papers he is about to print.
struct EmployeeHeading {
    QHBoxLayout *layout = nullptr;
    QLabel *numero = nullptr;
    QLabel *nome = nullptr;
    PhotoView *photo = nullptr;

    // From the first row of what readEmployee gave.
    void show(const Report::TableSource &row) const;
};

EmployeeHeading employeeHeading(QWidget *parent);

} // namespace EmployeeDocuments
