/*
 * Builds a dialog from a ListingConfig and turns what its controls hold into a preview, a PDF or a
 * spreadsheet. The controls are created in the constructor and their lists filled at the first
 * show. Each run takes one snapshot of the controls, reads the rows for it, and then either lays
 * them out into a document or hands them to an export. Printing and exporting share the reading
 * step, so both refuse for the same reasons, and they share m_running, so neither starts while the
 * other is under way. The kind of listing is worked out from the controls on each call and is not
 * stored.
 */
#include "core/listing/listing_window.h"

#include "core/listing/listing_export.h"
#include "core/listing/listing_layout_builder.h"
#include "core/output/filter_lists.h"
#include "core/output/header_source.h"
#include "core/output/hourglass.h"
#include "core/output/listing_filter.h"
#include "core/output/output_clicks.h"
#include "core/wait/wait_window.h"
#include "platform/base/clock.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/report/engine/data_source.h"
#include "platform/report/engine/engine.h"
#include "platform/report/pages/document.h"
#include "platform/widgets/checks/period_check.h"
#include "platform/widgets/editors/date_edit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each button's id is its position in `captions`, so checkedId() can be used directly as an index
// or an enum value by the caller. There must be at least one caption, because the first button is
// checked without a test. The group belongs to its box and goes away with it.
QButtonGroup *radioGroup(const QString &title, const QStringList &captions, const QString &name, QWidget *parent,
                         QBoxLayout *into)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    // More than a few choices stand one under the other, so the window stays narrow.
    QBoxLayout *row = captions.size() > 3 ? static_cast<QBoxLayout *>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], box);
        group->addButton(b, i);
        row->addWidget(b);
    }
    row->addStretch();
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

// A run resets a long listing's progress bar this many times at most: often enough to move,
// rarely enough that letting the window repaint costs nothing against the layout.
constexpr int progressSteps = 100;

} // namespace

// The configuration is copied into m_config, so the window does not depend on the caller's object
// afterwards. `extend` runs after build(), when the form, the filters and the standard buttons
// exist and it can reach them through the accessors.
ListingWindow::ListingWindow(const ListingConfig &config, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
    , m_layout(config.ownLayout ? config.ownLayout() : Listing::layoutOf(config))
{
    // One layout for each kind, in the order of `kinds`: active() and activeLayout() use the same
    // index in both vectors.
    for (const ListingConfig &kind : m_config.kinds)
        m_kindLayouts.push_back(kind.ownLayout ? kind.ownLayout() : Listing::layoutOf(kind));
    setObjectName(config.className);
    setWindowTitle(config.caption);
    build();
    if (m_config.extend)
        m_config.extend(*this);
    EnterNavigation::install(this);
}

ListingWindow::~ListingWindow() = default;

// A filter the description does not ask for leaves its pointer null. showEvent(), choice() and
// readRows() test those pointers rather than the configuration's flags, apart from the details of
// the company list.
void ListingWindow::build()
{
    const ListingFilters &f = m_config.filters;
    auto *layout = new QVBoxLayout(this);
    if (!m_config.heading.isEmpty()) {
        auto *heading = new QLabel(m_config.heading, this);
        heading->setObjectName(QStringLiteral("Titulo"));
        QFont font = heading->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    // A list to choose from or to type into, named and labelled by what it filters.
    const auto filterList = [this](const QString &name, const QString &label) {
        auto *list = new QComboBox(this);
        list->setObjectName(name);
        list->setEditable(true);
        list->setMinimumContentsLength(30);
        m_form->addRow(label, list);
        return list;
    };
    if (f.company)
        m_company = filterList(QStringLiteral("Empresa"), f.companyLabel);
    if (f.sector)
        m_sector = filterList(QStringLiteral("Setor"), f.sectorLabel);
    if (f.period) {
        m_from = new DateEdit(this);
        m_from->setObjectName(QStringLiteral("DataDe"));
        m_to = new DateEdit(this);
        m_to->setObjectName(QStringLiteral("DataAte"));
        if (!f.periodEmpty) {
            // The suggested period runs from the first of the current month to today: opened on 17
            // May, it gives 1 May to 17 May.
            const QDate today = Clock::today();
            m_from->setDate(QDate(today.year(), today.month(), 1));
            m_to->setDate(today);
        }
        auto *row = new QHBoxLayout;
        row->addWidget(m_from);
        row->addWidget(new QLabel(f.periodTo, this));
        row->addWidget(m_to);
        row->addStretch();
        m_form->addRow(f.periodLabel, row);
    }
    // The order of these captions matters: ids 0, 1 and 2 are cast to ListingQuery::Status in
    // choice(), so moving a caption would select another status.
    if (f.status)
        m_status = radioGroup(QStringLiteral("Modalidade"),
                              {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Ambos")},
                              QStringLiteral("Modalidade"), this, layout);
    // The chosen id is the position in m_config.orders. With no orders there is no group at all,
    // which also keeps radioGroup() from being called with an empty list.
    if (!m_config.orders.isEmpty()) {
        QStringList captions;
        for (const ListingOrder &o : m_config.orders)
            captions << o.caption;
        m_order = radioGroup(m_config.filters.orderLabel, captions, QStringLiteral("Ordem"), this, layout);
    }
    layout->addStretch();

    m_buttons = new QHBoxLayout;
    layout->addLayout(m_buttons);
    const auto add = [this](const QString &caption) {
        auto *b = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a filter could then
        // press one of them.
        b->setAutoDefault(false);
        m_buttons->addWidget(b);
        return b;
    };
    connect(add(QStringLiteral("Imprimir")), &QPushButton::clicked, this, [this] { print(OutputKind::Screen); });
    m_pdf = add(QStringLiteral("Gera PDF"));
    m_pdf->setEnabled(false);
    connect(m_pdf, &QPushButton::clicked, this, [this] { print(OutputKind::Pdf); });
    if (!m_config.exportColumns.isEmpty() || m_config.exportRows)
        connect(add(m_config.exportCaption), &QPushButton::clicked, this, [this] { exportSpreadsheet(); });
    connect(add(QStringLiteral("Fecha")), &QPushButton::clicked, this, &QDialog::reject);
}

// `onShow` runs at every show, and on the first one it runs before the lists below are filled. The
// rest happens once, so showing the window again keeps what the user has chosen.
void ListingWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_config.onShow)
        m_config.onShow(*this);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The lists are read when the window is shown; whether the PDF printer is there is decided
    // then too, and not again while the window stays open.
    if (m_company && m_config.filters.companyAllEntry)
        fillCompanyList(m_company, m_config.filters.companyAllAt);
    if (m_company && !m_config.filters.companyAllEntry) {
        // Without an "all" entry the list must hold companies only, so an entry with empty text is
        // taken out; removeItem() ignores the -1 that findText() gives when there is none. The
        // edit text is set apart from the index because the box is editable. With no companies,
        // itemText(0) is empty and so is the field.
        fillFilterList(m_company, QStringLiteral("select NomeEmpresa from empresas order by NomeEmpresa"), QString());
        m_company->removeItem(m_company->findText(QString()));
        m_company->setCurrentIndex(m_company->count() > 0 && m_config.filters.companyFirstChosen ? 0 : -1);
        m_company->setEditText(m_config.filters.companyFirstChosen ? m_company->itemText(0) : QString());
    }
    if (m_sector)
        fillFilterList(m_sector, QStringLiteral("select Unidade from unidades order by Unidade"),
                       m_config.filters.sectorAllEntry, m_config.filters.sectorAllAt);
    m_pdf->setEnabled(ReportOutput::pdfAvailable());
}

// Compares the whole caption and gives the first match among all descendants, so a button added by
// `extend` is found too once it is a child of the window. Null when no caption matches.
QPushButton *ListingWindow::button(const QString &caption) const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Filters the window does not have keep the defaults of ListingChoice. The result points back to
// this window, so it must not be used after the window is gone.
ListingChoice ListingWindow::choice() const
{
    ListingChoice c;
    if (m_company)
        c.company = m_company->currentText();
    if (m_sector)
        c.sector = m_sector->currentText();
    if (m_status)
        c.status = ListingQuery::Status(m_status->checkedId());
    if (m_from)
        c.from = m_from->date();
    if (m_to)
        c.to = m_to->date();
    if (m_order)
        c.order = m_order->checkedId();
    c.window = this;
    if (m_config.extraChoice)
        c.extra = m_config.extraChoice(*this);
    return c;
}

// An index outside `kinds` becomes -1: with three kinds, an answer of 3 or -5 both mean that none
// is chosen. Kinds without a `kindOf` always give the first.
int ListingWindow::kind() const
{
    if (m_config.kinds.empty())
        return 0;
    const int k = m_config.kindOf ? m_config.kindOf(*this) : 0;
    return k >= 0 && k < int(m_config.kinds.size()) ? k : -1;
}

// Both tests are needed: kind() is 0 for a window without kinds too, where there is nothing to
// index. With no kind chosen the window's own description is returned, so callers that must refuse
// have to ask kind() themselves.
const ListingConfig &ListingWindow::active() const
{
    const int k = kind();
    return k >= 0 && !m_config.kinds.empty() ? m_config.kinds[std::size_t(k)] : m_config;
}

const Report::Layout &ListingWindow::activeLayout() const
{
    const int k = kind();
    return k >= 0 && !m_config.kinds.empty() ? m_kindLayouts[std::size_t(k)] : m_layout;
}

// The refusals that need no database come first: no kind chosen, the listing's own check, then the
// period. A missing kind returns null without a message from here.
std::shared_ptr<Report::TableSource> ListingWindow::readRows(const ListingChoice &choice)
{
    if (kind() < 0)
        return nullptr;
    const ListingConfig &config = active();
    if (config.check && !config.check(*this))
        return nullptr;
    // A period left empty, half typed or ending before it starts would print a listing of no rows
    // under "Período: // a //": refused before anything is read. Dates the window has switched
    // off (another choice stands in for them) are not asked for.
    if (m_from && m_to && m_from->isEnabled() && m_to->isEnabled() && !periodGiven(m_from, m_to, this))
        return nullptr;
    QString why;
    std::shared_ptr<Report::TableSource> rows;
    {
        // The block ends the hourglass before either message below can open.
        Hourglass wait;
        ListingQuery query = listingStatement(config, choice);
        if (m_config.conditions)
            m_config.conditions(*this, query);
        // `computeRows` works on the rows already read and before they are counted, so the test
        // for an empty listing sees the count it leaves.
        rows = Report::TableSource::copyOf(*query.source(), &why, config.computedColumns);
        if (rows && config.computeRows)
            config.computeRows(*rows);
    }
    // A failure is said, never printed as an empty listing.
    if (!rows) {
        Dialogs::warning(listingFailureMessage(why), this);
        return nullptr;
    }
    // Without an `emptyMessage`, zero rows are a valid result and go on to the caller.
    if (rows->rowCount() == 0 && !config.emptyMessage.isEmpty()) {
        Dialogs::information(config.emptyMessage, this);
        return nullptr;
    }
    return rows;
}

bool ListingWindow::prepare(Report::Document &doc)
{
    // Taken once and used for the rows, the header and the caption, so the printed filters are
    // those the rows were read with.
    const ListingChoice chosen = choice();
    const auto rows = readRows(chosen);
    if (!rows)
        return false;
    const ListingConfig &config = active();
    Report::Run run(activeLayout());
    run.setSource(rows);
    applyHeader(run, headerFor(m_config.filters.company ? chosen.company : AllEntry::AllCompanies));
    run.setText(QStringLiteral("Legenda"), listingCaption(config, chosen));
    // Declared outside the condition so that it lives until build() returns: the callback below
    // writes to a progress bar inside this window.
    std::unique_ptr<WaitWindow> wait;
    if (rows->rowCount() >= config.waitFromRows) {
        wait = std::make_unique<WaitWindow>(QStringLiteral("Aguarde, gerando o relatório..."), this);
        QProgressBar *bar = wait->window()->ProgressBar1;
        bar->setRange(0, rows->rowCount());
        bar->setValue(0);
        bar->show();
        // 2500 rows give a step of 25. For fewer than 100 rows the division gives 0, which is
        // raised to 1 because the callback takes a remainder by it.
        const int step = std::max(1, rows->rowCount() / progressSteps);
        run.beforePrint(QStringLiteral("Detalhe"), [bar, step](Report::BandContext &c) {
            if (c.rowNumber() % step != 0)
                return;
            bar->setValue(c.rowNumber());
            // Only painting: a click now would start a second run inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // Called last, when the source, the header and the caption are already set on the run.
    if (config.beforePrint)
        config.beforePrint(*this, run);
    return ReportOutput::build(run, doc, this);
}

// Returns false at once, without touching the running job, when called during another print or
// export. The document is printed only if prepare() succeeded.
bool ListingWindow::print(OutputKind kind)
{
    if (m_running)
        return false;
    m_running = true;
    Report::Document doc;
    const bool ok = prepare(doc) && ReportOutput::print(doc, kind, this);
    // A listing refused before it was laid out (its check, no rows) ends here too.
    OutputClicks::ended(this);
    m_running = false;
    return ok;
}

bool ListingWindow::exportSpreadsheet(QString *path)
{
    if (m_running)
        return false;
    m_running = true;
    const ListingChoice chosen = choice();
    bool ok = false;
    // The listing's own `exportRows` takes precedence over the general export by columns. When
    // readRows() refuses, `ok` stays false and nothing is exported.
    if (const auto rows = readRows(chosen))
        ok = m_config.exportRows ? m_config.exportRows(*this, *rows, path)
                                 : Listing::exportRows(active(), chosen, *rows, this, path);
    m_running = false;
    return ok;
}
