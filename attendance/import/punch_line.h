#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

// One line of a time clock's punch file. Only fixed columns are read (1-based): 11-12 day, 13-14
// month, 15-18 year, 19-20 hour, 21-22 minute, 23-33 the employee's PIS (a 12-digit clock also
// fills column 34). Every other character is ignored.
namespace PunchFile {

struct Punch {
    QDate date;
    QString time;     // "HH:MM"
    int minutes = 0;  // minutes since midnight
    QString pis;      // columns 23-33 as written, for the log
    QString pisKey11; // digits of columns 23-33, leading zeros dropped
    QString pisKey12; // digits of columns 23-34, leading zeros dropped
};

// The fixed columns of a line read as numbers, without building a text: what an import of millions
// of lines needs per line. PIS keys are the digits read as a number (leading zeros drop by
// themselves); 0 when the columns hold no digit but zeros.
struct Columns {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    qint64 pisKey11 = 0, pisKey12 = 0;
    QByteArrayView pis; // columns 23-33 as written (blanks around it kept)
    QDate date() const { return QDate(year, month, day); }
    int minutes() const { return hour * 60 + minute; }
};

// The columns of a line; nullopt when columns 11-22 do not form a date and a time.
std::optional<Columns> columns(QByteArrayView line);

// The number pisKey() forms for `text`; 0 when it has no digit but zeros or more digits than a
// punch file's PIS columns hold (it then matches no punch).
qint64 pisNumber(const QString &text);

// The punch of a line (its line end, CR or LF, already removed or not); nullopt when columns
// 11-22 do not form a date and a time (a header or trailer record, a short or empty line).
std::optional<Punch> parse(QByteArrayView line);

// The digits of a PIS as typed ("123.45678.90-1"), leading zeros dropped: the form punches are
// matched by.
QString pisKey(const QString &text);

} // namespace PunchFile
