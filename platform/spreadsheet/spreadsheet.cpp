/*
 * Builds one .xlsx workbook through libxlsxwriter in a temporary file and moves it to its final
 * name once it is complete. The constructor prepares the workbook, its single sheet and the shared
 * cell formats; the setters then turn positions counted from 1 into the library's zero-based ones
 * and silently ignore a position or moment that Private::usable() turns down. save() closes the
 * workbook for good, so cells must be set before it and it can succeed only once. saveAndOpen()
 * runs save() on a generated name and hands the result to the desktop.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include "platform/base/c_numbers.h"
#include "platform/desktop/desktop.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace {

QString usableSheetName(const QString &name)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString n = name;
    n.remove(bad);
    n = n.left(31).trimmed();
    return n.isEmpty() ? QStringLiteral("Plan1") : n;
}

} // namespace

struct Spreadsheet::Private {
    QString path;              // where the workbook is being built
    QString written;           // where it was saved
    QString error;
    // Owns the sheet and the formats below: closing it frees them, so none of those pointers may
    // be used afterwards.
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *plain = nullptr, *bold = nullptr, *date = nullptr, *time = nullptr, *dateTime = nullptr;
    // One format per distinct number format string, made on first use, so that a long column of
    // amounts shares a single one.
    QHash<QString, lxw_format *> numberFormats;
    QString fontName;
    double fontSize = 10;
    bool closed = false;

    // Needs `book`, `fontName` and `fontSize` to be set already. Each format carries the font
    // itself, because a cell takes its whole look from one format.
    lxw_format *newFormat()
    {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, fontName.toUtf8().constData());
        format_set_font_size(f, fontSize);
        return f;
    }
    // Guards the setters: false when the constructor failed, once save() has begun to close the
    // workbook, or for a position below 1, which would give a negative index.
    bool usable(int row, int column) const { return sheet && !closed && row >= 1 && column >= 1; }
};

Spreadsheet::Spreadsheet(const QString &sheetName, const QString &fontName, double fontSize)
    : d(std::make_unique<Private>())
{
    d->fontName = fontName;
    d->fontSize = fontSize;
    // libxlsxwriter writes the file only on close; build it under a private name first so that a
    // failed export never leaves half a file under the name the user sees.
    QTemporaryFile probe(QDir::tempPath() + QStringLiteral("/tavolim-XXXXXX.xlsx"));
    // The file must outlive `probe`, which only reserves a unique name; from here on save() or the
    // destructor removes it.
    probe.setAutoRemove(false);
    if (!probe.open()) {
        d->error = probe.errorString();
        return;
    }
    d->path = probe.fileName();
    probe.close();
    d->book = workbook_new(QFile::encodeName(d->path).constData());
    if (!d->book) {
        d->error = QStringLiteral("a planilha não pôde ser criada");
        QFile::remove(d->path);
        return;
    }
    d->sheet = workbook_add_worksheet(d->book, usableSheetName(sheetName).toUtf8().constData());
    if (!d->sheet) {
        d->error = QStringLiteral("a folha da planilha não pôde ser criada");
        return;
    }
    d->plain = d->newFormat();
    d->bold = d->newFormat();
    format_set_bold(d->bold);
    d->date = d->newFormat();
    format_set_num_format(d->date, "dd/mm/yyyy");
    d->time = d->newFormat();
    format_set_num_format(d->time, "hh:mm");
    d->dateTime = d->newFormat();
    format_set_num_format(d->dateTime, "dd/mm/yyyy hh:mm");
}

// A workbook never saved is still closed, as that is what frees it; the file this writes is then
// deleted. After a successful save `path` is empty and nothing is removed.
Spreadsheet::~Spreadsheet()
{
    if (d->book && !d->closed) {
        CNumbers::Scope cNumbers;
        workbook_close(d->book);
    }
    if (!d->path.isEmpty())
        QFile::remove(d->path);
}

// The sheet pointer is kept after save(), so this stays true after a successful one; any recorded
// error turns it false.
bool Spreadsheet::ok() const { return d->sheet != nullptr && d->error.isEmpty(); }
QString Spreadsheet::error() const { return d->error; }

void Spreadsheet::setText(int row, int column, const QString &text)
{
    if (d->usable(row, column))
        worksheet_write_string(d->sheet, row - 1, column - 1, text.toUtf8().constData(), d->plain);
}

void Spreadsheet::setBold(int row, int column, const QString &text)
{
    if (d->usable(row, column))
        worksheet_write_string(d->sheet, row - 1, column - 1, text.toUtf8().constData(), d->bold);
}

void Spreadsheet::setNumber(int row, int column, double value, const QString &numberFormat)
{
    if (!d->usable(row, column))
        return;
    lxw_format *f = d->plain;
    if (!numberFormat.isEmpty()) {
        // A format not met before comes back as null from the hash and is created below.
        f = d->numberFormats.value(numberFormat);
        if (!f) {
            f = d->newFormat();
            format_set_num_format(f, numberFormat.toUtf8().constData());
            d->numberFormats.insert(numberFormat, f);
        }
    }
    worksheet_write_number(d->sheet, row - 1, column - 1, value, f);
}

// An invalid date or time leaves its fields at zero, which lets one function serve dates, times
// and both together. Milliseconds become a fraction: 30 s and 250 ms give 30.25.
static lxw_datetime toLxw(const QDate &date, const QTime &time)
{
    lxw_datetime dt{};
    if (date.isValid()) {
        dt.year = date.year();
        dt.month = date.month();
        dt.day = date.day();
    }
    if (time.isValid()) {
        dt.hour = time.hour();
        dt.min = time.minute();
        dt.sec = time.second() + time.msec() / 1000.0;
    }
    return dt;
}

void Spreadsheet::setDate(int row, int column, const QDate &date)
{
    if (!d->usable(row, column) || !date.isValid())
        return;
    lxw_datetime dt = toLxw(date, QTime());
    worksheet_write_datetime(d->sheet, row - 1, column - 1, &dt, d->date);
}

void Spreadsheet::setTime(int row, int column, const QTime &time)
{
    if (!d->usable(row, column) || !time.isValid())
        return;
    // With no date the library stores only the fraction of a day, so 06:00 becomes 0.25.
    lxw_datetime dt = toLxw(QDate(), time);
    worksheet_write_datetime(d->sheet, row - 1, column - 1, &dt, d->time);
}

void Spreadsheet::setDateTime(int row, int column, const QDateTime &moment)
{
    if (!d->usable(row, column) || !moment.isValid())
        return;
    lxw_datetime dt = toLxw(moment.date(), moment.time());
    worksheet_write_datetime(d->sheet, row - 1, column - 1, &dt, d->dateTime);
}

void Spreadsheet::setBool(int row, int column, bool value)
{
    if (d->usable(row, column))
        worksheet_write_boolean(d->sheet, row - 1, column - 1, value ? 1 : 0, d->plain);
}

// Picks the setter by the type held in the variant; types not listed are written as their text.
void Spreadsheet::setValue(int row, int column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return;
    switch (value.typeId()) {
    case QMetaType::Bool:
        setBool(row, column, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        setNumber(row, column, value.toDouble());
        break;
    case QMetaType::QDate:
        setDate(row, column, value.toDate());
        break;
    case QMetaType::QTime:
        setTime(row, column, value.toTime());
        break;
    case QMetaType::QDateTime: {
        const QDateTime m = value.toDateTime();
        // A moment at exactly midnight is taken as a plain date: 05/03/2024 00:00 shows as
        // "05/03/2024", while 00:01 keeps its time.
        if (m.time() == QTime(0, 0))
            setDate(row, column, m.date());
        else
            setDateTime(row, column, m);
        break;
    }
    default:
        setText(row, column, value.toString());
    }
}

void Spreadsheet::setColumnWidth(int column, double width)
{
    // A width has no row, so row 1 stands in to pass the check.
    if (d->usable(1, column))
        worksheet_set_column(d->sheet, column - 1, column - 1, width, nullptr);
}

bool Spreadsheet::save(const QString &path)
{
    if (!ok() || d->closed) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("a planilha já foi gravada");
        return false;
    }
    // Set before closing, so that even a failed close leaves the destructor nothing to close a
    // second time.
    d->closed = true;
    // The library prints every number of the file (cells, column widths, page margins) with
    // printf as it closes the workbook; a decimal comma there makes the file unreadable.
    const lxw_error rc = [this] {
        CNumbers::Scope cNumbers;
        return workbook_close(d->book);
    }();
    d->book = nullptr;
    if (rc != LXW_NO_ERROR) {
        d->error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    // Neither rename nor copy in Qt overwrites an existing file, so the target is cleared first.
    // The copy is the second try when renaming fails.
    QFile::remove(path);
    if (!QFile::rename(d->path, path) && !QFile::copy(d->path, path)) {
        d->error = QStringLiteral("não foi possível gravar ") + path;
        return false;
    }
    QFile::remove(d->path);
    // Tells the destructor that no temporary file is left. On the failures above `path` stays set,
    // and the destructor deletes that file.
    d->path.clear();
    d->written = path;
    return true;
}

QString Spreadsheet::writtenPath() const
{
    return d->written;
}

QString Spreadsheet::notOpenedMessage(const QString &path)
{
    return QStringLiteral("A planilha foi gravada em \"%1\", mas nenhum programa de planilhas pôde abri-la. "
                          "Abra o arquivo por esse caminho.")
        .arg(QDir::toNativeSeparators(path));
}

bool Spreadsheet::saveAndOpen(const QString &baseName, QString *path)
{
    QString base = baseName;
    // Letters keep their accents ("Relação de vale transporte"); other marks become '_'.
    static const QRegularExpression unsafe(QStringLiteral("[^\\w\\- ]"), QRegularExpression::UseUnicodePropertiesOption);
    // "Relação 03/2024" becomes "Relação 03_2024", so a slash cannot turn into a folder.
    base.replace(unsafe, QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("Planilha");
    // Reserves a unique name, which save() then replaces with the finished workbook.
    QTemporaryFile target(QDir::tempPath() + QLatin1Char('/') + base + QStringLiteral("-XXXXXX.xlsx"));
    target.setAutoRemove(false);
    if (!target.open()) {
        d->error = target.errorString();
        return false;
    }
    const QString file = target.fileName();
    target.close();
    if (!save(file)) {
        QFile::remove(file);
        return false;
    }
    // Handed over before opening, so the caller knows the path even when no program opens the
    // file.
    if (path)
        *path = file;
    if (!Desktop::openDocument(file)) {
        d->error = QStringLiteral("nenhum programa de planilhas abriu ") + file;
        return false;
    }
    return true;
}
