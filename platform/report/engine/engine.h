#pragma once

#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"
#include "platform/report/pages/document.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

// Printing a layout: a Run holds its own copy of the layout, the data sources and the hooks that
// run before bands print, and lays the report out into a Document (document.h), which the
// outputs of render.h and the preview paint.
//
//   Report::Run run(layout);
//   run.setSource(std::make_shared<Report::SqlSource>(db, sql, binds));
//   run.setText("Periodo", "Período: 01/01/2026 a 31/01/2026");
//   run.beforePrint("Detalhe", [](Report::BandContext &c) { ... });
//   Report::Document doc;
//   if (!run.build(doc, &error)) ...
namespace Report {

class Run;

// What a hook sees and may change before its band prints. Changes to elements stay in the run's
// layout (as texts set on a printed form stay until changed again); suppress() skips only this
// printing of the band.
class BandContext {
public:
    QString bandName() const { return m_band->name; }
    Band &band() { return *m_band; }

    // Value of a column of the row the band prints (a group footer sees the group's last row).
    QVariant value(const QString &field) const;
    // Running sum or count (non-null values; an empty field counts rows) of a column over the
    // rows printed so far in the group of `level` (0 outermost), or the whole report with -1.
    double sum(const QString &field, int level = -1) const;
    int count(const QString &field = QString(), int level = -1) const;
    int pageNumber() const;
    // Rows printed so far by the detail band (1 for the first).
    int rowNumber() const;
    // On a form printed in several copies: the copy about to be painted (0 for the first). The
    // form's hooks run before every copy, so that copies can differ ("1ª via", "2ª via").
    int copyNumber() const;

    void suppress() { m_suppressed = true; }
    void setVisible(bool visible) { m_band->visible = visible; }
    // Elements by name: this band's first, then the whole layout's.
    Element *element(const QString &name);
    void setText(const QString &element, const QString &text);
    void setElementVisible(const QString &element, bool visible);
    void setChecked(const QString &element, bool checked);
    void setPicture(const QString &element, const QImage &picture);
    void setGeometry(const QString &element, const QRectF &rect);
    // Gives the sub-report whose data source is `sourceName` new rows from now on.
    void setSource(const QString &sourceName, std::shared_ptr<DataSource> source);

private:
    friend class Run;
    BandContext(Run &run, Band &band) : m_run(run), m_band(&band) {}
    Run &m_run;
    Band *m_band;
    bool m_suppressed = false;
};

using Hook = std::function<void(BandContext &)>;

class Run {
public:
    explicit Run(const Layout &layout);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // The run's own copy of the layout (set captions, visibility and the like here or in hooks).
    Layout &layout() { return m_layout; }

    // The main rows (the layout's `source`, "main" unless it names another) and named sources for
    // sub-reports. A layout without a main source prints its bands once, without rows.
    void setSource(std::shared_ptr<DataSource> source);
    void setSource(const QString &name, std::shared_ptr<DataSource> source);
    std::shared_ptr<DataSource> source(const QString &name) const;

    // Runs `hook` every time the band named `bandName` is about to print.
    void beforePrint(const QString &bandName, Hook hook);

    // Shortcuts on every element of that name.
    void setText(const QString &element, const QString &text);
    // Fills a text laid out with a pattern (Element::pattern): `values` take the places of its
    // sources, in order.
    void fill(const QString &element, const QStringList &values);
    void setPicture(const QString &element, const QImage &picture);
    void setElementVisible(const QString &element, bool visible);
    void setBandVisible(const QString &band, bool visible);

    // Label sheets: positions left empty before the first label.
    void setBlankLabels(int count) { m_blankLabels = std::max(0, count); }
    // The moment printed by date and time elements (the clock's now unless set).
    void setPrintMoment(const QDateTime &moment) { m_moment = moment; }

    // Lays the report out. False, with the data source's reason in `error`, when the rows could
    // not be read: nothing is printed then.
    bool build(Document &doc, QString *error = nullptr);

    // Seconds spent reading rows during the last build (the rest is laying out).
    double fetchSeconds() const { return m_fetchSeconds; }

private:
    friend class BandContext;
    struct State;
    Element *findElement(const QString &name, Band *first);

    Layout m_layout;
    QHash<QString, std::shared_ptr<DataSource>> m_sources;
    QHash<QString, QVector<Hook>> m_hooks;
    int m_blankLabels = 0;
    QDateTime m_moment;
    double m_fetchSeconds = 0;
    State *m_state = nullptr;
};

} // namespace Report
