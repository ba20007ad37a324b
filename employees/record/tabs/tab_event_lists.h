#pragma once

class DetailTab;
class EmployeeRecord;
class QWidget;

// The sub-tabs of "Direitos/Obrig." that show, read only, rows entered in the personnel-event
// windows: union contributions, salary raises and leaves, each with a navigator over its rows and
// the button (and the double click) that opens its window.
DetailTab *makeSindicalTab(EmployeeRecord &record, QWidget *parent = nullptr);
DetailTab *makeAumentosTab(EmployeeRecord &record, QWidget *parent = nullptr);
DetailTab *makeLicencasTab(EmployeeRecord &record, QWidget *parent = nullptr);
