/*
 * Turns a detail tab into an overlay that opens and closes above its parent tab. open() attaches
 * the data, runs onOpen, then places and shows the panel; closePanel() posts, runs onClose and
 * hides, stopping at the first refusal. Because of that order, onClose handlers can count on the
 * typed row being stored.
 */
#include "employees/record/panels/record_panel.h"

#include "platform/dataset/dataset.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTableView>

DetailTabConfig RecordPanel::detailOf(const RecordPanelConfig &config)
{
    DetailTabConfig d = config.detail;
    d.showsEmployee = false;
    d.buttons.append({config.closeCaption, QString(),
                      [](DetailTab &tab) { static_cast<RecordPanel &>(tab).closePanel(); }});
    return d;
}

// The base is initialised first, from a copy made by detailOf; only then is config moved into
// m_panel, so it is still whole when read.
RecordPanel::RecordPanel(RecordPanelConfig config, EmployeeRecord &record, QWidget *tab)
    : DetailTab(detailOf(config), record, tab)
    , m_panel(std::move(config))
{
    // Over the tab's own controls: opaque, framed, outside the tab's layout.
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground);
    hide();
}

void RecordPanel::place()
{
    QWidget *tab = parentWidget();
    if (!tab)
        return;
    // A tab inside a scroll area: over the part in view, not over the tab's top.
    QRect area = tab->visibleRegion().boundingRect();
    // Nothing is in view while the tab is hidden, so its full rectangle serves instead.
    if (area.isEmpty())
        area = tab->rect();
    const int margin = 12;
    // With 560 asked and 400 in view, the width is min(560, 400 - 24) = 376. With 180 in view the
    // floor of 200 applies and the panel is wider than the area.
    const int w = qMin(m_panel.size.width(), qMax(area.width() - 2 * margin, 200));
    const int h = qMin(m_panel.size.height(), qMax(area.height() - 2 * margin, 150));
    setGeometry(area.left() + margin, area.top() + margin, w, h);
}

void RecordPanel::open()
{
    attach();
    if (m_panel.onOpen)
        m_panel.onOpen(*this);
    place();
    show();
    raise();
    grid()->setFocus(Qt::OtherFocusReason);
}

bool RecordPanel::closePanel()
{
    if (!post())
        return false;
    if (m_panel.onClose && !m_panel.onClose(*this))
        return false;
    hide();
    return true;
}

QString RecordPanel::deleteQuestion() const
{
    if (m_panel.deleteQuestion)
        return m_panel.deleteQuestion(*dataset());
    return DetailTab::deleteQuestion();
}

void RecordPanel::paintEvent(QPaintEvent *event)
{
    // The frame is drawn after the tab's own painting so that it ends up on top.
    DetailTab::paintEvent(event);
    QPainter p(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Panel;
    frame.state |= QStyle::State_Raised;
    frame.lineWidth = 2;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
}
