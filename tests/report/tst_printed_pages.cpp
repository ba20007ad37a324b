#include "tests/report/printed_pages_catalogue.h"

#include "platform/base/clock.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"
#include "platform/report/pages/fonts.h"
#include "platform/report/pages/page_check.h"
#include "platform/report/pages/render.h"
#include "platform/format/formats.h"
#include "core/helpers/valor_extenso.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace Report;

// Every report of the program printed with the longest values its columns hold: no text may be
// cut at its box unless the layout says so, and none may print over another or under a rule.
namespace {

struct Column {
    QString type; // "varchar", "decimal", "int", "date", ...
    int length = 0;
    int scale = 0;
};

bool isNumberType(const QString &type)
{
    return type == QLatin1String("decimal") || type == QLatin1String("double") || type == QLatin1String("float")
           || type.endsWith(QLatin1String("int"));
}

// The columns of every table as the test server holds them after the program's migrations:
// by "table.column", in lower case.
QHash<QString, Column> serverColumns(const QSqlDatabase &db, QString *error)
{
    QHash<QString, Column> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                             "NUMERIC_SCALE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"));
    if (!q.exec()) {
        *error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        const QString type = q.value(2).toString().toLower();
        Column c{type, 0, 0};
        if (type.endsWith(QLatin1String("char")))
            c.length = q.value(3).toInt();
        else if (type == QLatin1String("decimal"))
            c = Column{type, q.value(4).toInt(), q.value(5).toInt()};
        out.insert(q.value(0).toString().toLower() + QLatin1Char('.') + q.value(1).toString().toLower(), c);
    }
    return out;
}

using PrintedPages::longText;

bool isDateFormat(const QString &format)
{
    return format.contains(QLatin1String("dd")) || format.contains(QLatin1String("yy")) || format.contains(QLatin1String("mm/"));
}

bool isNumberFormat(const QString &format)
{
    return !isDateFormat(format) && (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#')));
}

// Of a date in `format`, the longest text a day of the year gives (its month's name).
QString longestDate(const QString &format)
{
    QString best;
    for (int month = 1; month <= 12; ++month)
        if (const QString t = Format::date(QDate(2026, month, 28), format); t.size() > best.size())
            best = t;
    return best;
}

// The largest amount a number column holds, as the check prints amounts.
double largest(const Column &c)
{
    if (c.type == QLatin1String("decimal"))
        return c.scale > 0 ? std::min(999999.99, std::pow(10.0, c.length - c.scale) - std::pow(10.0, -c.scale))
                           : std::min(9999.0, std::pow(10.0, c.length) - 1);
    if (c.type == QLatin1String("double") || c.type == QLatin1String("float"))
        return 999999.99;
    return 9999;
}

// The longest words of an amount up to `top`: each group of three figures and the cents at their
// wordiest.
QString longestInWords(double top)
{
    const auto spell = [](double v) { return TValorExtenso::spell(v, QStringLiteral("REAL"), QStringLiteral("REAIS")).toUpper(); };
    int group = 1;
    for (int n = 1; n < 1000; ++n)
        if (spell(n).size() > spell(group).size())
            group = n;
    int cents = 1;
    for (int c = 1; c < 100; ++c)
        if (spell(c / 100.0).size() > spell(cents / 100.0).size())
            cents = c;
    double v = group + cents / 100.0;
    if (group * 1000.0 + v <= top)
        v += group * 1000.0;
    return spell(std::min(v, top));
}

// How wide the longest value of a column prints, to take the widest of the columns of one name:
// an amount held as a double prints wider than a count held as an integer.
int printedWidth(const Column &c)
{
    if (isNumberType(c.type))
        return int(QString::number(largest(c), 'f', c.type == QLatin1String("decimal") ? c.scale : 2).size());
    if (c.type.endsWith(QLatin1String("text")))
        return 600;
    return c.length;
}

class LongValues {
public:
    explicit LongValues(const QHash<QString, Column> &qualified) : m_qualified(qualified)
    {
        // By bare name: the widest where tables differ, and apart the columns that hold numbers.
        for (auto it = qualified.cbegin(); it != qualified.cend(); ++it) {
            m_tables.insert(it.key().section(QLatin1Char('.'), 0, 0));
            const QString name = it.key().section(QLatin1Char('.'), 1);
            for (QHash<QString, Column> *by : {&m_columns, &m_numbers}) {
                if (by == &m_numbers && !isNumberType(it->type))
                    continue;
                Column &known = (*by)[name];
                if (known.type.isEmpty() || printedWidth(*it) > printedWidth(known))
                    known = *it;
            }
        }
    }
    // The fields that the layout about to print works out itself (Layout::derived).
    void setDerived(const QVector<DerivedField> &derived) const
    {
        m_derived.clear();
        for (const DerivedField &d : derived)
            m_derived.insert(d.field.toLower(), d);
    }
    bool haveSchema() const { return !m_columns.isEmpty(); }
    // The fields asked for since the last call whose longest value is a guess: no table declares
    // them and the catalogue names no source for them.
    QStringList takeUnknown() const
    {
        QStringList out = m_unknown;
        out.removeDuplicates();
        m_unknown.clear();
        return out;
    }

    // Values that replace the longest of the fields named (in lower case), whatever declares them.
    void setOverrides(const QVariantMap &values) { m_overrides = values; }

    QVariant of(const QString &field, const QString &format, const Column *declared = nullptr) const
    {
        if (const auto given = m_overrides.constFind(field.toLower()); given != m_overrides.cend())
            return *given;
        if (declared)
            return ofColumn(*declared, format);
        if (const auto derived = m_derived.constFind(field.toLower()); derived != m_derived.cend())
            return ofDerived(*derived);
        // A CPF is typed through its mask: eleven digits and the mask's points and dash.
        static const QStringList cpfs{QStringLiteral("cic"), QStringLiteral("cpfesposa")};
        if (cpfs.contains(field.toLower()))
            return QStringLiteral("999.999.999-99");
        std::optional<Column> column;
        if (const auto found = m_columns.constFind(field.toLower()); found != m_columns.cend())
            column = *found;
        // A name shared by a text column of one table and a number of another (a payroll's amounts
        // and their captions): a field printed as a number reads the number.
        if (column && isNumberFormat(format) && column->type.endsWith(QLatin1String("char"))) {
            const auto number = m_numbers.constFind(field.toLower());
            if (number == m_numbers.cend())
                return QVariant(999999.99);
            column = *number;
        }
        if (isDateFormat(format) || (column && column->type.startsWith(QLatin1String("date"))))
            return QDate(2026, 12, 28);
        if (!column) {
            m_unknown << field;
            return isNumberFormat(format) ? QVariant(999999.99) : QVariant(QStringLiteral("Ç"));
        }
        return ofColumn(*column, format);
    }

private:
    QVariant ofColumn(const Column &c, const QString &format) const
    {
        const Column *column = &c;
        if (isDateFormat(format) || column->type.startsWith(QLatin1String("date")))
            return QDate(2026, 12, 28);
        const QString &t = column->type;
        // An amount held as a double is as large as the largest amount the check prints.
        if (t == QLatin1String("decimal") || t == QLatin1String("double") || t == QLatin1String("float"))
            return largest(*column);
        if (t.endsWith(QLatin1String("int")))
            return 9999;
        if (t == QLatin1String("time"))
            return QStringLiteral("23:59");
        if (t.endsWith(QLatin1String("text")))
            return longText(600);
        if (t.endsWith(QLatin1String("char")))
            return longText(std::max(1, column->length));
        return QVariant();
    }
public:
    // Hours and minutes as long as the column `name` holds: "-99999:59".
    QString hoursOf(const QString &name) const
    {
        const int length = m_columns.value(name.toLower()).length;
        if (length < 5) {
            m_unknown << QStringLiteral("%1 (hours in no text column)").arg(name);
            return QString();
        }
        return QStringLiteral("-") + QString(length - 4, QLatin1Char('9')) + QStringLiteral(":59");
    }
    void unknownText(const QString &name) const
    {
        m_unknown << QStringLiteral("%1 (a text set at print time that says not what it is made of)").arg(name);
    }

    // The longest text a part of a text set at print time can give (Element::sources): a column,
    // as stored or in a format ("adiantamentos.Valor:#,0.00"), a date in a format, an amount in
    // words, a count of a table's rows, a text cut to a number of characters. A source none of
    // these names is reported.
    QString ofSource(const QString &source) const
    {
        const QString kind = source.section(QLatin1Char(':'), 0, 0);
        const QString rest = source.section(QLatin1Char(':'), 1, -1);
        if (kind == QLatin1String("date") || kind == QLatin1String("today"))
            return longestDate(rest);
        // One of several columns, whichever the window finds (a company's name or the head office's).
        if (kind == QLatin1String("either")) {
            QString best;
            for (const QString &column : rest.split(QLatin1Char('|')))
                if (const QString t = ofSource(column); t.size() > best.size())
                    best = t;
            return best;
        }
        // A text the program cuts to n characters ("cut:53:either:a|b"): its source's longest, cut there.
        if (kind == QLatin1String("cut")) {
            bool ok = false;
            const int n = rest.section(QLatin1Char(':'), 0, 0).toInt(&ok);
            if (!ok || n <= 0) {
                m_unknown << QStringLiteral("%1 (a cut to no number of characters)").arg(source);
                return QString();
            }
            return ofSource(rest.section(QLatin1Char(':'), 1, -1)).left(n);
        }
        if (kind == QLatin1String("oneof")) {
            QString best;
            for (const QString &t : rest.split(QLatin1Char('|')))
                if (t.size() > best.size())
                    best = t;
            return best;
        }
        if (kind == QLatin1String("count") || kind == QLatin1String("days") || kind == QLatin1String("years")
            || kind == QLatin1String("sum"))
            return valueOfSource(source).toString();
        // Hours and minutes stored as text ("-101:50"): figures, as long as the column holds.
        if (kind == QLatin1String("hours") && m_qualified.contains(rest.toLower()))
            return hoursOf(rest.section(QLatin1Char('.'), 1));
        const QString column = kind == QLatin1String("words") ? rest : kind;
        const auto declared = m_qualified.constFind(column.toLower());
        if (declared == m_qualified.cend()) {
            m_unknown << QStringLiteral("%1 (no table declares it)").arg(source);
            return QString();
        }
        if (kind == QLatin1String("words"))
            return longestInWords(largest(*declared));
        const QString format = kind == column ? rest : QString();
        const QString &t = declared->type;
        if (t.startsWith(QLatin1String("date")))
            return longestDate(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
        if (t == QLatin1String("time"))
            return Format::time(QTime(23, 59, 59), format.isEmpty() ? QStringLiteral("hh:nn") : format);
        if (isNumberType(t)) {
            const double v = largest(*declared);
            if (format.isEmpty())
                return QString::number(v, 'f', declared->scale);
            const QString plus = Format::number(v, format), minus = Format::number(-v, format);
            return minus.size() > plus.size() ? minus : plus;
        }
        return of(column.section(QLatin1Char('.'), 1), QString(), &*declared).toString();
    }

    // A source's longest as the rows carry it: a number or a date where the source is one, so that
    // the field's own format prints it; otherwise its text.
    QVariant valueOfSource(const QString &source) const
    {
        const QString kind = source.section(QLatin1Char(':'), 0, 0);
        const QStringList parts = source.section(QLatin1Char(':'), 1, -1).split(QLatin1Char('|'));
        const auto columnsKnown = [&] {
            for (const QString &c : parts)
                if (!m_qualified.contains(c.toLower())) {
                    m_unknown << QStringLiteral("%1 (no table declares %2)").arg(source, c);
                    return false;
                }
            return true;
        };
        // A count of a table's rows, or of the days between two dates, or of the years since one:
        // four figures are decades of days and more rows than a company has, three a life.
        if (kind == QLatin1String("count")) {
            if (m_tables.contains(parts.value(0).toLower()))
                return 9999;
            m_unknown << QStringLiteral("%1 (no such table)").arg(source);
            return QVariant();
        }
        if (kind == QLatin1String("either")) {
            QString best = parts.value(0);
            for (const QString &c : parts)
                if (ofSource(c).size() > ofSource(best).size())
                    best = c;
            return valueOfSource(best);
        }
        if (kind == QLatin1String("days") || kind == QLatin1String("years"))
            return columnsKnown() ? QVariant(kind == QLatin1String("days") ? 9999 : 999) : QVariant();
        // A sum of amounts: as large as its parts together, up to the largest amount the check prints.
        if (kind == QLatin1String("sum")) {
            if (!columnsKnown())
                return QVariant();
            double total = 0;
            for (const QString &c : parts)
                total += largest(m_qualified.value(c.toLower()));
            return std::min(999999.99, total);
        }
        if (m_qualified.contains(kind.toLower()) && !source.contains(QLatin1Char(':')))
            return ofColumn(m_qualified.value(kind.toLower()), QString());
        return ofSource(source);
    }
    QVariant ofDerived(const DerivedField &d) const
    {
        if (d.pattern.isEmpty() && d.sources.size() == 1)
            return valueOfSource(d.sources.first());
        QStringList parts;
        for (const QString &source : d.sources)
            parts << ofSource(source);
        return composeText(d.pattern.isEmpty() ? QStringLiteral("%1") : d.pattern, parts);
    }

private:
    QHash<QString, Column> m_columns;
    QHash<QString, Column> m_numbers;   // the number columns alone
    QHash<QString, Column> m_qualified; // by "table.column"
    QSet<QString> m_tables;
    mutable QHash<QString, DerivedField> m_derived; // by field in lower case
    QVariantMap m_overrides;
    mutable QStringList m_unknown;
};

struct Fields {
    QStringList names;
    QHash<QString, QString> formats;
    void add(const QString &field, const QString &format = {})
    {
        if (field.isEmpty())
            return;
        if (!names.contains(field, Qt::CaseInsensitive))
            names << field;
        if (!format.isEmpty())
            formats.insert(field.toLower(), format);
    }
    void add(const Band &band)
    {
        for (const Element &e : band.elements)
            if (e.type != ElementType::SubReport && e.type != ElementType::Picture)
                add(e.field, e.format);
    }
};

std::shared_ptr<TableSource> rowsFor(const Fields &f, const LongValues &values, int count, const QVariantMap &own = {})
{
    auto rows = std::make_shared<TableSource>(f.names);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        for (const QString &name : f.names)
            row << (own.contains(name) ? own.value(name) : values.of(name, f.formats.value(name.toLower())));
        rows->addRow(row);
    }
    return rows;
}

// Texts a window sets at print time: one that says what it is made of (Element::sources) prints
// every part at its longest; one that says nothing is reported by name, whatever it is named.
void fillPrintTimeTexts(Layout &layout, const LongValues &values)
{
    for (Band *band : allBands(layout))
        for (Element &e : band->elements) {
            if (!e.sources.isEmpty() || !e.pattern.isEmpty()) {
                QStringList parts;
                for (const QString &source : e.sources)
                    parts << values.ofSource(source);
                e.text = composeText(e.pattern.isEmpty() ? QStringLiteral("%1") : e.pattern, parts);
                continue;
            }
            const bool text = e.type == ElementType::Label || e.type == ElementType::Memo || e.type == ElementType::RichText;
            if (text && e.text.isEmpty() && e.field.isEmpty() && !e.name.isEmpty())
                values.unknownText(e.name);
        }
}

} // namespace

// Prints `layout` as the entry says, with the longest values its texts can hold. False, with the
// reasons in `problems`, when a text's longest is not known or the rows could not be read.
static bool printLong(const PrintedPages::Entry &entry, Layout layout, const LongValues &values, Document &doc,
                      QStringList *problems)
{
    values.setDerived(layout.derived);
    fillPrintTimeTexts(layout, values);
    Fields main;
    for (Band *band : {&layout.titleBand, &layout.pageHeader, &layout.detail, &layout.summary, &layout.pageFooter})
        main.add(*band);
    for (Group &g : layout.groups) {
        for (const QString &f : g.fields)
            main.add(f);
        main.add(g.header);
        main.add(g.footer);
    }
    for (const SubReport &s : layout.subreports)
        for (const QString &f : s.masterFields)
            main.add(f);
    Run run(layout);
    QVariantMap own = entry.values;
    for (const QString &field : entry.hours)
        own.insert(field, values.hoursOf(field));
    // Enough rows that a listing runs on to further pages; a form prints one.
    run.setSource(rowsFor(main, values, layout.form ? 1 : entry.rows, own));
    for (const SubReport &s : layout.subreports) {
        if (s.source.isEmpty())
            continue;
        Fields sub;
        for (const QString &f : s.detailFields)
            sub.add(f);
        for (const Band *band : {&s.header, &s.detail, &s.footer})
            sub.add(*band);
        for (const Group &g : s.groups) {
            for (const QString &f : g.fields)
                sub.add(f);
            sub.add(g.header);
            sub.add(g.footer);
        }
        auto rows = rowsFor(sub, values, 6);
        if (!s.masterFields.isEmpty()) {
            // The rows belong to the master row: their link columns hold its values.
            TableSource linked(rows->fields());
            for (QVariantList row : rows->rows()) {
                for (int k = 0; k < s.detailFields.size() && k < s.masterFields.size(); ++k)
                    row[rows->indexOf(s.detailFields[k])] = values.of(s.masterFields[k], main.formats.value(s.masterFields[k].toLower()));
                linked.addRow(row);
            }
            *rows = linked;
            rows->setLink(s.masterFields, s.detailFields);
        }
        run.setSource(s.source, rows);
    }
    if (entry.prepare)
        entry.prepare(run);
    if (const QStringList unknown = values.takeUnknown(); !unknown.isEmpty()) {
        *problems << QStringLiteral("printed with no known longest value: ") + unknown.join(QStringLiteral(", "));
        return false;
    }
    QString error;
    if (!run.build(doc, &error)) {
        *problems << error;
        return false;
    }
    return true;
}

// What a clerk would see as faults on the pages of `entry`, less the ones its allowances name.
static QStringList faultsOf(const Document &doc, const PrintedPages::Entry &entry)
{
    const QStringList small = PrintedPages::smallerThanLegibleByPaper().value(entry.name);
    QStringList faults;
    for (const PageFault &f : pageFaults(doc))
        if (!(entry.blank && f.kind == PageFault::Kind::Empty)
            && !(f.kind == PageFault::Kind::Small && small.contains(f.element)))
            faults << f.describe();
    faults.removeDuplicates();
    return faults;
}

static const PrintedPages::Entry &entryNamed(const QString &name)
{
    for (const PrintedPages::Entry &e : PrintedPages::catalogue())
        if (e.name == name)
            return e;
    qFatal("no entry %s", qPrintable(name));
}

class TestPrintedPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 28), QTime(23, 59))); }
    void cleanup() { Clock::reset(); }
    void everyDocumentTheProgramPrintsIsChecked();
    void plantsAreCaught();
    void aColumnWidenedOnTheServerIsPrintedAtItsWidth();
    void agencyAndAccountPrintApart();
    void everyReportPrintsLongValuesWhole_data();
    void everyReportPrintsLongValuesWhole();

private:
    static void verifyWhole(const Document &doc, const PrintedPages::Entry &entry);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<LongValues> m_values;
};

void TestPrintedPages::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    REQUIRE_DB(*m_db);
    QString error;
    const QHash<QString, Column> columns = serverColumns(m_db->db(), &error);
    QVERIFY2(!columns.isEmpty(), qPrintable(QStringLiteral("the server's columns could not be read: ") + error));
    m_values = std::make_unique<LongValues>(columns);
}

// A builder declared in a way no scan of declarations reads.
[[nodiscard]] static auto
plantedForm() -> Report::Layout
{
    Builder b(QStringLiteral("Planted"));
    b.detail(5).label(QStringLiteral("FICHA"), {0, 0, 40, 5});
    return b.layout();
}

// The layouts the catalogue's entries print, by name.
static QStringList printedLayouts()
{
    QStringList names;
    setBuildObserver([&names](const Document &doc) { names << doc.layout; });
    for (const PrintedPages::Entry &e : PrintedPages::catalogue()) {
        Document doc;
        if (e.document)
            e.document(doc, nullptr);
        else
            names << e.layout().name;
    }
    setBuildObserver({});
    names.removeDuplicates();
    return names;
}

// Layouts the program may print (catalogue.h) that no entry here prints: the check never saw them.
static QStringList unchecked()
{
    const QStringList printed = printedLayouts();
    QStringList out;
    for (const QString &name : Report::catalogued())
        if (!printed.contains(name))
            out << name;
    return out;
}

void TestPrintedPages::everyDocumentTheProgramPrintsIsChecked()
{
    // The program links whole here (CMakeLists.txt): every file that lists its layouts is in.
    QVERIFY2(Report::isCatalogued(QStringLiteral("Movimentacao")), "the program's catalogue could not be read");
    const QStringList missing = unchecked();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("printed by the program, never by the check: ") + missing.join(QStringLiteral(", "))));
    // Two builders under one name: the check would print one of them and take it for both.
    QVERIFY2(Report::sharedNames().isEmpty(),
             qPrintable(QStringLiteral("layout names listed by more than one file: ") + Report::sharedNames().join(QStringLiteral(", "))));

    // A builder the catalogue was told of (whatever the way its declaration is written) and that no
    // entry prints is reported; one it was not told of does not print at all; one told under a
    // name another file lists is reported as sharing it.
    {
        const Report::Catalogued planted{"Planted"};
        QCOMPARE(unchecked(), QStringList{QStringLiteral("Planted")});
        const Report::Catalogued again{"Movimentacao"};
        QCOMPARE(Report::sharedNames(), QStringList{QStringLiteral("Movimentacao")});
    }
    QCOMPARE(unchecked(), QStringList{});
    QCOMPARE(Report::sharedNames(), QStringList{});
    Run run(plantedForm());
    Document doc;
    QString error;
    QVERIFY(!run.build(doc, &error));
    QVERIFY2(error.contains(QStringLiteral("\"Planted\" não está no catálogo")), qPrintable(error));
}

// Faults planted in real layouts, each as a builder might write it, are caught.
void TestPrintedPages::plantsAreCaught()
{
    const Report::Catalogued planted{"PlantedListing"};
    // A listing: company heading, one line per employee, the count at the end.
    const auto listing = [] {
        Builder b(QStringLiteral("PlantedListing"), QStringLiteral("RELAÇÃO"));
        b.group(QStringLiteral("Empresa"), {QStringLiteral("Empresa")});
        b.groupHeader(0, 6).field(QStringLiteral("Empresa"), {0, 1, 120, 4});
        b.detail(5).field(QStringLiteral("Funcionario"), {0, 0, 120, 4});
        BandBuilder end = b.summary(6);
        end.label(QStringLiteral("Nº de funcionários"), {0, 1, 40, 4});
        end.count(QStringLiteral("Funcionario"), -1, {40, 1, 20, 4});
        return b.layout();
    };
    const auto faults = [this](const PrintedPages::Entry &entry, const Layout &layout) {
        Document doc;
        QStringList problems;
        if (!printLong(entry, layout, *m_values, doc, &problems))
            return problems;
        return faultsOf(doc, entry);
    };
    PrintedPages::Entry entry{QStringLiteral("planted listing")};
    QCOMPARE(faults(entry, listing()), QStringList{});
    {
        // Its rows hidden by the layout, or by the window at print time: headings and a count of 0.
        Layout hidden = listing();
        hidden.detail.visible = false;
        QVERIFY(faults(entry, hidden).join(QLatin1Char('\n')).contains(QStringLiteral("without a single row")));
        PrintedPages::Entry hiding = entry;
        hiding.prepare = [](Run &run) { run.setBandVisible(QStringLiteral("Detalhe"), false); };
        Layout named = listing();
        named.detail.name = QStringLiteral("Detalhe");
        QVERIFY(faults(hiding, named).join(QLatin1Char('\n')).contains(QStringLiteral("without a single row")));
    }
    {
        // A text the window sets, saying nothing of what it is made of, is named.
        Layout silent = listing();
        silent.pageHeader.elements << Element{};
        silent.pageHeader.elements.last().name = QStringLiteral("LegendaPlantada");
        silent.pageHeader.elements.last().rect = {0, 0, 60, 4};
        QVERIFY(faults(entry, silent).join(QLatin1Char('\n')).contains(QStringLiteral("LegendaPlantada")));
        // One that does is printed at its longest, and cut in too narrow a box.
        Layout told = listing();
        told.pageHeader.height = 5;
        Element e;
        e.name = QStringLiteral("LegendaPlantada");
        e.pattern = QStringLiteral("Empresa: %1");
        e.sources = {QStringLiteral("empresas.NomeEmpresa")};
        e.rect = {0, 0, 60, 4};
        told.pageHeader.elements << e;
        QVERIFY(faults(entry, told).join(QLatin1Char('\n')).contains(QStringLiteral("cut \"Empresa: ")));
        told.pageHeader.elements.last().rect.setWidth(200);
        QCOMPARE(faults(entry, told), QStringList{});
        // A source no table declares is named.
        told.pageHeader.elements.last().sources = {QStringLiteral("empresas.NomeFantasiaPlantado")};
        QVERIFY(faults(entry, told).join(QLatin1Char('\n')).contains(QStringLiteral("empresas.NomeFantasiaPlantado")));
    }
    {
        // A field the rows carry under a name of their own prints as long as what it is made of:
        // an address put together from three columns is cut where one of them alone would fit...
        Layout joined = listing();
        joined.detail.elements << Element{};
        Element &address = joined.detail.elements.last();
        address.type = ElementType::Field;
        address.field = QStringLiteral("EnderecoCompleto");
        address.rect = {125, 0, 70, 4};
        joined.derived = {{QStringLiteral("EnderecoCompleto"),
                           {QStringLiteral("empresas.BairroEmpresa"), QStringLiteral("empresas.CidadeEmpresa"),
                            QStringLiteral("empresas.EstadoEmpresa")},
                           QStringLiteral("%1 %2/%3")}};
        QVERIFY(faults(entry, joined).join(QLatin1Char('\n')).contains(QStringLiteral("cut \"")));
        joined.derived.first().sources = {QStringLiteral("empresas.EstadoEmpresa")};
        joined.derived.first().pattern.clear();
        QCOMPARE(faults(entry, joined), QStringList{});
        // ...a text the program cuts prints as long as the cut, which must fit its box...
        joined.derived.first().sources = {QStringLiteral("empresas.EnderecoEmpresa")};
        QVERIFY(faults(entry, joined).join(QLatin1Char('\n')).contains(QStringLiteral("cut \"")));
        joined.derived.first().sources = {QStringLiteral("cut:20:either:empresas.EnderecoEmpresa|empresas.BairroEmpresa")};
        QCOMPARE(faults(entry, joined), QStringList{});
        joined.derived.first().sources = {QStringLiteral("cut:45:empresas.EnderecoEmpresa")};
        QVERIFY(faults(entry, joined).join(QLatin1Char('\n')).contains(QStringLiteral("cut \"")));
        joined.derived.first().sources = {QStringLiteral("cut:20:empresas.EnderecoPlantado")};
        QVERIFY(faults(entry, joined).join(QLatin1Char('\n')).contains(QStringLiteral("empresas.EnderecoPlantado")));
        // ...a sum is a number its field's format prints...
        address.format = QStringLiteral("#,0.00");
        joined.detail.elements.last() = address;
        joined.derived.first().sources = {QStringLiteral("sum:ferias.VlRemunera|ferias.Premios")};
        QCOMPARE(faults(entry, joined), QStringList{});
        // ...and one that says nothing of what it is made of is named.
        joined.derived.clear();
        QVERIFY(faults(entry, joined).join(QLatin1Char('\n')).contains(QStringLiteral("EnderecoCompleto")));
        // A text the window sets under a column's name is no exception: it says what it is made of.
        Layout named = listing();
        named.pageHeader.elements << Element{};
        named.pageHeader.elements.last().name = QStringLiteral("NomeEmpresa");
        named.pageHeader.elements.last().rect = {0, 0, 120, 4};
        QVERIFY(faults(entry, named).join(QLatin1Char('\n')).contains(QStringLiteral("NomeEmpresa")));
    }
    {
        // The small letter the work-card labels need is allowed to their lines, not to a text
        // added beside them.
        const PrintedPages::Entry &labels = entryNamed(QStringLiteral("work card labels"));
        Layout layout = labels.layout();
        QCOMPARE(faults(labels, layout), QStringList{});
        Element tiny;
        tiny.name = QStringLiteral("Plantado");
        tiny.text = QStringLiteral("CARTEIRA");
        tiny.font = Font{QStringLiteral("Arial"), 3};
        tiny.rect = {0, 0, 20, 2};
        layout.detail.elements << tiny;
        QVERIFY(faults(labels, layout).join(QLatin1Char('\n')).contains(QStringLiteral("\"CARTEIRA\" printed under 6 pt")));
    }
}

// The check reads the columns as the server holds them: a column a migration widened prints at
// its new width (and here, cut).
void TestPrintedPages::aColumnWidenedOnTheServerIsPrintedAtItsWidth()
{
    TestDatabase db;
    REQUIRE_DB(db);
    QVERIFY(db.exec(QStringLiteral("ALTER TABLE empresas MODIFY CidadeEmpresa VARCHAR(120)")));
    QString error;
    const LongValues widened(serverColumns(db.db(), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const PrintedPages::Entry &receipts = entryNamed(QStringLiteral("advance receipts"));
    Document doc;
    QStringList problems;
    QVERIFY2(printLong(receipts, receipts.layout(), widened, doc, &problems), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(!faultsOf(doc, receipts).isEmpty());
    QVERIFY2(printLong(receipts, receipts.layout(), *m_values, doc, &problems), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(faultsOf(doc, receipts), QStringList{});
}

// Where the letters of a text item stand across its line (mm).
static std::pair<double, double> inkOf(const Document &doc, const Item &item)
{
    const double w = Fonts::width(doc.fonts.value(item.font), item.text);
    switch (item.align) {
    case Align::Right: return {item.rect.right() - w, item.rect.right()};
    case Align::Center: return {item.rect.center().x() - w / 2, item.rect.center().x() + w / 2};
    default: return {item.rect.left(), item.rect.left() + w};
    }
}

void TestPrintedPages::agencyAndAccountPrintApart()
{
    // Agencies of eight digits and more, as many as an agency column holds, and accounts as long
    // as theirs: digits with no space to break at. Whatever follows the agency on its line stands
    // clearly apart from it.
    QStringList tried, glued;
    for (int digits = 8; digits <= 15; ++digits) {
        const QString agency = QStringLiteral("123456789012345").left(digits);
        m_values->setOverrides({{QStringLiteral("agencia"), agency},
                                {QStringLiteral("agenciapis"), agency},
                                {QStringLiteral("contacorrente"), QStringLiteral("123456789012")},
                                {QStringLiteral("conta"), QStringLiteral("123456789012345")}});
        for (const PrintedPages::Entry &entry : PrintedPages::catalogue()) {
            Document doc;
            QStringList problems;
            if (entry.document ? digits > 8 || !entry.document(doc, nullptr)
                               : !printLong(entry, entry.layout(), *m_values, doc, &problems))
                continue;
            for (const Page &page : doc.pages)
                for (const Item &item : page.items) {
                    if (item.kind != Item::Kind::Text || item.text != agency)
                        continue;
                    tried << entry.name;
                    const double end = inkOf(doc, item).second;
                    for (const Item &next : page.items) {
                        if (&next == &item || next.kind != Item::Kind::Text
                            || qAbs(next.rect.center().y() - item.rect.center().y()) > 1.5)
                            continue;
                        const auto [nextLeft, nextRight] = inkOf(doc, next);
                        if (nextRight > end && nextLeft - end < 1.5)
                            glued << QStringLiteral("%1: \"%2\" %3 mm from \"%4\"")
                                         .arg(entry.name, agency)
                                         .arg(nextLeft - end, 0, 'f', 1)
                                         .arg(next.text);
                    }
                }
        }
    }
    m_values->setOverrides({});
    tried.removeDuplicates();
    glued.removeDuplicates();
    // The listings and sheets of deposits, the accounting, the cards and the pay receipt.
    QVERIFY2(tried.size() >= 6, qPrintable(tried.join(QStringLiteral(", "))));
    QVERIFY2(glued.isEmpty(), qPrintable(glued.join(QLatin1Char('\n'))));
}

void TestPrintedPages::everyReportPrintsLongValuesWhole_data()
{
    QTest::addColumn<int>("index");
    const QVector<PrintedPages::Entry> &all = PrintedPages::catalogue();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].name)) << i;
}

void TestPrintedPages::everyReportPrintsLongValuesWhole()
{
    QFETCH(int, index);
    const PrintedPages::Entry &entry = PrintedPages::catalogue()[index];
    Document doc;
    QString error;
    if (entry.document) {
        QVERIFY2(entry.document(doc, &error), qPrintable(error));
        verifyWhole(doc, entry);
        return;
    }
    QStringList problems;
    const bool printed = printLong(entry, entry.layout(), *m_values, doc, &problems);
    if (!printed && PrintedPages::pending().contains(entry.name))
        QEXPECT_FAIL("", "texts set at print time not yet declared", Abort);
    QVERIFY2(printed, qPrintable(problems.join(QLatin1Char('\n'))));
    verifyWhole(doc, entry);
}

void TestPrintedPages::verifyWhole(const Document &doc, const PrintedPages::Entry &entry)
{
    const QStringList faults = faultsOf(doc, entry);
    if (!qEnvironmentVariableIsEmpty("TAVOLIM_PAGES_DIR")) {
        // Pages to look at: TAVOLIM_PAGES_DIR=/tmp/pages keeps the PDF of every report...
        const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^\\w]+")), QStringLiteral("_"));
        const QString base = qEnvironmentVariable("TAVOLIM_PAGES_DIR") + QLatin1Char('/') + name;
        writePdf(doc, base + QStringLiteral(".pdf"), nullptr);
        // ...and its faults beside it, which a report on the known-faults list does not show.
        QFile list(base + QStringLiteral(".txt"));
        if (faults.isEmpty())
            list.remove();
        else if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            list.write(faults.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    if (PrintedPages::pending().contains(QString::fromUtf8(QTest::currentDataTag())))
        QEXPECT_FAIL("", "pages not yet mended", Continue);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPrintedPages)
#include "tst_printed_pages.moc"
