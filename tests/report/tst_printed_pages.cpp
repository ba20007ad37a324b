#include "tests/report/printed_pages_catalogue.h"

#include "platform/base/clock.h"
#include "platform/report/engine/engine.h"
#include "platform/report/layout/builder.h"
#include "platform/report/layout/catalogue.h"
#include "platform/report/pages/page_check.h"
#include "platform/report/pages/render.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

// The declared columns of every table: by name (the widest where tables differ, or with `numbers`
// only the columns that hold numbers), or by "table.column" with `qualified`.
QHash<QString, Column> schemaColumns(bool numbers, bool qualified = false)
{
    QHash<QString, Column> out;
    QFile f(qEnvironmentVariable("TAVOLIM_SOURCE_DIR") + QStringLiteral("/resources/schema/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE (?:IF NOT EXISTS )?`?(\\w+)`?"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression line(QStringLiteral("^\\s+`(\\w+)`\\s+(\\w+)(?:\\((\\d+)(?:,(\\d+))?\\))?"));
    QString current;
    for (const QString &text : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (const auto t = table.match(text); t.hasMatch())
            current = t.captured(1).toLower();
        const auto m = line.match(text);
        if (!m.hasMatch())
            continue;
        Column c{m.captured(2).toLower(), m.captured(3).toInt(), m.captured(4).toInt()};
        if (numbers && !isNumberType(c.type))
            continue;
        Column &known = out[qualified ? current + QLatin1Char('.') + m.captured(1).toLower() : m.captured(1).toLower()];
        if (known.type.isEmpty() || c.length > known.length)
            known = c;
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

class LongValues {
public:
    LongValues() : m_columns(schemaColumns(false)), m_numbers(schemaColumns(true)), m_qualified(schemaColumns(false, true))
    {
        for (auto it = PrintedPages::fieldSources().cbegin(); it != PrintedPages::fieldSources().cend(); ++it)
            m_sources.insert(it.key().toLower(), it.value().toLower());
        for (auto it = PrintedPages::computedFields().cbegin(); it != PrintedPages::computedFields().cend(); ++it)
            m_computed.insert(it.key().toLower(), it.value());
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

    QVariant of(const QString &field, const QString &format) const
    {
        // Counts of days that listings compute from two dates (a vacation's, a leave's, the days
        // to return): four digits are decades away, more than any employee's leave.
        static const QStringList dayCounts{QStringLiteral("tempo"), QStringLiteral("diaslicenca"), QStringLiteral("diasretorno")};
        if (dayCounts.contains(field.toLower()))
            return 9999;
        // A CPF is typed through its mask: eleven digits and the mask's points and dash.
        static const QStringList cpfs{QStringLiteral("cic"), QStringLiteral("cpfesposa")};
        if (cpfs.contains(field.toLower()))
            return QStringLiteral("999.999.999-99");
        // Amounts a report computes from a row's amounts are as long as those.
        static const QHash<QString, QString> computedAmounts{{QStringLiteral("descontosmes"), QStringLiteral("liquido")},
                                                            {QStringLiteral("receberfora"), QStringLiteral("liquido")}};
        if (const auto source = computedAmounts.constFind(field.toLower()); source != computedAmounts.cend())
            return of(*source, format);
        if (const auto computed = m_computed.constFind(field.toLower()); computed != m_computed.cend())
            return *computed;
        std::optional<Column> column;
        if (const auto source = m_sources.constFind(field.toLower()); source != m_sources.cend()) {
            const auto declared = m_qualified.constFind(*source);
            if (declared == m_qualified.cend()) {
                m_unknown << QStringLiteral("%1 (from %2, which no table declares)").arg(field, *source);
                return QVariant();
            }
            column = *declared;
        } else if (const auto found = m_columns.constFind(field.toLower()); found != m_columns.cend()) {
            column = *found;
        }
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
        const QString &t = column->type;
        if (t == QLatin1String("decimal") || t == QLatin1String("double") || t == QLatin1String("float"))
            return column->scale > 0 ? QVariant(std::min(999999.99, std::pow(10.0, column->length - column->scale) - 0.01))
                                     : QVariant(9999);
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
    bool known(const QString &name) const { return m_columns.contains(name.toLower()); }

private:
    QHash<QString, Column> m_columns;
    QHash<QString, Column> m_numbers;   // the number columns alone
    QHash<QString, Column> m_qualified; // by "table.column"
    QHash<QString, QString> m_sources;  // field -> "table.column", both in lower case
    QHash<QString, QVariant> m_computed; // by field in lower case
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

// Labels filled at print time carry the name of what they show ("NomeEmpresa"): they get its
// longest value too.
void fillNamedLabels(Layout &layout, const LongValues &values)
{
    for (Band *band : allBands(layout))
        for (Element &e : band->elements)
            if (e.type == ElementType::Label && e.text.isEmpty() && values.known(e.name))
                e.text = values.of(e.name, e.format).toString();
}

} // namespace

class TestPrintedPages : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 28), QTime(23, 59))); }
    void cleanup() { Clock::reset(); }
    void everyDocumentTheProgramPrintsIsChecked();
    void everyReportPrintsLongValuesWhole_data();
    void everyReportPrintsLongValuesWhole();

private:
    static void verifyWhole(const Document &doc, bool blank = false);
};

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

    // A builder the catalogue was told of (whatever the way its declaration is written) and that no
    // entry prints is reported; one it was not told of does not print at all.
    {
        const Report::Catalogued planted{"Planted"};
        QCOMPARE(unchecked(), QStringList{QStringLiteral("Planted")});
    }
    QCOMPARE(unchecked(), QStringList{});
    Run run(plantedForm());
    Document doc;
    QString error;
    QVERIFY(!run.build(doc, &error));
    QVERIFY2(error.contains(QStringLiteral("\"Planted\" não está no catálogo")), qPrintable(error));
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
    static const LongValues values;
    QVERIFY2(values.haveSchema(), "the schema's declared columns could not be read");
    const PrintedPages::Entry &entry = PrintedPages::catalogue()[index];
    Document doc;
    QString error;
    if (entry.document) {
        QVERIFY2(entry.document(doc, &error), qPrintable(error));
        verifyWhole(doc, entry.blank);
        return;
    }
    Layout layout = entry.layout();
    fillNamedLabels(layout, values);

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
    // Enough rows that a listing runs on to further pages; a form prints one.
    run.setSource(rowsFor(main, values, layout.form ? 1 : entry.rows, entry.values));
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
    const QStringList unknown = values.takeUnknown();
    QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("printed with no known longest value (name their source in "
                                                          "the catalogue): ") + unknown.join(QStringLiteral(", "))));
    QVERIFY2(run.build(doc, &error), qPrintable(error));
    verifyWhole(doc, entry.blank);
}

void TestPrintedPages::verifyWhole(const Document &doc, bool blank)
{
    const bool noRoom = PrintedPages::smallerThanLegibleByPaper().contains(QString::fromUtf8(QTest::currentDataTag()));
    QStringList faults;
    for (const PageFault &f : pageFaults(doc))
        if (!(blank && f.kind == PageFault::Kind::Empty) && !(noRoom && f.kind == PageFault::Kind::Small))
            faults << f.describe();
    faults.removeDuplicates();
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
