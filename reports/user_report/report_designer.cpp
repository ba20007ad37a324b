/*
 * A window for drawing a report: bands stacked on a canvas, elements dragged and sized inside
 * them, and a panel with the properties of the page, band and element. The layout in m_layout is
 * the one source of truth, and m_band with m_element say what is selected in it. Buttons, mouse
 * and panel change those, then rebuild() draws the canvas anew and refills the panel through
 * showProperties(). The canvas items hold just a band reference and an index, and report a drop
 * through placeElement(). Saving, previewing and printing work from the same m_layout.
 */
#include "reports/user_report/report_designer.h"

#include "ui_report_designer.h"

#include "platform/base/dialogs.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/layout_io.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

using Report::ElementType;

constexpr double Scale = 3.0;     // pixels per millimetre on the canvas
constexpr double CaptionHeight = 16; // pixels of the band's name above it
constexpr double Grip = 8;        // pixels of the corner that resizes an element

// Rounds to the half millimetre, the grid of everything placed with the mouse: 10.33 doubles to
// 20.66, rounds to 21 and gives 10.5.
double snap(double mm)
{
    return std::round(mm * 2) / 2;
}

QString typeName(ElementType type)
{
    switch (type) {
    case ElementType::Label: return QStringLiteral("Texto");
    case ElementType::Field: return QStringLiteral("Campo");
    case ElementType::Memo: return QStringLiteral("Memo");
    case ElementType::RichText: return QStringLiteral("Texto formatado");
    case ElementType::Picture: return QStringLiteral("Imagem");
    case ElementType::Line: return QStringLiteral("Linha");
    case ElementType::Box: return QStringLiteral("Caixa");
    case ElementType::CheckBox: return QStringLiteral("Caixa de marcar");
    case ElementType::System: return QStringLiteral("Sistema");
    case ElementType::Aggregate: return QStringLiteral("Totalizador");
    case ElementType::SubReport: return QStringLiteral("Sub-relatório");
    }
    return QString();
}

// Stands in for the printed content on the canvas, where no data is read: a field shows as its
// name in brackets, a total as the function around its field. Lines and boxes give no text because
// paint() draws their shape.
QString shownText(const Report::Element &e)
{
    switch (e.type) {
    case ElementType::Field:
    case ElementType::CheckBox: return QLatin1Char('[') + e.field + QLatin1Char(']');
    case ElementType::Memo:
    case ElementType::RichText: return e.field.isEmpty() ? e.text : QLatin1Char('[') + e.field + QLatin1Char(']');
    case ElementType::System: return e.system == Report::SystemValue::PageOfPages ? QStringLiteral("Página N de M")
                                                                                    : QStringLiteral("Data");
    case ElementType::Aggregate:
        return (e.function == Report::AggregateFunction::Sum ? QStringLiteral("Soma(") : QStringLiteral("Contagem("))
            + e.field + QLatin1Char(')');
    case ElementType::Line:
    case ElementType::Box: return QString();
    default:
        if (!e.text.isEmpty())
            return e.text;
        // A text filled when the report prints: its name says which.
        return e.name.isEmpty() ? typeName(e.type) : QLatin1Char('<') + e.name + QLatin1Char('>');
    }
}

// One element on the canvas: dragged to move it, dragged by its lower right corner to size it.
class ElementItem : public QGraphicsRectItem {
public:
    ElementItem(ReportDesigner *designer, ReportDesigner::BandRef band, int index, const QRectF &rect,
                const Report::Element &element, const QPointF &bandOrigin)
        : QGraphicsRectItem(0, 0, std::max(rect.width() * Scale, 4.0), std::max(rect.height() * Scale, 4.0)),
          m_designer(designer), m_band(band), m_index(index), m_origin(bandOrigin), m_text(shownText(element)),
          m_type(element.type)
    {
        setPos(bandOrigin + rect.topLeft() * Scale);
        setFlags(ItemIsMovable | ItemIsSelectable);
        setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
        // Slightly see-through, so that elements lying under this one still show.
        setBrush(QColor(255, 255, 255, 200));
        // Above the band areas, which stay at the default 0; clicks on an element then reach it
        // and not the band behind.
        setZValue(1);
    }
    ReportDesigner::BandRef band() const { return m_band; }
    int index() const { return m_index; }

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        QGraphicsRectItem::paint(painter, option, widget);
        if (m_type == ElementType::Line) {
            painter->setPen(QPen(Qt::black, 1));
            // Below 6 pixels (2 mm) the line is drawn flat along the top edge; taller, it becomes
            // the diagonal of its rectangle.
            painter->drawLine(rect().topLeft(), rect().height() < 6 ? rect().topRight() : rect().bottomRight());
        } else if (m_type == ElementType::Box) {
            painter->setPen(QPen(Qt::black, 1));
            painter->drawRect(rect().adjusted(1, 1, -1, -1));
        }
        painter->setPen(Qt::black);
        painter->drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        if (isSelected())
            painter->fillRect(QRectF(rect().bottomRight() - QPointF(Grip, Grip), QSizeF(Grip, Grip)), Qt::blue);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        const QPointF corner = rect().bottomRight();
        // Decided once, at the press: within 8 pixels of the lower right corner both across and
        // down, the whole drag resizes; anywhere else it moves. The base handler still runs in
        // both cases, as it does the selecting.
        m_resizing = std::abs(event->pos().x() - corner.x()) <= Grip && std::abs(event->pos().y() - corner.y()) <= Grip;
        QGraphicsRectItem::mousePressEvent(event);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        // The base handler would move the item, so it must not see the drag while resizing.
        if (!m_resizing) {
            QGraphicsRectItem::mouseMoveEvent(event);
            return;
        }
        prepareGeometryChange();
        // The upper left corner stays put and the mouse position, in the item's own coordinates,
        // is the new size. The floor of 4 pixels stops the rectangle from turning inside out when
        // dragged past that corner.
        setRect(QRectF(QPointF(0, 0), QSizeF(std::max(event->pos().x(), 4.0), std::max(event->pos().y(), 4.0))));
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsRectItem::mouseReleaseEvent(event);
        // From scene pixels back to millimetres inside the band: an item dropped 31 pixels right
        // of the origin is at 10.33 mm, stored as 10.5. A drop left of or above the band is pulled
        // back to 0. The element stays in its own band even when dropped over another one. A plain
        // click passes here too, and that is how it becomes the selected element.
        const QPointF at = (pos() - m_origin) / Scale;
        const QRectF mm(snap(std::max(0.0, at.x())), snap(std::max(0.0, at.y())), snap(rect().width() / Scale),
                        snap(rect().height() / Scale));
        // The canvas is rebuilt from the layout after this: nothing of this item is used later.
        m_designer->placeElement(m_band, m_index, mm);
    }

private:
    ReportDesigner *m_designer;
    ReportDesigner::BandRef m_band;
    int m_index;
    QPointF m_origin;
    QString m_text;
    ElementType m_type;
    bool m_resizing = false;
};

// A band's area: a click on it makes it the band new elements go to.
class BandItem : public QGraphicsRectItem {
public:
    BandItem(ReportDesigner *designer, ReportDesigner::BandRef band, const QRectF &rect)
        : QGraphicsRectItem(rect), m_designer(designer), m_band(band)
    {
        setPen(QPen(Qt::gray, 0));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->setCurrentBand(m_band);
        event->accept();
    }

private:
    ReportDesigner *m_designer;
    ReportDesigner::BandRef m_band;
};

// The index in this list is cast straight to and from Report::SystemValue, so the order must
// follow that enum.
const QStringList SystemValues = {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Data e hora"),
                                  QStringLiteral("Página"), QStringLiteral("Total de páginas"),
                                  QStringLiteral("Página N de M")};

} // namespace

ReportDesigner::ReportDesigner(QWidget *parent) : QWidget(parent, Qt::Window), ui(new Ui::ReportDesigner)
{
    ui->setupUi(this);
    m_scene = new QGraphicsScene(this);
    ui->Canvas->setScene(m_scene);
    ui->Canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->Canvas->setBackgroundBrush(QColor(230, 230, 230));
    ui->Splitter->setStretchFactor(0, 3);
    ui->Splitter->setStretchFactor(1, 1);

    ui->BandKind->addItems({QStringLiteral("Título"), QStringLiteral("Cabeçalho de página"),
                            QStringLiteral("Rodapé de página"), QStringLiteral("Resumo"), QStringLiteral("Grupo")});
    // Paper and Alignment are also read and set by index as their enum values: keep the order of
    // these texts in step with Report::Paper and Report::Align.
    ui->Paper->addItems({QStringLiteral("A4"), QStringLiteral("Carta"), QStringLiteral("Ofício")});
    ui->Orientation->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    ui->Alignment->addItems({QStringLiteral("Esquerda"), QStringLiteral("Centro"), QStringLiteral("Direita"),
                             QStringLiteral("Justificado")});
    // The first entry is empty: no format.
    ui->ElementFormat->addItems({QString(), QStringLiteral("#,0.00;-#,0.00"), QStringLiteral("#,0;-#,0"),
                                 QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yy"), QStringLiteral("hh:nn")});
    ui->FontFamily->addItems({QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
                              QStringLiteral("Tahoma")});
    ui->SystemValue->addItems(SystemValues);
    // Shifted by one against the element's scope: the whole report is -1, the first group 0, the
    // third 2.
    ui->Scope->addItems({QStringLiteral("Relatório"), QStringLiteral("Grupo 1"), QStringLiteral("Grupo 2"),
                         QStringLiteral("Grupo 3")});

    const std::pair<QToolButton *, ElementType> adders[] = {
        {ui->BtText, ElementType::Label},   {ui->BtField, ElementType::Field},   {ui->BtMemo, ElementType::Memo},
        {ui->BtLine, ElementType::Line},    {ui->BtBox, ElementType::Box},       {ui->BtPicture, ElementType::Picture},
        {ui->BtDate, ElementType::System},  {ui->BtCount, ElementType::Aggregate},
    };
    for (const auto &adder : adders) {
        const ElementType type = adder.second;
        connect(adder.first, &QToolButton::clicked, this, [this, type] { addElement(type); });
    }
    // addElement() leaves the new element selected, so selectedElement() gives it back to be
    // changed. It has already been drawn with its defaults, hence the second rebuild().
    connect(ui->BtPages, &QToolButton::clicked, this, [this] {
        addElement(ElementType::System);
        if (Report::Element *e = selectedElement()) {
            e->system = Report::SystemValue::PageOfPages;
            // Two places to fill, the page and the total, where a new system element has just
            // "%1".
            e->text = QStringLiteral("Página %1 de %2");
            rebuild();
        }
    });
    // Works like the pages button: a plain aggregate first, then turned into a sum with a
    // two-decimal format.
    connect(ui->BtSum, &QToolButton::clicked, this, [this] {
        addElement(ElementType::Aggregate);
        if (Report::Element *e = selectedElement()) {
            e->function = Report::AggregateFunction::Sum;
            e->format = QStringLiteral("#,0.00;-#,0.00");
            rebuild();
        }
    });
    connect(ui->BtDelete, &QToolButton::clicked, this, &ReportDesigner::removeSelectedElement);
    connect(ui->BtAddBand, &QToolButton::clicked, this, [this] {
        // In the order of the BandKind texts filled in above, since the box's index picks the
        // entry. With nothing chosen the index is -1 and is raised to 0, the title.
        static const BandKind kinds[] = {BandKind::Title, BandKind::PageHeader, BandKind::PageFooter, BandKind::Summary,
                                         BandKind::GroupHeader};
        const BandKind kind = kinds[std::max(0, ui->BandKind->currentIndex())];
        QString field;
        // A group alone needs a field; cancelling the question adds nothing.
        if (kind == BandKind::GroupHeader
            && !Dialogs::input(QStringLiteral("Grupo"), QStringLiteral("Campo que forma o grupo:"), field, this))
            return;
        addBand(kind, field.trimmed());
    });
    connect(ui->BtRemoveBand, &QToolButton::clicked, this, &ReportDesigner::removeCurrentBand);
    connect(ui->BtOpen, &QToolButton::clicked, this, [this] {
        const QString path = Dialogs::openFile(QStringLiteral("Abrir relatório"), QString(),
                                               QStringLiteral("Relatórios (*.json);;Todos os arquivos (*)"), this);
        if (!path.isEmpty())
            openFrom(path);
    });
    connect(ui->BtSave, &QToolButton::clicked, this, [this] {
        QString path = Dialogs::saveFile(QStringLiteral("Salvar relatório"), QString(),
                                         QStringLiteral("Relatórios (*.json);;Todos os arquivos (*)"), this);
        if (path.isEmpty())
            return;
        if (!path.contains(QLatin1Char('.')))
            path += QStringLiteral(".json");
        saveTo(path);
    });
    connect(ui->BtPreview, &QToolButton::clicked, this, [this] { output(OutputKind::Screen); });
    // Opens the preview and then the print dialog; the output kind given here is not looked at
    // when the dialog comes first.
    connect(ui->BtPrint, &QToolButton::clicked, this, [this] { output(OutputKind::Screen, true); });
    connect(ui->BtPdf, &QToolButton::clicked, this, [this] { output(OutputKind::Pdf); });
    connectProperties();
    // PDF as every print panel offers it: only when the PDF printer was found.
    ui->BtPdf->setEnabled(ReportOutput::pdfAvailable());
    resize(600, 400);
}

ReportDesigner::~ReportDesigner()
{
    // The form object is not a widget and has no parent to free it; the scene goes with this
    // window, its parent.
    delete ui;
}

// Replaces the data names on offer and the function that opens them. The remembered field lists
// came from the former provider, so they are dropped before the panel asks for them again.
void ReportDesigner::setSources(const QStringList &names, SourceProvider provider)
{
    m_sourceNames = names;
    m_provider = std::move(provider);
    m_fields.clear();
    showProperties();
}

// Takes the layout as a copy and starts without a selected element, as the old band and index may
// not exist in it.
void ReportDesigner::setReportLayout(const Report::Layout &layout)
{
    m_layout = layout;
    m_band = BandRef{};
    m_element = -1;
    rebuild();
}

// Turns a reference into a pointer inside m_layout, or null for a group that is not there. Do not
// keep the pointer across a change to the groups or a new layout, which can move or replace what
// it points to.
Report::Band *ReportDesigner::band(const BandRef &ref)
{
    switch (ref.kind) {
    case BandKind::PageHeader: return &m_layout.pageHeader;
    case BandKind::Title: return &m_layout.titleBand;
    case BandKind::Detail: return &m_layout.detail;
    case BandKind::Summary: return &m_layout.summary;
    case BandKind::PageFooter: return &m_layout.pageFooter;
    case BandKind::GroupHeader:
        return ref.group >= 0 && ref.group < m_layout.groups.size() ? &m_layout.groups[ref.group].header : nullptr;
    case BandKind::GroupFooter:
        return ref.group >= 0 && ref.group < m_layout.groups.size() ? &m_layout.groups[ref.group].footer : nullptr;
    }
    return nullptr;
}

QString ReportDesigner::caption(const BandRef &ref) const
{
    const QString field = ref.group >= 0 && ref.group < m_layout.groups.size()
        ? m_layout.groups[ref.group].fields.join(QStringLiteral(", "))
        : QString();
    switch (ref.kind) {
    case BandKind::PageHeader: return QStringLiteral("Cabeçalho de página");
    case BandKind::Title: return QStringLiteral("Título");
    case BandKind::GroupHeader: return QStringLiteral("Cabeçalho do grupo: ") + field;
    case BandKind::Detail: return QStringLiteral("Detalhe");
    case BandKind::GroupFooter: return QStringLiteral("Rodapé do grupo: ") + field;
    case BandKind::Summary: return QStringLiteral("Resumo");
    case BandKind::PageFooter: return QStringLiteral("Rodapé de página");
    }
    return QString();
}

// The bands in the order they stand on the canvas. With two groups: page header, title, header 0,
// header 1, detail, footer 1, footer 0, summary, page footer; footers run backwards so that each
// group encloses the ones inside it. Empty fixed bands are left out, but groups and the detail are
// always listed.
QList<ReportDesigner::BandRef> ReportDesigner::bands() const
{
    QList<BandRef> out;
    auto present = [](const Report::Band &b) { return !b.isEmpty(); };
    if (present(m_layout.pageHeader))
        out << BandRef{BandKind::PageHeader};
    if (present(m_layout.titleBand))
        out << BandRef{BandKind::Title};
    for (int g = 0; g < m_layout.groups.size(); ++g)
        out << BandRef{BandKind::GroupHeader, g};
    out << BandRef{BandKind::Detail};
    for (int g = int(m_layout.groups.size()) - 1; g >= 0; --g)
        out << BandRef{BandKind::GroupFooter, g};
    if (present(m_layout.summary))
        out << BandRef{BandKind::Summary};
    if (present(m_layout.pageFooter))
        out << BandRef{BandKind::PageFooter};
    return out;
}

void ReportDesigner::rebuild()
{
    // Deletes every item on the canvas, so the selection has to live in m_band and m_element; it
    // is put back on the new items below.
    m_scene->clear();
    const double width = m_layout.page.bodyWidth() * Scale;
    double y = 0;
    for (const BandRef &ref : bands()) {
        Report::Band *b = band(ref);
        auto *title = m_scene->addSimpleText(caption(ref));
        title->setPos(0, y);
        y += CaptionHeight;
        // A band lower than 4 mm is drawn 4 mm high so that it can still be clicked; its stored
        // height is untouched. A band of 8 mm takes 46 pixels in all: 16 of caption, 24 of area
        // and a gap of 6.
        const double height = std::max(b->height, 4.0) * Scale;
        auto *area = new BandItem(this, ref, QRectF(0, y, width, height));
        area->setBrush(ref == m_band ? QColor(255, 255, 235) : QColor(Qt::white));
        m_scene->addItem(area);
        for (int i = 0; i < b->elements.size(); ++i) {
            // The area's corner goes along as the origin, so the item can work out its place
            // within the band when it is dropped.
            auto *item = new ElementItem(this, ref, i, b->elements[i].rect, b->elements[i], QPointF(0, y));
            m_scene->addItem(item);
            if (ref == m_band && i == m_element)
                item->setSelected(true);
        }
        y += height + 6;
    }
    m_scene->setSceneRect(QRectF(-4, -4, width + 8, y + 8));
    showProperties();
}

void ReportDesigner::setCurrentBand(const BandRef &ref)
{
    if (!band(ref))
        return;
    m_band = ref;
    m_element = -1;
    rebuild();
}

void ReportDesigner::selectElement(const BandRef &ref, int element)
{
    Report::Band *b = band(ref);
    if (!b || element < 0 || element >= b->elements.size())
        return;
    m_band = ref;
    m_element = element;
    rebuild();
}

// Checks the index on each call, so a stale selection gives null instead of a wrong element. The
// pointer holds until the band's element list changes.
Report::Element *ReportDesigner::selectedElement()
{
    Report::Band *b = band(m_band);
    return b && m_element >= 0 && m_element < b->elements.size() ? &b->elements[m_element] : nullptr;
}

void ReportDesigner::addElement(ElementType type)
{
    Report::Band *b = band(m_band);
    if (!b)
        return;
    Report::Element e;
    e.type = type;
    // Starting place and size in millimetres from the band's corner; some types replace it below.
    e.rect = QRectF(2, 1, 40, 5);
    switch (type) {
    case ElementType::Label: e.text = QStringLiteral("Texto"); break;
    case ElementType::Field:
    // Starts on the first field of the report's data, or on an empty name when the fields cannot
    // be read.
    case ElementType::Aggregate: e.field = fieldsOf(m_layout.source).value(0); break;
    case ElementType::Memo: e.text = QStringLiteral("Texto"); break;
    case ElementType::Line: e.rect = QRectF(2, 2, 60, 0); break;
    case ElementType::Box: e.rect = QRectF(2, 1, 40, 10); break;
    case ElementType::Picture: e.rect = QRectF(2, 1, 20, 20); break;
    case ElementType::System: e.text = QStringLiteral("%1"); break;
    default: break;
    }
    // The band grows to hold the element with 1 mm to spare and never shrinks here: a picture from
    // 1 to 21 mm needs a band of 22.
    b->height = std::max(b->height, e.rect.bottom() + 1);
    b->elements.push_back(e);
    m_element = int(b->elements.size()) - 1;
    rebuild();
}

void ReportDesigner::removeSelectedElement()
{
    Report::Band *b = band(m_band);
    // A selected element implies that its band exists, so `b` needs no check of its own
    // afterwards.
    if (!selectedElement())
        return;
    b->elements.removeAt(m_element);
    m_element = -1;
    rebuild();
}

// Adds a group or brings one of the fixed bands into use, and makes it the current band. False,
// with a message, when there are three groups already or the field is refused.
bool ReportDesigner::addBand(BandKind kind, const QString &groupField)
{
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter) {
        if (m_layout.groups.size() >= 3) {
            Dialogs::information(QStringLiteral("Um relatório tem no máximo três grupos."), this);
            return false;
        }
        const QStringList fields = fieldsOf(m_layout.source);
        // An empty name is always refused. An unknown one is refused just when the field list
        // could be read; without a list any name passes, so that a report can be drawn while its
        // data is out of reach.
        if (groupField.isEmpty() || (!fields.isEmpty() && !fields.contains(groupField, Qt::CaseInsensitive))) {
            Dialogs::information(QStringLiteral("O campo \"%1\" não existe nos dados do relatório.").arg(groupField), this);
            return false;
        }
        Report::Group g;
        g.name = groupField;
        g.fields = {groupField};
        // A group always comes with both its header and its footer, whichever of the two was asked
        // for. Being last in the list, it is the innermost one.
        g.header.height = 8;
        g.footer.height = 8;
        m_layout.groups.push_back(g);
        m_band = BandRef{BandKind::GroupHeader, int(m_layout.groups.size()) - 1};
    } else {
        Report::Band *b = band(BandRef{kind});
        // A band already in use keeps its height and is merely made current.
        if (b->isEmpty())
            b->height = 10;
        m_band = BandRef{kind};
    }
    m_element = -1;
    rebuild();
    return true;
}

// Removes the current band with its elements. For a group, the header and the footer go together,
// and the groups after it move up one index, so the selection is reset.
void ReportDesigner::removeCurrentBand()
{
    if (m_band.kind == BandKind::Detail)
        return; // every report has its rows
    if (m_band.kind == BandKind::GroupHeader || m_band.kind == BandKind::GroupFooter) {
        if (m_band.group >= 0 && m_band.group < m_layout.groups.size())
            m_layout.groups.removeAt(m_band.group);
    } else if (Report::Band *b = band(m_band)) {
        *b = Report::Band{};
    }
    m_band = BandRef{};
    m_element = -1;
    rebuild();
}

// Stores where an element was dropped and selects it. Sizes are held to at least 1 mm, and the
// band grows when the element reaches below it, but does not shrink back.
void ReportDesigner::placeElement(const BandRef &ref, int element, const QRectF &rect)
{
    Report::Band *b = band(ref);
    if (!b || element < 0 || element >= b->elements.size())
        return;
    Report::Element &e = b->elements[element];
    // A line keeps its height of 0 (horizontal) unless drawn taller.
    e.rect = QRectF(rect.x(), rect.y(), std::max(rect.width(), 1.0),
                    e.type == ElementType::Line && rect.height() <= 2 ? 0.0 : std::max(rect.height(), 1.0));
    b->height = std::max(b->height, e.rect.bottom());
    m_band = ref;
    m_element = element;
    // Rebuilt after the mouse event is over: the item that sent this is replaced.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Field names of a data source, asked once and then remembered, because each rebuild() comes
// through here and opening the source may be costly. A source that fails to open is remembered
// with no fields until setSources() clears the list.
QStringList ReportDesigner::fieldsOf(const QString &source)
{
    if (m_fields.contains(source))
        return m_fields.value(source);
    QStringList fields;
    if (m_provider) {
        if (const std::shared_ptr<Report::DataSource> s = m_provider(source)) {
            QString why;
            if (s->open(&why))
                fields = s->fields();
        }
    }
    m_fields.insert(source, fields);
    return fields;
}

void ReportDesigner::showProperties()
{
    // Filling the boxes can set off their signals; while this is true applyProperties() ignores
    // them, so a half-filled panel is not written back to the layout.
    m_filling = true;
    ui->SourceName->clear();
    ui->SourceName->addItems(m_sourceNames);
    ui->SourceName->setCurrentText(m_layout.source);
    ui->Paper->setCurrentIndex(int(m_layout.page.paper));
    ui->Orientation->setCurrentIndex(m_layout.page.orientation == Report::Orientation::Landscape ? 1 : 0);
    ui->MarginLeft->setValue(m_layout.page.left);
    ui->MarginTop->setValue(m_layout.page.top);
    ui->MarginRight->setValue(m_layout.page.right);
    ui->MarginBottom->setValue(m_layout.page.bottom);
    Report::Band *b = band(m_band);
    ui->BandName->setText(caption(m_band));
    ui->BandHeight->setValue(b ? b->height : 0);

    const Report::Element *e = selectedElement();
    // With no element the box is disabled and the values in it are left over from the last one;
    // applyProperties() does not read them then.
    ui->ElementBox->setEnabled(e != nullptr);
    const QStringList fields = fieldsOf(m_layout.source);
    ui->ElementField->clear();
    ui->ElementField->addItems(fields);
    if (e) {
        ui->ElementType->setText(typeName(e->type));
        ui->ElementName->setText(e->name);
        ui->ElementText->setText(e->text);
        ui->ElementField->setCurrentText(e->field);
        ui->ElementFormat->setCurrentText(e->format);
        ui->FontFamily->setCurrentText(e->font.family);
        ui->FontSize->setValue(e->font.size);
        ui->FontBold->setChecked(e->font.bold);
        ui->FontItalic->setChecked(e->font.italic);
        ui->FontUnderline->setChecked(e->font.underline);
        ui->Alignment->setCurrentIndex(int(e->align));
        ui->PosX->setValue(e->rect.x());
        ui->PosY->setValue(e->rect.y());
        ui->PosW->setValue(e->rect.width());
        ui->PosH->setValue(e->rect.height());
        ui->SystemValue->setCurrentIndex(int(e->system));
        ui->Scope->setCurrentIndex(e->scope + 1);
    } else {
        ui->ElementType->clear();
    }
    m_filling = false;
}

// Copies the whole panel into the layout, whichever box was changed, then redraws. This relies on
// showProperties() having filled the panel for the same band and element.
void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    const QString source = ui->SourceName->currentText();
    // An empty choice keeps the layout's source.
    if (!source.isEmpty())
        m_layout.source = source;
    // A box with nothing chosen has index -1, which is no enum value; it becomes the first entry.
    // The alignment and system value below do the same.
    m_layout.page.paper = Report::Paper(std::max(0, ui->Paper->currentIndex()));
    m_layout.page.orientation = ui->Orientation->currentIndex() == 1 ? Report::Orientation::Landscape
                                                                     : Report::Orientation::Portrait;
    m_layout.page.left = ui->MarginLeft->value();
    m_layout.page.top = ui->MarginTop->value();
    m_layout.page.right = ui->MarginRight->value();
    m_layout.page.bottom = ui->MarginBottom->value();
    if (Report::Band *b = band(m_band))
        b->height = ui->BandHeight->value();
    if (Report::Element *e = selectedElement()) {
        e->name = ui->ElementName->text();
        e->text = ui->ElementText->text();
        e->field = ui->ElementField->currentText();
        e->format = ui->ElementFormat->currentText();
        e->font.family = ui->FontFamily->currentText();
        e->font.size = ui->FontSize->value();
        e->font.bold = ui->FontBold->isChecked();
        e->font.italic = ui->FontItalic->isChecked();
        e->font.underline = ui->FontUnderline->isChecked();
        e->align = Report::Align(std::max(0, ui->Alignment->currentIndex()));
        e->rect = QRectF(ui->PosX->value(), ui->PosY->value(), ui->PosW->value(), ui->PosH->value());
        e->system = Report::SystemValue(std::max(0, ui->SystemValue->currentIndex()));
        e->scope = ui->Scope->currentIndex() - 1;
    }
    rebuild();
}

void ReportDesigner::connectProperties()
{
    // The signals chosen here come from the user's own action: a pick, a click, or leaving a box
    // after typing. Typing therefore does not redraw the canvas at every key.
    auto apply = [this] { applyProperties(); };
    for (QComboBox *box : {ui->SourceName, ui->Paper, ui->Orientation, ui->Alignment, ui->SystemValue, ui->Scope})
        connect(box, &QComboBox::activated, this, apply);
    // These boxes also take typed text, so both the pick and the end of typing count. They must
    // stay editable in the form: lineEdit() is null otherwise.
    for (QComboBox *box : {ui->ElementField, ui->ElementFormat, ui->FontFamily}) {
        connect(box, &QComboBox::activated, this, apply);
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, apply);
    }
    for (QLineEdit *edit : {ui->ElementName, ui->ElementText})
        connect(edit, &QLineEdit::editingFinished, this, apply);
    for (QDoubleSpinBox *spin : {ui->MarginLeft, ui->MarginTop, ui->MarginRight, ui->MarginBottom, ui->BandHeight,
                                 ui->FontSize, ui->PosX, ui->PosY, ui->PosW, ui->PosH})
        connect(spin, &QDoubleSpinBox::editingFinished, this, apply);
    for (QCheckBox *box : {ui->FontBold, ui->FontItalic, ui->FontUnderline})
        connect(box, &QCheckBox::clicked, this, apply);
}

bool ReportDesigner::saveTo(const QString &path)
{
    QString why;
    if (Report::LayoutFile::save(m_layout, path, &why))
        return true;
    Dialogs::error(QStringLiteral("Não foi possível gravar o relatório: ") + why, this);
    return false;
}

// Loads into a separate layout first, so a file that cannot be read leaves the current report as
// it was.
bool ReportDesigner::openFrom(const QString &path)
{
    Report::Layout loaded;
    QString why;
    if (!Report::LayoutFile::load(path, loaded, &why)) {
        Dialogs::error(QStringLiteral("Não foi possível abrir o relatório: ") + why, this);
        return false;
    }
    setReportLayout(loaded);
    return true;
}

// Runs the layout as it stands, saved or not. The source is set before m_preparer, which gets the
// run last and can add to or change it. With `dialogFirst`, `kind` plays no part.
bool ReportDesigner::output(OutputKind kind, bool dialogFirst)
{
    Report::Run run(m_layout);
    if (m_provider)
        run.setSource(m_provider(m_layout.source));
    if (m_preparer)
        m_preparer(run);
    return dialogFirst ? ReportOutput::previewThenPrint(run, this) : ReportOutput::print(run, kind, this);
}
