#pragma once

#include <QWidget>

class EmployeeRecord;
class PhotoView;
class QPushButton;

// The employee's photo on a tab of the record; on "Pessoais" with "Ins" (the photo window) and
// "Limpa".
class PhotoBox : public QWidget {
    Q_OBJECT
public:
    PhotoBox(EmployeeRecord &record, bool withButtons, QWidget *parent = nullptr);

    PhotoView *view() const { return m_view; }
    // "Ins": `TForm117` over the employee row.
    void insere();
    // "Limpa": only while the row is in edit: the photo goes and the row is posted.
    void limpa();

private:
    EmployeeRecord &m_record;
    PhotoView *m_view = nullptr;
};
