#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>

// A spreadsheet written cell by cell and saved as an .xlsx file. Rows and columns count from 1, as
// the exports of the program number them. Cells keep their type: text stays text, numbers are
// numbers, dates are dates (shown "dd/mm/yyyy"), times are times ("hh:mm"), flags are booleans.
class Spreadsheet {
public:
    // A new workbook with one worksheet named `sheetName` (Excel's rules apply: at most 31
    // characters, none of []:*?/\; an unusable name falls back to "Plan1"). `fontName` and
    // `fontSize` are the face of every cell. Check ok() before writing.
    explicit Spreadsheet(const QString &sheetName = QStringLiteral("Plan1"),
                         const QString &fontName = QStringLiteral("Arial"), double fontSize = 10);
    ~Spreadsheet();
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    // False when the workbook could not be created; error() says why.
    bool ok() const;
    QString error() const;

    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value, const QString &numberFormat = QString());
    void setDate(int row, int column, const QDate &date);
    void setTime(int row, int column, const QTime &time);
    void setDateTime(int row, int column, const QDateTime &moment);
    void setBool(int row, int column, bool value);
    // Writes by the value's type (null values leave the cell empty).
    void setValue(int row, int column, const QVariant &value);
    void setBold(int row, int column, const QString &text);
    // Width of column `column` in characters.
    void setColumnWidth(int column, double width);

    // Writes the file. Once saved the object takes no more cells.
    bool save(const QString &path);
    // Saves into a new file in the temporary folder (the name begins with `baseName`) and opens it
    // with the desktop's default program. The path of the file goes to `path` when given.
    bool saveAndOpen(const QString &baseName, QString *path = nullptr);
    // Where the workbook was written; empty until a save succeeded. When saveAndOpen() fails with
    // this set, only the opening failed: the file is there for the user to open.
    QString writtenPath() const;
    // The rule of every export whose file was written but not opened: say that it was written and
    // where, never that the spreadsheet failed.
    static QString notOpenedMessage(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
