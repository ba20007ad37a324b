#pragma once

#include "attendance/import/pis_table.h"
#include "attendance/import/punch_line.h"

#include <memory>

class QIODevice;

namespace PunchImport {

// One line of a punch file as read: what it is and, for a punch, its columns.
struct ReadLine {
    enum class Kind : quint8 {
        Punch,       // its columns form a punch
        NoPunch,     // they do not: `columns.fault` says why
        OtherRecord, // a clock file's record of another type than a punch
    };
    Kind kind = Kind::NoPunch;
    PunchFile::Columns columns; // its texts (PIS, field at fault) last until the reader's next block
    qint64 julianDay = 0;       // of a punch's date
    qint64 consumed = 0;        // bytes of the file read up to the line's end (a long line's
                                // dropped rest counts with the next one)
    // A punch's first employee (PisTable::findPunch) once the reader was given the employees;
    // NotLookedUp before.
    static constexpr int NotLookedUp = -2;
    int employee = NotLookedUp;
};

// The lines of a punch file (each ended by CR, LF or CR LF), read and their columns taken on a
// thread of its own a few blocks of lines ahead of the caller: the file is read while the caller
// reads the employees (which the columns do not need) and while it places the lines read before.
// Some 260,000 lines are held at most (about 13 MB), whatever the size of the file. The first line
// decides whether the file is a clock file, read by record type, and loses a byte-order mark.
//
//     PunchReader lines(file);
//     while (const ReadLine *line = lines.next())
//         ...
//     lines.stop(); // the file is the caller's again
//
// Until stop() (or the reader's end) the input is the reader's: nothing else may use it.
class PunchReader {
public:
    explicit PunchReader(QIODevice &input); // starts reading at once
    ~PunchReader();                          // stops
    PunchReader(const PunchReader &) = delete;
    PunchReader &operator=(const PunchReader &) = delete;

    // The next line, valid until the next call; nullptr once the input ended or could not be
    // read further (the reader has then stopped).
    const ReadLine *next();
    // Whether the file is a clock file; known once the first line was taken.
    bool clockFile() const;
    // From the next block of lines on, each punch's first employee is looked up in `byPis` as its
    // line is read, on the reader's thread beside the caller's: the look-up reads memory all over
    // the table. `byPis` stays unchanged until the reader stops.
    void findEmployeesIn(const PisTable &byPis);
    // Stops reading and waits for the thread to let go of the input.
    void stop();

private:
    struct Shared;
    std::unique_ptr<Shared> d;
};

} // namespace PunchImport
