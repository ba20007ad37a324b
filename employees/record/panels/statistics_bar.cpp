/*
 * Fills a toolbox with one page per statistics header and recomputes only the open page. The
 * constructor builds each page as a two-column table or a fixed set of caption and value labels,
 * and keeps its widgets in m_pages at the header's index. VerPaineis takes the filter from the
 * working context, has Statistics::compute work out the page and writes the result into those
 * widgets. installInto puts the bar on the main window and connects the tab clicks that trigger
 * it.
 */
#include "employees/record/panels/statistics_bar.h"

#include "core/context/working_context.h"
#include "employees/financial/statistics.h"
#include "platform/base/clock.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// The pointers refer to widgets owned by the page; list stays null for a header with labels, and
// the label lists stay empty for one with a table.
struct StatisticsBar::PageWidgets {
    QLabel *title = nullptr;
    QList<QLabel *> captions;
    QList<QLabel *> values;
    QTableWidget *list = nullptr;
};

namespace {

bool isList(int header)
{
    using namespace Statistics;
    return header == Cargo || header == EstadoCivil || header == Escolaridade || header == Setor || header == Empresa;
}

} // namespace

StatisticsBar::StatisticsBar(QWidget *parent)
    : QToolBox(parent)
{
    setObjectName(QStringLiteral("StatisticsBar"));
    for (int i = 0; i < Statistics::HeaderCount; ++i) {
        auto *page = new QWidget(this);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 2, 4, 2);
        auto *w = new PageWidgets;
        w->title = new QLabel(Statistics::pageTitles().value(i), page);
        w->title->setAlignment(Qt::AlignCenter);
        w->title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        layout->addWidget(w->title);
        if (isList(i)) {
            w->list = new QTableWidget(0, 2, page);
            w->list->verticalHeader()->hide();
            w->list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
            w->list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            w->list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            layout->addWidget(w->list, 1);
        } else {
            auto *form = new QFormLayout;
            layout->addLayout(form);
            layout->addStretch();
            // The captions come with the first figures; their number is fixed per header.
            static const int lines[] = {4, 3, 0, 3, 0, 5, 3, 0, 0, 0};
            // The entry is the number of rows, so 5 gives five caption and value pairs. The table
            // has ten entries, indexed by header, and must grow with HeaderCount.
            for (int k = 0; k < lines[i]; ++k) {
                auto *caption = new QLabel(page);
                auto *value = new QLabel(QStringLiteral("0"), page);
                value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                form->addRow(caption, value);
                w->captions << caption;
                w->values << value;
            }
        }
        // Pages are stored in the order they are added, so a toolbox index also indexes m_pages.
        m_pages << w;
        addItem(page, Statistics::headerCaptions().value(i));
    }
    // Connected after the loop because adding the first item already changes the current index;
    // construction thus computes no statistics.
    connect(this, &QToolBox::currentChanged, this, [this] { VerPaineis(); });
}

StatisticsBar::~StatisticsBar()
{
    // Frees only the structs; Qt deletes the widgets with their parents.
    qDeleteAll(m_pages);
}

QLabel *StatisticsBar::title(int header) const
{
    // value() yields null for an index out of range, so a wrong header gives nullptr.
    return m_pages.value(header) ? m_pages[header]->title : nullptr;
}

QList<QLabel *> StatisticsBar::values(int header) const
{
    return m_pages.value(header) ? m_pages[header]->values : QList<QLabel *>();
}

QTableWidget *StatisticsBar::list(int header) const
{
    return m_pages.value(header) ? m_pages[header]->list : nullptr;
}

void StatisticsBar::VerPaineis()
{
    const int header = currentIndex();
    if (header < 0 || header >= m_pages.size())
        return;
    Statistics::Filter f;
    f.mode = context().ModoFiltro;
    f.empresa = context().FiltroEmpresa;
    f.unidade = context().FiltroUnidade;
    const Statistics::Page page = Statistics::compute(static_cast<Statistics::Header>(header), f, Clock::today());
    PageWidgets *w = m_pages[header];
    w->title->setText(page.title);
    if (w->list) {
        w->list->setHorizontalHeaderLabels({page.listHeading, page.countHeading});
        // Set before the cells, since an item outside the row count isn't kept; it also drops rows
        // left from a longer result.
        w->list->setRowCount(int(page.list.size()));
        for (int r = 0; r < page.list.size(); ++r) {
            w->list->setItem(r, 0, new QTableWidgetItem(page.list[r].first));
            auto *count = new QTableWidgetItem(QString::number(page.list[r].second));
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            w->list->setItem(r, 1, count);
        }
        return;
    }
    // Stops at the shorter side: five labels with three lines leave the last two labels as they
    // were.
    for (int k = 0; k < w->values.size() && k < page.lines.size(); ++k) {
        w->captions[k]->setText(page.lines[k].first);
        w->values[k]->setText(page.lines[k].second);
    }
}

StatisticsBar *StatisticsBar::installInto(QWidget *mainWindow)
{
    if (!mainWindow)
        return nullptr;
    QWidget *page = mainWindow->findChild<QWidget *>(QStringLiteral("Estatistica"));
    // A page that already has a bar gets no second one, and the caller receives nullptr.
    if (!page || page->findChild<StatisticsBar *>())
        return nullptr;
    auto *bar = new StatisticsBar(page);
    if (page->layout())
        page->layout()->addWidget(bar);
    // Choosing the page (or going back to the menu and again) recomputes the open header.
    if (auto *tabs = mainWindow->findChild<QTabWidget *>(QStringLiteral("TabSet1")))
        QObject::connect(tabs, &QTabWidget::tabBarClicked, bar, [bar](int) { bar->VerPaineis(); });
    return bar;
}
