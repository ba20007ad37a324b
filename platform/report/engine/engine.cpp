/*
 * Runs a report: a caller registers sources and hooks, adjusts elements and bands by name, then
 * builds a document from the layout. Building creates a state object that lives for that one call,
 * chooses between form and row printing, and writes page numbers and totals into the finished
 * pages at the end. Hooks run as a band is about to print and reach the current row, running
 * totals and elements through a context object. That object reads the state through a pointer in
 * the run, which is set just while the bands are being produced.
 */
#include "platform/report/engine/engine_private.h"

#include "platform/report/pages/fonts.h"
#include "platform/report/layout/catalogue.h"
#include "platform/report/pages/page_check.h"

namespace Report {

// --- hooks

bool Run::State::runHooks(Band &band, const DataSource *row)
{
    // Hooks are found by band name, so a band without a name runs none. They run in the order they
    // were registered, and all of them run even if an early one suppresses the band.
    const auto it = run.m_hooks.constFind(band.name);
    if (it != run.m_hooks.constEnd() && !band.name.isEmpty()) {
        // Saved and put back afterwards, so that a band run while another row is the context
        // leaves the outer one's row in place.
        const DataSource *saved = context;
        context = row;
        BandContext ctx(run, band);
        for (const Hook &hook : *it)
            hook(ctx);
        context = saved;
        if (ctx.m_suppressed)
            return false;
    }
    // Read after the hooks, so a hook that changes the band's visibility takes effect on this very
    // print.
    return band.visible;
}

// --- BandContext

QVariant BandContext::value(const QString &field) const
{
    const DataSource *row = m_run.m_state ? m_run.m_state->context : nullptr;
    return row ? row->value(field) : QVariant();
}

double BandContext::sum(const QString &field, int level) const
{
    const Run::State *s = m_run.m_state;
    if (!s)
        return 0;
    // Levels start at -1, which maps to index 0. With three sets of totals, level 0 reads index 1
    // and level 5 is held to index 2.
    const int l = std::clamp(level + 1, 0, int(s->acc.size()) - 1);
    for (int i = 0; i < s->fields.size(); ++i)
        if (s->fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return s->acc[l][i].sum;
    return 0;
}

int BandContext::count(const QString &field, int level) const
{
    const Run::State *s = m_run.m_state;
    if (!s || s->acc.isEmpty())
        return 0;
    const int l = std::clamp(level + 1, 0, int(s->acc.size()) - 1);
    // An empty field name asks for the number of rows at that level instead of a count kept for
    // one field.
    if (field.isEmpty())
        return s->rowCount.value(l);
    for (int i = 0; i < s->fields.size(); ++i)
        if (s->fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return s->acc[l][i].count;
    return 0;
}

int BandContext::pageNumber() const
{
    // The index starts at 0, so index 2 is reported as page 3; 0 means no build is running.
    return m_run.m_state ? m_run.m_state->pageIndex() + 1 : 0;
}

int BandContext::rowNumber() const
{
    return m_run.m_state ? m_run.m_state->rowsPrinted + 1 : 0;
}

int BandContext::copyNumber() const
{
    return m_run.m_state ? m_run.m_state->copy : 0;
}

Element *BandContext::element(const QString &name)
{
    return m_run.findElement(name, m_band);
}

void BandContext::setText(const QString &name, const QString &text)
{
    // An unknown name is ignored. The change is made on the element itself and runHooks does not
    // undo it, so a hook that sets a text for some rows must also set it for the others.
    if (Element *e = element(name))
        e->text = text;
}

void BandContext::setElementVisible(const QString &name, bool visible)
{
    if (Element *e = element(name))
        e->visible = visible;
}

void BandContext::setChecked(const QString &name, bool checked)
{
    if (Element *e = element(name))
        e->checked = checked;
}

void BandContext::setPicture(const QString &name, const QImage &picture)
{
    if (Element *e = element(name))
        e->picture = picture;
}

void BandContext::setGeometry(const QString &name, const QRectF &rect)
{
    if (Element *e = element(name))
        e->rect = rect;
}

void BandContext::setSource(const QString &sourceName, std::shared_ptr<DataSource> source)
{
    m_run.setSource(sourceName, std::move(source));
}

// --- Run

Run::Run(const Layout &layout) : m_layout(layout)
{
    Fonts::installSubstitutions();
}

Run::~Run() = default;

void Run::setSource(std::shared_ptr<DataSource> source)
{
    // Stored under the name the layout gives its main source, which is where build looks for it;
    // an earlier source under that name is replaced.
    m_sources.insert(m_layout.source, std::move(source));
}

void Run::setSource(const QString &name, std::shared_ptr<DataSource> source)
{
    m_sources.insert(name, std::move(source));
}

std::shared_ptr<DataSource> Run::source(const QString &name) const
{
    return m_sources.value(name);
}

void Run::beforePrint(const QString &bandName, Hook hook)
{
    m_hooks[bandName].push_back(std::move(hook));
}

Element *Run::findElement(const QString &name, Band *first)
{
    // The hook's own band is searched first, so a name also used in another band resolves to the
    // nearer element. Just one element is returned, whereas the setters on the run change every
    // element with the name.
    if (first)
        for (Element &e : first->elements)
            if (e.name == name)
                return &e;
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

void Run::setText(const QString &element, const QString &text)
{
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.text = text;
}

void Run::fill(const QString &element, const QStringList &values)
{
    // The text is composed from the pattern, not from the previous text, so filling again with new
    // values starts afresh.
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.text = composeText(e.pattern.isEmpty() ? QStringLiteral("%1") : e.pattern, values);
}

void Run::setPicture(const QString &element, const QImage &picture)
{
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.picture = picture;
}

void Run::setElementVisible(const QString &element, bool visible)
{
    for (Band *band : allBands(m_layout))
        for (Element &e : band->elements)
            if (e.name == element)
                e.visible = visible;
}

void Run::setBandVisible(const QString &name, bool visible)
{
    for (Band *band : allBands(m_layout))
        if (band->name == name)
            band->visible = visible;
}

bool Run::build(Document &doc, QString *error)
{
    doc = Document();
    if (!m_layout.designed && !isCatalogued(m_layout.name)) {
        // A document the page check has never seen: its texts may be cut or run over each other.
        if (error)
            *error = QStringLiteral("o leiaute \"%1\" não está no catálogo dos documentos impressos").arg(m_layout.name);
        return false;
    }
    doc.layout = m_layout.name;
    doc.title = m_layout.title.isEmpty() ? m_layout.name : m_layout.title;
    doc.pageSize = m_layout.page.size();
    State state(*this, doc);
    state.page = m_layout.page;
    state.pageSize = doc.pageSize;
    // Points to a local object, so it has to be cleared before build returns; the context methods
    // test it for null.
    m_state = &state;
    const std::shared_ptr<DataSource> main = m_sources.value(m_layout.source);
    bool ok = false;
    if (m_layout.form) {
        ok = state.form(main.get());
    } else if (main) {
        ok = state.rows(*main);
    } else {
        // Without a source the layout is run over a single row with no columns, so it still prints
        // once, with its fields null.
        TableSource once(QStringList{});
        once.addRow({});
        ok = state.rows(once);
    }
    m_state = nullptr;
    m_fetchSeconds = state.fetchNs / 1e9;
    if (!ok) {
        if (error)
            *error = state.error;
        // The pages made before the failure are dropped, so the caller never gets a partial
        // document.
        doc.pages.clear();
        return false;
    }
    const int total = doc.pageCount();
    // The total is known only after the last page, so these items were recorded by page and item
    // index and get their text here.
    for (const PageVarRef &ref : state.pageVars) {
        Item &item = doc.pages[ref.page].items[ref.item];
        if (ref.kind == SystemValue::PageNumber) {
            // For page index 2, an empty pattern gives "3", and both "Fl. %1" and "Fl. " give "Fl.
            // 3".
            item.text = ref.pattern.isEmpty() ? QString::number(ref.page + 1)
                                              : (ref.pattern.contains(QLatin1String("%1")) ? ref.pattern.arg(ref.page + 1)
                                                                                           : ref.pattern + QString::number(ref.page + 1));
        } else if (ref.kind == SystemValue::PageCount) {
            item.text = ref.pattern.contains(QLatin1String("%1")) ? ref.pattern.arg(total) : ref.pattern + QString::number(total);
        } else {
            const QString pattern = ref.pattern.isEmpty() ? QStringLiteral("Página %1 de %2") : ref.pattern;
            // Each arg call fills the lowest-numbered marker left, so the page must come before
            // the total: index 1 of 5 pages gives "Página 2 de 5".
            item.text = pattern.arg(ref.page + 1).arg(total);
        }
    }
    // Comes last, when the page texts are final; a failed build returns earlier and notifies
    // nobody.
    notifyBuilt(doc);
    return true;
}

} // namespace Report
