#pragma once

#include "core/output/report_output.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/layout/layout.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsScene;
namespace Ui {
class ReportDesigner;
}

// "Relatório montando": the report designer of the user-built report. It edits a layout of the
// report layer (page, bands, elements placed and sized with the mouse and set in the property
// panel), previews, prints and writes it to PDF through the report layer, and saves designs to
// files the user names. Its data are the named sources it is given; it runs no SQL of its own.
class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    using SourceProvider = std::function<std::shared_ptr<Report::DataSource>(const QString &name)>;
    using RunPreparer = std::function<void(Report::Run &run)>;

    // The bands a design may have, in printing order.
    enum class BandKind { PageHeader, Title, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    struct BandRef {
        BandKind kind = BandKind::Detail;
        int group = -1;
        bool operator==(const BandRef &) const = default;
    };

    explicit ReportDesigner(QWidget *parent = nullptr);
    ~ReportDesigner() override;

    void setSources(const QStringList &names, SourceProvider provider);
    void setRunPreparer(RunPreparer preparer) { m_preparer = std::move(preparer); }
    void setReportLayout(const Report::Layout &layout);
    const Report::Layout &reportLayout() const { return m_layout; }

    // The bands shown, in printing order; the current band is where new elements go.
    QList<BandRef> bands() const;
    void setCurrentBand(const BandRef &band);
    BandRef currentBand() const { return m_band; }
    // The element chosen in the current band (-1: none).
    int currentElement() const { return m_element; }
    void selectElement(const BandRef &band, int element);
    Report::Element *selectedElement();

    // A new element of `type` in the current band, chosen at once.
    void addElement(Report::ElementType type);
    void removeSelectedElement();
    // Gives a band its place (a group on `groupField`, at most three); false when refused.
    bool addBand(BandKind kind, const QString &groupField = QString());
    void removeCurrentBand();
    // The element's place and size in mm in its band, as the mouse leaves it.
    void placeElement(const BandRef &band, int element, const QRectF &rect);

    bool saveTo(const QString &path);
    bool openFrom(const QString &path);
    bool output(OutputKind kind, bool dialogFirst = false);

private:
    Report::Band *band(const BandRef &ref);
    QString caption(const BandRef &ref) const;
    void rebuild();
    void showProperties();
    void applyProperties();
    void connectProperties();
    QStringList fieldsOf(const QString &source);

    Ui::ReportDesigner *ui;
    QGraphicsScene *m_scene;
    Report::Layout m_layout;
    QStringList m_sourceNames;
    SourceProvider m_provider;
    RunPreparer m_preparer;
    QHash<QString, QStringList> m_fields;
    BandRef m_band;
    int m_element = -1;
    bool m_filling = false;
};
