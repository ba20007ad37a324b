#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

// One line of a time clock's punch file. Only fixed columns are read (1-based, counted in
// characters): 10 the record type of a clock file, 11-12 day, 13-14 month, 15-18 year, 19-20 hour,
// 21-22 minute, 23-34 the employee's PIS (11 digits in 23-33, or the clock file's 12-digit field).
// Every other character is ignored.
namespace PunchFile {

struct Punch {
    QDate date;
    QString time;     // "HH:MM"
    int minutes = 0;  // minutes since midnight
    QString pis;      // the PIS as written, for the log
    QString pisKey11; // digits of columns 23-33, leading zeros dropped
    QString pisKey12; // digits of columns 23-34, leading zeros dropped
};

// Why a line is no punch. A field that holds anything but digits refuses the line: a letter
// dropped from a PIS would match another employee's.
enum class Fault : quint8 {
    None,
    NoDateTime,    // the line ends before its date and time (an empty or short line)
    DateNotDigits, // columns 11-18
    TimeNotDigits, // columns 19-22
    NoSuchDate,    // digits of no calendar date (31/02)
    NoSuchTime,    // digits of no clock time (25:70)
    PisNotDigits,  // columns 23-33, or the line ends before them
};

// The fixed columns of a line read as numbers, without building a text: what an import of millions
// of lines needs per line. PIS keys are the digits read as a number (leading zeros drop by
// themselves); 0 when the columns hold no digit but zeros.
struct Columns {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    qint64 pisKey11 = 0, pisKey12 = 0;
    QByteArrayView pis; // the PIS as written: columns 23-34 when 34 is a digit, else 23-33
    Fault fault = Fault::None;
    QByteArrayView field; // of a refused line: the field at fault as written
    QDate date() const { return QDate(year, month, day); }
    int minutes() const { return hour * 60 + minute; }
};

// The columns of a line, or why they form no punch. A line that holds UTF-8 text before its PIS
// is read by characters; `scratch` then holds its columns.
Columns columns(QByteArrayView line, QByteArray *scratch = nullptr);

// The record type of a clock file's line (column 10), 0 when the line is shorter.
char recordType(QByteArrayView line);

// Whether `line` is the header record that opens a clock file: nine zeros, type "1" and the
// employer's kind of identification ("1" CNPJ, "2" CPF). Such a file holds records of several
// types, and only those of type "3" are punches.
bool isClockFileHeader(QByteArrayView line);

// `line` without a leading UTF-8 byte-order mark.
QByteArrayView withoutByteOrderMark(QByteArrayView line);

// Text of the file as a clerk can read it: UTF-8 when it is valid UTF-8, Latin-1 otherwise, with
// each control character shown by its picture (TAB as "␉") and the blanks around it dropped.
QString readable(QByteArrayView text);

// The number pisKey() forms for `text`; 0 when it has no digit but zeros or more digits than a
// punch file's PIS columns hold (it then matches no punch).
qint64 pisNumber(const QString &text);

// The punch of a line (its line end, CR or LF, already removed or not); nullopt when its columns
// form no punch (a header or trailer record, a short or empty line, a faulty field).
std::optional<Punch> parse(QByteArrayView line);

// The digits of a PIS as typed ("123.45678.90-1"), leading zeros dropped: the form punches are
// matched by.
QString pisKey(const QString &text);

} // namespace PunchFile
