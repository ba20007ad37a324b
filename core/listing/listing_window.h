#pragma once

#include "core/listing/listing_choice.h"
#include "core/listing/listing_config.h"
#include "core/output/report_output.h"
#include "platform/report/layout/layout.h"

#include <QDialog>

#include <memory>
#include <vector>

class DateEdit;
class QButtonGroup;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QPushButton;

namespace Report {
class Document;
class TableSource;
} // namespace Report

// The listing window: the filters its description asks for (company, sector, period, status,
// order), "Imprimir" (the preview), "Gera PDF" (the PDF printer, offered only when it was found),
// the spreadsheet export where the listing has one, and "Fecha". Both outputs and the export run
// the same statement and the same layout; what differs from one listing to another is its
// ListingConfig.
//
// Every output first runs the listing's own check of the controls, if it has one. The rows are
// read under the hourglass; a long listing shows the wait window with the progress of its layout.
// When the rows cannot be read or laid out the user sees "Não foi possível gerar o relatório: "
// and the reason, and nothing prints; a listing that says so shows its message instead of an
// empty listing.
class ListingWindow : public QDialog {
    Q_OBJECT
public:
    explicit ListingWindow(const ListingConfig &config, QWidget *parent = nullptr);
    ~ListingWindow() override;

    const ListingConfig &config() const { return m_config; }
    const Report::Layout &layout() const { return m_layout; }
    // The kind the controls choose now (0 for a window of one listing; -1: none chosen), its
    // description and its layout.
    int kind() const;
    const ListingConfig &active() const;
    const Report::Layout &activeLayout() const;

    // The controls (null when the listing has no such filter).
    QComboBox *companyList() const { return m_company; }
    QComboBox *sectorList() const { return m_sector; }
    DateEdit *fromDate() const { return m_from; }
    DateEdit *toDate() const { return m_to; }
    QButtonGroup *statusChoice() const { return m_status; }
    QButtonGroup *orderChoice() const { return m_order; }
    QPushButton *button(const QString &caption) const;
    // Room for a listing's own controls, under the filters.
    QFormLayout *filterArea() const { return m_form; }

    // What the controls hold now.
    ListingChoice choice() const;

    // "Imprimir" and "Gera PDF".
    bool print(OutputKind kind);
    // The export; the written file's path goes to `path` when given.
    bool exportSpreadsheet(QString *path = nullptr);
    // Reads the rows and lays the listing out; false (reason shown) when it could not.
    bool prepare(Report::Document &doc);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    // The rows for `choice`, or null (the reason shown) when the check refused, the rows could
    // not be read, or none passed where the listing says so.
    std::shared_ptr<Report::TableSource> readRows(const ListingChoice &choice);

    ListingConfig m_config;
    Report::Layout m_layout;
    std::vector<Report::Layout> m_kindLayouts;
    QFormLayout *m_form = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QComboBox *m_company = nullptr;
    QComboBox *m_sector = nullptr;
    DateEdit *m_from = nullptr;
    DateEdit *m_to = nullptr;
    QButtonGroup *m_status = nullptr;
    QButtonGroup *m_order = nullptr;
    QPushButton *m_pdf = nullptr;
    bool m_shownOnce = false;
    bool m_running = false;
};
