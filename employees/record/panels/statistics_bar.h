#pragma once

#include <QToolBox>

class QLabel;
class QTableWidget;

// The statistics page of the main window's left column: ten headers, each opening the figures of
// its subject right under it, worked out again whenever a header is clicked or the page is chosen.
class StatisticsBar : public QToolBox {
    Q_OBJECT
public:
    explicit StatisticsBar(QWidget *parent = nullptr);
    ~StatisticsBar() override;

    // `TForm1.VerPaineis`: the figures of the open header, from the main window's filter.
    void VerPaineis();

    // Puts a bar on the main window's statistics page ("Estatistica") and follows the tab that
    // shows it; nothing when the window has no such page.
    static StatisticsBar *installInto(QWidget *mainWindow);

    QLabel *title(int header) const;
    QList<QLabel *> values(int header) const;
    QTableWidget *list(int header) const;

private:
    struct PageWidgets;
    QList<PageWidgets *> m_pages;
};
