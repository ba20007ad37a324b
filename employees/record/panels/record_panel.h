#pragma once

#include "employees/record/tabs/detail_tab.h"

#include <QSize>

#include <functional>

class RecordPanel;

// How one panel of the employee record is put together: a detail tab of the pattern (grid, edits
// bound to the selected row, "Novo") plus what a panel adds: the question "Exclui" asks about
// the row, what opening and closing do, and the size it takes over its tab.
struct RecordPanelConfig {
    // Grid, edits, dataset, view right, title, "Novo" and "Exclui" captions and the panel's own
    // buttons; "Fecha" comes after them.
    DetailTabConfig detail{};
    QString closeCaption = QStringLiteral("Fecha");
    // The confirmation "Exclui" asks, built from the row about to go ("Deseja apagar o
    // adicional \"X\" ?"). Without one the detail tab's question, naming `detail.keyField`.
    std::function<QString(const Dataset &row)> deleteQuestion{};
    // Runs before the panel is shown (start the one row a panel edits, fill a list).
    std::function<void(RecordPanel &panel)> onOpen{};
    // Runs on "Fecha" once the row is stored and before the panel hides; false keeps it open
    // (the handler told the user why).
    std::function<bool(RecordPanel &panel)> onClose{};
    QSize size{560, 330}; // the panel's size over its tab (smaller when the tab is)
};

// A panel laid over a tab of the employee record: it edits one detail table of the current
// employee and is closed with "Fecha". It is a child of the tab, hidden until open(); opening
// places it at a fixed place over the part of the tab in view.
//
// "Fecha" posts the row being typed first. A refused post is shown with its reason and the panel
// stays open with the row in edit and what was typed, so nothing typed is lost behind a hidden
// panel. Its rows are also posted with the employee, as a detail tab's are.
//
// Usage: describe the panel in a RecordPanelConfig, construct `RecordPanel(config, record, tab)`
// and connect the tab's button to open(). A panel with behaviour of its own subclasses it and
// reaches itself through the `RecordPanel &` its handlers receive.
class RecordPanel : public DetailTab {
    Q_OBJECT
public:
    RecordPanel(RecordPanelConfig config, EmployeeRecord &record, QWidget *tab);

    const RecordPanelConfig &panelConfig() const { return m_panel; }

    // Shows the panel over its tab (after onOpen) and puts the focus on the grid.
    void open();
    // "Fecha": posts the row, runs onClose and hides. False (panel still open) when refused.
    bool closePanel();
    QString deleteQuestion() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static DetailTabConfig detailOf(const RecordPanelConfig &config);
    void place();

    RecordPanelConfig m_panel;
};
