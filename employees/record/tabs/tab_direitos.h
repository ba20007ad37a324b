#pragma once

#include <QWidget>

class DetailTab;
class EmployeeRecord;
class QTabWidget;

// Tab "Direitos/Obrig.": the employee over five sub-tabs, vacation periods, medical exams, union
// contributions, salary raises and leaves.
class DireitosTab : public QWidget {
    Q_OBJECT
public:
    DireitosTab(EmployeeRecord &record, QWidget *parent = nullptr);

    QTabWidget *pages = nullptr;
    DetailTab *ferias = nullptr;
    DetailTab *aso = nullptr;
    DetailTab *sindical = nullptr;
    DetailTab *aumentos = nullptr;
    DetailTab *licencas = nullptr;
};

// The generators of the record's rights tab on the main window's commands ("Gera direito a
// férias", "Gera vencimentos de ASO"), walking the record's list.
void instalaGeradores();
