#include "attendance/import/import_window.h"
#include "attendance/import/punch_import.h"
#include "attendance/import/punch_line.h"
#include "attendance/import/punch_reader.h"
#include "attendance/import/punch_slots.h"
#include "attendance/schedule/day_store.h"
#include "core/database/connection.h"
#include "core/database/connection_recovery.h"
#include "employees/rules/employee_filter.h"
#include "platform/dataset/connections/clerk_wait.h"
#include "platform/dataset/connections/side_connection.h"
#include "platform/dataset/statements/statement.h"
#include "tests/data/data_fixture.h"
#include "tests/support/other_clerk_seen.h"
#include "tests/support/private_server.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>

// The punch import over files made here: fixed columns, PIS forms, the windows of the expected
// times in minutes, the time each punch fills, a clock file's records, skipped and unidentified
// lines, absent days, rehired employees, the log and its counts, the window's progress and
// cancel; and a seeded fuzz of the line parser.
class TstPunchImport : public QObject {
    Q_OBJECT
private slots:
    void lineColumns_data();
    void lineColumns();
    void windowsInMinutes_data();
    void windowsInMinutes();
    void importsAFile_data();
    void importsAFile();
    void readsLinesAcrossTheFilesBlocks();
    void readerHandsOverEveryLineOnce();
    void everyKindOfLineEndEndsALine();
    void readerFindsEmployeesOnceGivenThem();
    void windowImportsFilesAsTheyCome_data();
    void windowImportsFilesAsTheyCome();
    void punchesFillTheirTimes();
    void clockFileReadsOnlyItsPunches_data();
    void clockFileReadsOnlyItsPunches();
    void logShowsTheFileReadable();
    void storedDifferencesFollowTheDaysAsWritten();
    void employeesOfOneWeekKeepTheirOwnSettings();
    void readErrorKeepsWhatWasWritten();
    void failedReadingOfEntriesWritesNothing();
    void groupsComputedSideBySideMatchTheCalculation();
    void numbersAndCompaniesWithQuotesReachTheirRows();
    void windowChecksTheNameAndShowsTheLog();
    void windowShowsProgressAndCancels();
    void cancelDuringABatchsWritesTakesTheBatchBack_data();
    void cancelDuringABatchsWritesTakesTheBatchBack();
    void cancelAfterTheLastWriteIsAnswered();
    void cancelStopsAStatementTheServerHoldsUp_data();
    void cancelStopsAStatementTheServerHoldsUp();
    void cancelIsAnsweredWhileTheServerHoldsTheWrite_data();
    void cancelIsAnsweredWhileTheServerHoldsTheWrite();
    void windowTellsTheOutcomeBeforeTheLogIsWhole();
    void windowShowsEveryLineOfALongLog();
    void windowLeavesOutEmployeesTheListHides();
    void windowImportsACompanyWithAccentsTwice();
    void progressInsideABatchRunsNoOtherWork();
    void batchesEndWhereTheDateChanges();
    void daysAcrossBatchesAreWholeOrUntouched_data();
    void daysAcrossBatchesAreWholeOrUntouched();
    void refusedDayUndoesItsBatchOnly_data();
    void refusedDayUndoesItsBatchOnly();
    void storedDaysPastWhatIsReadAheadAreReadByGroup();
    void readingTheStoredDaysLeavesPastDaysFree_data();
    void readingTheStoredDaysLeavesPastDaysFree();
    void refusedReadAheadStopsTheBatch();
    void windowTellsTheWaitForAnotherClerksDays();
    void firstImportAfterARestartReconnects();
    void fuzzParser();
};

namespace {

QByteArray punch(const char *ddmmyyyy, const char *hhmm, const char *pis)
{
    return QByteArray("0000000013") + ddmmyyyy + hhmm + pis;
}

struct Import {
    PunchImport::Result result;
    QStringList log;
    // As the import answered, before the rest of its log was written.
    std::optional<PunchImport::Result> answer;
    QStringList logAtAnswer;
};

// The import of `text`, in batches of `linesPerBatch` lines and reporting progress every
// `linesPerProgress` lines when given. Progress reported in a batch with a punch sends the read of
// its stored days ahead.
Import importText(const QByteArray &text, const PunchImport::Options &options, const QString &connection)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    Import out;
    PunchImport::Options answering = options;
    answering.answered = [&](const PunchImport::Result &r) {
        out.answer = r;
        out.logAtAnswer = QString::fromUtf8(log.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    out.result = PunchImport::run(in, log, connection, answering);
    out.log = QString::fromUtf8(log.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return out;
}

Import importText(const QByteArray &text, int linesPerBatch = 0, int linesPerProgress = 0)
{
    PunchImport::Options options;
    if (linesPerBatch > 0)
        options.linesPerBatch = linesPerBatch;
    if (linesPerProgress > 0)
        options.linesPerProgress = linesPerProgress;
    return importText(text, options, QStringLiteral("tavolim"));
}

// The log as the window shows it, line by line.
QStringList shownLog(const TForm102 &w)
{
    QStringList lines;
    const QAbstractItemModel *m = w.Log->model();
    for (int row = 0; row < m->rowCount(); ++row)
        if (QString line = m->index(row, 0).data().toString(); !line.isEmpty())
            lines << line;
    return lines;
}

// Holds the import at a report of progress until the test's click on "Cancela" was taken, so
// that the click lands at a known point of the import whatever the machine's speed. `holds`
// gets the lines read and the report's number, from 1; reports come every linesPerProgress
// lines read and before each group of employees a batch writes.
struct ClickWhileHeld {
    ClickWhileHeld(TForm102 &w, std::function<bool(qint64 lines, int report)> holds)
    {
        w.options.progress = [this, holds](qint64, qint64 lines) {
            if (!done && holds(lines, ++reports)) {
                this->lines = lines;
                waiting = true;
                (void)taken.tryAcquire(1, 30000);
            }
            return true;
        };
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, &w, [this, &w] {
            // Clicked once the window shows where the import waits.
            if (!waiting || done || !w.Progresso->format().startsWith(QString::number(heldAt())))
                return;
            done = true;
            progressShown = w.Progresso->format();
            othersWaited = w.Progresso->isVisible() && !w.Importar->isEnabled() && !w.Fecha->isEnabled();
            QTest::mouseClick(w.Cancela, Qt::LeftButton);
            clicked = true;
            taken.release();
        });
        look.start();
    }
    qint64 heldAt() const { return lines.load(); }

    std::atomic<bool> waiting{false}, done{false};
    std::atomic<qint64> lines{0};
    int reports = 0; // on the import's thread
    QSemaphore taken;
    QTimer look;
    bool clicked = false, othersWaited = false;
    QString progressShown;
};

QString times(const DataFixture &f, const char *numero, const char *date)
{
    QSqlQuery q(f.db.db());
    q.prepare(QStringLiteral("select concat_ws('|', ifnull(HoraDe, '-'), ifnull(HoraIntervaloDe, '-'), "
                             "ifnull(HoraIntervaloAte, '-'), ifnull(HoraAte, '-')) from escala where Numero = ? and DataDe = ?"));
    q.addBindValue(QString::fromLatin1(numero));
    q.addBindValue(QDate::fromString(QString::fromLatin1(date), QStringLiteral("yyyy-MM-dd")));
    if (!q.exec() || !q.next())
        return QStringLiteral("no row");
    return q.value(0).toString();
}

} // namespace

void TstPunchImport::lineColumns_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("parsed"); // "" not a punch
    QTest::newRow("11 digits, CRLF") << punch("15012024", "0805", "12345678901\r\n") << "15/01/2024 08:05 12345678901";
    QTest::newRow("12 digits") << punch("15012024", "0805", "012345678901") << "15/01/2024 08:05 1234567890/12345678901";
    QTest::newRow("header") << QByteArray("0000000001102345678000199EMPRESA") << "";
    QTest::newRow("short") << QByteArray("00000000131501") << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("letters in the date") << punch("15O12024", "0805", "12345678901") << "";
    QTest::newRow("29/02 of a common year") << punch("29022023", "0805", "12345678901") << "";
    QTest::newRow("29/02 of a leap year") << punch("29022024", "2359", "12345678901") << "29/02/2024 23:59 12345678901";
    QTest::newRow("hour 24") << punch("15012024", "2400", "12345678901") << "";
    QTest::newRow("no PIS") << punch("15012024", "0805", "") << "";
    QTest::newRow("a letter in the PIS") << punch("15012024", "1200", "200000000X01") << "";
    QTest::newRow("a letter after an 11-digit PIS") << punch("15012024", "1200", "20000000001X") << "15/01/2024 12:00 20000000001";
    QTest::newRow("UTF-8 text before the columns") << QByteArray("JOÃO SILV3" "15012024" "0805" "12345678901")
                                                   << "15/01/2024 08:05 12345678901";
    QTest::newRow("Latin-1 text before the columns") << QByteArray("JO\xc3O SILV3" "15012024" "0805" "12345678901")
                                                     << "15/01/2024 08:05 12345678901";
}

void TstPunchImport::lineColumns()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, parsed);
    const auto p = PunchFile::parse(line);
    QCOMPARE(p.has_value(), !parsed.isEmpty());
    if (!p)
        return;
    QString keys = p->pisKey11 == p->pisKey12 ? p->pisKey11 : p->pisKey11 + QLatin1Char('/') + p->pisKey12;
    QCOMPARE(p->date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + p->time + QLatin1Char(' ') + keys,
             parsed);
    QCOMPARE(PunchFile::pisKey(QStringLiteral("012.34567.89-01")), QStringLiteral("1234567890" "1"));
}

void TstPunchImport::windowsInMinutes_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("slot"); // 0 entry (07:00 when unread), 1 break start (12:00), 2 break end (13:00)
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("punch");
    QTest::addColumn<bool>("taken");
    QTest::newRow("08:05 near 08:00 +-10") << "08:00" << 0 << "00:10" << "08:05" << true;
    QTest::newRow("07:58 near 08:00 +-10") << "08:00" << 0 << "00:10" << "07:58" << true;
    QTest::newRow("07:49 outside") << "08:00" << 0 << "00:10" << "07:49" << false;
    QTest::newRow("11:50 inside 12:00 +-15") << "12:00" << 1 << "00:15" << "11:50" << true;
    QTest::newRow("12:14 inside") << "12:00" << 1 << "00:15" << "12:14" << true;
    QTest::newRow("12:16 outside") << "12:00" << 1 << "00:15" << "12:16" << false;
    QTest::newRow("empty expected uses 13:00, tol 30") << "" << 2 << "00:30" << "13:20" << true;
    QTest::newRow("blank mask expected") << "  :  " << 2 << "00:30" << "12:30" << true;
    QTest::newRow("tolerance 00:00 is an hour") << "12:00" << 1 << "00:00" << "12:59" << true;
    QTest::newRow("empty tolerance is an hour") << "12:00" << 1 << "" << "13:00" << true;
    QTest::newRow("an hour and one") << "12:00" << 1 << "" << "13:01" << false;
}

void TstPunchImport::windowsInMinutes()
{
    QFETCH(QString, expected);
    QFETCH(int, slot);
    QFETCH(QString, tolerance);
    QFETCH(QString, punch);
    QFETCH(bool, taken);
    std::array<QString, PunchSlots::Slots> texts;
    texts[slot] = expected;
    const PunchSlots::Timetable t = PunchSlots::timetable(texts, tolerance);
    const int minutes = punch.left(2).toInt() * 60 + punch.mid(3, 2).toInt();
    QCOMPARE(std::abs(minutes - t.expected[slot]) <= t.tolerance, taken);
}

// Progress is reported once the file is read, or at every line: the batch's stored days are then
// read ahead, from its first line's date on (a later line dated before it makes the batch read
// them by group after all).
void readAheadOrNot()
{
    QTest::addColumn<int>("linesPerProgress");
    QTest::newRow("stored days read with the batch") << 0;
    QTest::newRow("stored days read ahead") << 1;
}

void TstPunchImport::importsAFile_data()
{
    readAheadOrNot();
}

void TstPunchImport::importsAFile()
{
    QFETCH(int, linesPerProgress);
    DataFixture f;
    REQUIRE_DB(f);
    // Ana (PIS typed with dots), Monday 08:00/12:00/13:00/17:00, tolerance 00:10.
    // Bia, no timetable, tolerance empty; Thursday tolerance case in Caio (00:30, ia5 empty).
    // Dora was dismissed and rehired under a new number with the same PIS.
    QVERIFY(f.sql(QStringLiteral(
        "insert into registro (numero, Empresa, funcionario, pis, HD2, ID2, IA2, HA2, Tolerancia, Calc2, admissao, "
        "DtDesligamento) values "
        "('00000001', 'Filial 01 Serviços Ltda', 'Ana', '123.45678.90-1', '08:00', '12:00', '13:00', '17:00', '00:10', 'N', '2020-01-01', null), "
        "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222', null, null, null, null, null, 'N', '2020-01-01', null), "
        "('00000003', 'Filial 01 Serviços Ltda', 'Caio', '33333333333', null, null, null, null, '00:30', 'N', '2020-01-01', null), "
        "('00000010', 'Filial 01 Serviços Ltda', 'Dora', '44444444444', null, null, null, null, null, 'N', '2020-01-01', '2023-12-31'), "
        "('00000011', 'Filial 01 Serviços Ltda', 'Dora', '044444444444', null, null, null, null, null, 'N', '2024-01-10', null), "
        "('00000002', 'Padaria Pão Dourado Ltda', 'Edu', '55555555555', '08:00', '12:00', '13:00', '17:00', '00:10', 'N', '2020-01-01', null)")));
    // A day already typed keeps its other times and its extra period. An absent day of another
    // company's employee, whose number an employee of the first carries, stays as it is.
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraAte, ExtraDe, ExtraAte, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-22', '17:00', '18:00', '19:00', 'N'), "
                                 "('00000002', 'Padaria Pão Dourado Ltda', '2024-01-22', null, null, null, 'S')")));
    const QByteArray file = punch("15012024", "0805", "12345678901\r\n")  // Monday: entry only
        + punch("22012024", "0758", "12345678901\n")    // 07:58 is an entry with tolerance 10
        + punch("15012024", "1205", "22222222222\n")    // both break times
        + punch("15012024", "1302", "22222222222\n")    // end of break only
        + punch("18012024", "1320", "33333333333\n")    // Thursday, empty ia5: end of break
        + punch("20122023", "0700", "44444444444\n")    // before the dismissal: the old number
        + punch("15012024", "0700", "044444444444\n")   // 12-digit form: the new number
        + punch("15012024", "0700", "99999999999\n")    // nobody
        + QByteArray("15O12024 garbage\n")
        + QByteArray(100 * 1024, 'x') + "\n"
        + punch("29022023", "0800", "12345678901\n")
        + punch("22012024", "0803", "55555555555\n")
        + QByteArray("9999999999TRAILER");
    Import imp = importText(file, 0, linesPerProgress);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QCOMPARE(times(f, "00000001", "2024-01-15"), QStringLiteral("08:05|-|-|-"));
    QCOMPARE(times(f, "00000001", "2024-01-22"), QStringLiteral("07:58|-|-|17:00"));
    QCOMPARE(f.db.scalar(QStringLiteral("select concat_ws('|', Falta, ifnull(HoraDe, '-')) from escala where Empresa = "
                                        "'Padaria Pão Dourado Ltda' and DataDe = '2024-01-22'"))
                 .toString(),
             QStringLiteral("S|-"));
    QCOMPARE(times(f, "00000002", "2024-01-15"), QStringLiteral("-|12:05|13:02|-"));
    QCOMPARE(times(f, "00000003", "2024-01-18"), QStringLiteral("-|-|13:20|-"));
    QCOMPARE(times(f, "00000010", "2023-12-20"), QStringLiteral("07:00|-|-|-"));
    QCOMPARE(times(f, "00000011", "2024-01-15"), QStringLiteral("07:00|-|-|-"));
    QCOMPARE(f.db.scalar(QStringLiteral("select ExtraAte from escala where Numero = '00000001' and DataDe = '2024-01-22'"))
                 .toString(),
             QStringLiteral("19:00"));
    QCOMPARE(imp.result.counts.read, 13);
    QCOMPARE(imp.result.counts.written, 7);
    QCOMPARE(imp.result.counts.onAbsentDays, 1);
    QCOMPARE(imp.result.counts.unidentified, 1);
    QCOMPARE(imp.result.counts.skipped, 2);
    QCOMPARE(imp.result.counts.refused, 2);
    QVERIFY(imp.log.contains(QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 12345678901 15/01/2024 08:05")));
    QVERIFY(imp.log.contains(QStringLiteral("99999999999 NÃO IDENTIFICADO 15/01/2024 07:00")));
    QVERIFY(imp.log.contains(
        QStringLiteral("Padaria Pão Dourado Ltda 00000002 Edu 55555555555 22/01/2024 08:03 NÃO GRAVADA: dia marcado como falta")));
    QVERIFY(imp.log.contains(QStringLiteral("Filial 01 Serviços Ltda 00000011 Dora 044444444444 15/01/2024 07:00")));
    QVERIFY(imp.log.contains(QStringLiteral("Linha 9 ignorada: sem data e hora")));
    QVERIFY(imp.log.contains(QStringLiteral("Linha 10 recusada: data com caracteres que não são dígitos (xxxxxxxx)")));
    QVERIFY(imp.log.contains(QStringLiteral("Linha 11 recusada: data inexistente (29/02/2023)")));
    QCOMPARE(imp.log.last(), PunchImport::countsLine(imp.result.counts));
    // Imported days are computed: Ana's Monday is a debit (bank flag off: nothing stored).
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 0);
    // A second import of the same file leaves the same rows.
    const int rows = f.db.scalar(QStringLiteral("select count(*) from escala")).toInt();
    imp = importText(file);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), rows);
    QCOMPARE(times(f, "00000002", "2024-01-15"), QStringLiteral("-|12:05|13:02|-"));
}

// A file longer than the pieces it is read in: the line cut by a piece's end is read whole, and
// every line after it.
void TstPunchImport::readsLinesAcrossTheFilesBlocks()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis) values "
                                 "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222')")));
    constexpr int Unknown = 40000; // 34 bytes each: past a megabyte
    QByteArray file;
    file.reserve(Unknown * 34 + 64);
    for (int i = 0; i < Unknown; ++i)
        file += punch("15012024", "0700", (QByteArray::number(90000000000LL + i) + '\n').constData());
    file += punch("16012024", "0700", "22222222222");
    const Import imp = importText(file);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QCOMPARE(imp.result.counts.read, Unknown + 1);
    QCOMPARE(imp.result.counts.unidentified, Unknown);
    QCOMPARE(imp.result.counts.skipped, 0);
    QCOMPARE(imp.result.counts.written, 1);
    QCOMPARE(times(f, "00000002", "2024-01-16"), QStringLiteral("07:00|-|-|-"));
    // The line that holds the megabyte's end, and the one after it.
    const int cut = (1 << 20) / 34;
    QCOMPARE(imp.log.at(cut), QStringLiteral("%1 NÃO IDENTIFICADO 15/01/2024 07:00").arg(90000000000LL + cut));
    QCOMPARE(imp.log.at(cut + 1), QStringLiteral("%1 NÃO IDENTIFICADO 15/01/2024 07:00").arg(90000000000LL + cut + 1));
}

// The lines are read on a thread of their own, a few blocks ahead: each comes once, in order,
// whole across the blocks handed over, with what it is and how far into the file it ends; a
// reader stopped early lets go of the file.
void TstPunchImport::readerHandsOverEveryLineOnce()
{
    constexpr int Lines = 60000; // 34 bytes each, about sixteen of the blocks handed over
    QByteArray file("\xef\xbb\xbf" + punch("01022024", "0800", "11111111111\n"));
    QList<qint64> ends{file.size()};
    for (int i = 1; i < Lines; ++i) {
        if (i == 30000)
            file += QByteArray(5000, 'x') + '\n'; // longer than any punch: read and dropped
        else if (i == 30001)
            file += "\r\n";
        else
            file += punch(QDate(2024, 2, 1).addDays(i / 10000).toString(QStringLiteral("ddMMyyyy")).toLatin1().constData(),
                          "0800", (QByteArray::number(20000000000LL + i) + '\n').constData());
        ends << file.size();
    }
    file.chop(1); // the last line ends without a line end
    ends.last() = file.size();
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    PunchImport::PunchReader reader(in);
    int n = 0;
    while (const PunchImport::ReadLine *line = reader.next()) {
        // A long line is handed over cut; the rest of it counts with the next line.
        QCOMPARE(line->consumed, n == 30000 ? ends.at(n - 1) + 4097 : ends.at(n));
        if (n == 30000 || n == 30001) {
            QCOMPARE(line->kind, PunchImport::ReadLine::Kind::NoPunch);
        } else {
            QCOMPARE(line->kind, PunchImport::ReadLine::Kind::Punch);
            QCOMPARE(line->julianDay, QDate(2024, 2, 1).addDays(n / 10000).toJulianDay());
            QCOMPARE(line->columns.pis, n == 0 ? QByteArrayView("11111111111") : QByteArray::number(20000000000LL + n));
        }
        ++n;
    }
    QCOMPARE(n, Lines);
    QVERIFY(!reader.clockFile());
    QVERIFY(in.atEnd());

    QBuffer again(&file);
    again.open(QIODevice::ReadOnly);
    PunchImport::PunchReader early(again);
    for (int i = 0; i < 10; ++i)
        QVERIFY(early.next());
    early.stop();
    QVERIFY(!early.next());
}

// CR, LF and CR LF each end a line, wherever the reader's blocks cut the file: a CR LF split
// between two blocks is one line end, and a CR that ends a block ends its line.
void TstPunchImport::everyKindOfLineEndEndsALine()
{
    constexpr qsizetype Block = 1 << 20; // what the reader reads at a time
    const QByteArrayView ends[] = {"\r", "\r\n", "\n"};
    QByteArray file;
    QList<qint64> lineEnds;
    int n = 0;
    // Lines until a block's end, the last one padded so that its line end meets the block's end
    // (a CR LF split, then a CR alone), and a few lines after.
    const auto add = [&](QByteArrayView end, int pad) {
        file += punch("15012024", "0800", QByteArray::number(30000000000LL + n).constData());
        file += QByteArray(pad, ' ');
        file += end;
        lineEnds << file.size();
        ++n;
    };
    for (qsizetype boundary : {Block, 2 * Block}) {
        const QByteArrayView split = boundary == Block ? QByteArrayView("\r\n") : QByteArrayView("\r");
        while (file.size() + 2 * 40 < boundary)
            add(ends[n % 3], 0);
        add(split, int(boundary - 1 - file.size() - 33)); // its CR is the block's last byte
        QCOMPARE(file.indexOf('\r', boundary - split.size() - 1), boundary - 1);
        for (int i = 0; i < 3; ++i)
            add(ends[i], 0);
    }
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    PunchImport::PunchReader reader(in);
    int read = 0;
    while (const PunchImport::ReadLine *line = reader.next()) {
        QVERIFY2(read < n, "more lines than the file holds");
        QCOMPARE(line->kind, PunchImport::ReadLine::Kind::Punch);
        QCOMPARE(line->columns.pis, QByteArray::number(30000000000LL + read));
        QCOMPARE(line->consumed, lineEnds.at(read));
        ++read;
    }
    QCOMPARE(read, n);
}

// Once given the employees, the reader finds each punch's first employee as it reads: an 11-digit
// PIS, a 12-digit one whose first 11 digits are no one's, and a PIS no one carries. Lines read
// before may not be looked up yet; those read once the reader had to wait for the caller are.
void TstPunchImport::readerFindsEmployeesOnceGivenThem()
{
    constexpr int Lines = 200000; // more than the reader holds ahead
    constexpr int SurelyLookedUp = 140000;
    PunchImport::PisTable byPis;
    for (int k = 1; k <= 100; ++k)
        QVERIFY(byPis.insert(20000000000LL + k, k));
    QVERIFY(byPis.insert(123456789012LL, 500));
    QVERIFY(!byPis.insert(123456789012LL, 501)); // the first employee of a PIS stays
    QByteArray file;
    QList<int> expected;
    for (int i = 0; i < Lines; ++i) {
        switch (i % 3) {
        case 0:
            file += punch("15012024", "0800", QByteArray::number(20000000001LL + i % 100) + '\n');
            expected << 1 + i % 100;
            break;
        case 1:
            file += punch("15012024", "0800", "123456789012\n");
            expected << 500;
            break;
        default:
            file += punch("15012024", "0800", QByteArray::number(30000000000LL + i) + '\n');
            expected << -1;
        }
    }
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    PunchImport::PunchReader reader(in);
    const PunchImport::ReadLine *line = reader.next();
    reader.findEmployeesIn(byPis);
    QList<int> found;
    for (; line; line = reader.next()) {
        QVERIFY2(found.size() < Lines, "more lines than the file holds");
        QCOMPARE(line->kind, PunchImport::ReadLine::Kind::Punch);
        found << line->employee;
    }
    QCOMPARE(found.size(), Lines);
    for (int i = 0; i < Lines; ++i)
        if (i >= SurelyLookedUp || found.at(i) != PunchImport::ReadLine::NotLookedUp)
            QCOMPARE(found.at(i), expected.at(i));
}

// Files as clerks bring them, imported through the window: line ends of any kind, malformed
// fields, punches that no time takes, an empty file. Each case: the file, the rows stored, the
// log and what the window told besides its question.
void TstPunchImport::windowImportsFilesAsTheyCome_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows"); // "numero dd HH:MM|HH:MM|HH:MM|HH:MM"
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("told");
    const auto ana = [](const char *time, const char *end = "\n") {
        return punch("15012024", time, (QByteArray("11111111111") + end).constData());
    };
    const QString anaLog = QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 11111111111 15/01/2024 ");
    const QString counts = QStringLiteral("Linhas lidas: %1; marcações gravadas: %2; não identificadas: 0; linhas "
                                          "ignoradas: 0");
    const QStringList fullDay{anaLog + "08:00", anaLog + "12:00", anaLog + "13:00", anaLog + "17:00", counts.arg(4).arg(4)};
    QTest::newRow("CR only") << ana("0800", "\r") + ana("1200", "\r") + ana("1300", "\r") + ana("1700", "\r")
                             << QStringList{"00000001 15 08:00|12:00|13:00|17:00"} << fullDay << QString();
    QTest::newRow("CR LF") << ana("0800", "\r\n") + ana("1200", "\r\n") + ana("1300", "\r\n") + ana("1700", "")
                           << QStringList{"00000001 15 08:00|12:00|13:00|17:00"} << fullDay << QString();
    // Bia's PIS is Ana's 12:00 punch without its letter.
    QTest::newRow("a letter in the PIS")
        << ana("0800") + punch("15012024", "1200", "200000000X01\n")
        << QStringList{"00000001 15 08:00|-|-|-"}
        << QStringList{anaLog + "08:00", "Linha 2 recusada: PIS com caracteres que não são dígitos (200000000X01)",
                       counts.arg(2).arg(1) + "; linhas recusadas: 1"}
        << QString();
    QTest::newRow("a letter in the date")
        << ana("0800") + punch("15O12024", "1200", "11111111111\n") << QStringList{"00000001 15 08:00|-|-|-"}
        << QStringList{anaLog + "08:00", "Linha 2 recusada: data com caracteres que não são dígitos (15O12024)",
                       counts.arg(2).arg(1) + "; linhas recusadas: 1"}
        << QString();
    QTest::newRow("31/02") << ana("0800") + punch("31022024", "1200", "11111111111\n")
                           << QStringList{"00000001 15 08:00|-|-|-"}
                           << QStringList{anaLog + "08:00", "Linha 2 recusada: data inexistente (31/02/2024)",
                                          counts.arg(2).arg(1) + "; linhas recusadas: 1"}
                           << QString();
    // Tolerance 00:10: 17:12 falls in no window; 08:01 and 12:03 fall in windows that 08:00 and
    // 12:02 took.
    QTest::newRow("outside the windows and surplus")
        << ana("0800") + ana("0801") + ana("1202") + ana("1203") + ana("1712")
        << QStringList{"00000001 15 08:00|12:02|-|-"}
        << QStringList{anaLog + "08:00", anaLog + "08:01 NÃO GRAVADA: marcação excedente", anaLog + "12:02",
                       anaLog + "12:03 NÃO GRAVADA: marcação excedente", anaLog + "17:12 NÃO GRAVADA: fora do horário",
                       counts.arg(5).arg(2) + "; não gravadas fora do horário: 1; não gravadas por serem excedentes: 2"}
        << QString();
    const QString empty = QStringLiteral("O arquivo não contém nenhuma linha: nada foi importado.");
    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList{empty, counts.arg(0).arg(0)} << empty;
}

void TstPunchImport::windowImportsFilesAsTheyCome()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, log);
    QFETCH(QString, told);
    DataFixture f;
    REQUIRE_DB(f);
    // Their Monday, the day of every punch.
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, Tolerancia, HD2, ID2, IA2, "
                                 "HA2) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', 'Ana', '11111111111', '00:10', '08:00', "
                                 "'12:00', '13:00', '17:00'), "
                                 "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '20000000001', '00:10', '08:00', "
                                 "'12:00', '13:00', '17:00')")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    TForm102 w;
    w.show();
    f.script.chooseFile(path);
    QTest::mouseClick(w.Procura, Qt::LeftButton);
    QCOMPARE(w.Arquivo->text(), path);
    f.script.clear();
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QStringList expectedTold{QStringLiteral("Deseja realmente importar este arquivo ?")};
    if (!told.isEmpty())
        expectedTold << told;
    QCOMPARE(f.script.texts(), expectedTold);
    QCOMPARE(shownLog(w), log);
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("select concat(Numero, date_format(DataDe, ' %d '), concat_ws('|', ifnull(HoraDe, '-'), "
                                  "ifnull(HoraIntervaloDe, '-'), ifnull(HoraIntervaloAte, '-'), ifnull(HoraAte, '-'))) "
                                  "from escala where Empresa = 'Filial 01 Serviços Ltda' order by Numero, DataDe")));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, rows);
}

namespace {

// Every schedule row of an employee, "dd HH:MM|HH:MM|HH:MM|HH:MM" by date, "," between them.
QString rowsOf(const DataFixture &f, const QString &numero)
{
    QSqlQuery q(f.db.db());
    q.prepare(QStringLiteral("select concat(date_format(DataDe, '%d '), concat_ws('|', ifnull(HoraDe, '-'), "
                             "ifnull(HoraIntervaloDe, '-'), ifnull(HoraIntervaloAte, '-'), ifnull(HoraAte, '-'))) "
                             "from escala where Numero = ? order by DataDe"));
    q.addBindValue(numero);
    QStringList rows;
    if (q.exec())
        while (q.next())
            rows << q.value(0).toString();
    return rows.join(QLatin1String(", "));
}

// An employee with the same timetable every weekday.
bool addEmployee(const DataFixture &f, int n, const QString &pis, const QStringList &timetable, const QVariant &tolerance)
{
    QString columns, values;
    for (int d = 1; d <= 7; ++d) {
        columns += QStringLiteral(", HD%1, ID%1, IA%1, HA%1").arg(d);
        for (const QString &t : timetable)
            values += QStringLiteral(", '%1'").arg(t);
    }
    QSqlQuery q(f.db.db());
    q.prepare(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, Tolerancia, admissao%1) "
                             "values (?, 'Filial 01 Serviços Ltda', ?, ?, ?, '2020-01-01'%2)")
                  .arg(columns, values));
    q.addBindValue(QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')));
    q.addBindValue(QStringLiteral("Empregado %1").arg(n));
    q.addBindValue(pis);
    q.addBindValue(tolerance.isNull() ? QVariant(QMetaType::fromType<QString>()) : tolerance);
    return q.exec();
}

// Employees working 08:00, 12:00, 13:00 and 17:00 Monday to Friday with the hour bank on, admitted
// in 2020; each row gives their number, company, name, PIS and tolerance as SQL values.
bool addBankedEmployees(const DataFixture &f, const QStringList &rows)
{
    QString columns, values;
    for (int n = 2; n <= 6; ++n) {
        columns += QStringLiteral(", HD%1, ID%1, IA%1, HA%1, Calc%1").arg(n);
        values += QStringLiteral(", '08:00', '12:00', '13:00', '17:00', 'S'");
    }
    QStringList tuples;
    for (const QString &r : rows)
        tuples << QStringLiteral("(%1, '2020-01-01'%2)").arg(r, values);
    return f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, Tolerancia, admissao%1) values %2")
                     .arg(columns, tuples.join(QLatin1String(", "))));
}

// Employee 1, PIS 22222222222: 08:00, 12:00, 13:00 and 17:00 every weekday, ten minutes' tolerance.
bool addDayShiftEmployee(const DataFixture &f)
{
    return addEmployee(f, 1, QStringLiteral("22222222222"),
                       {QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("17:00")},
                       QStringLiteral("00:10"));
}

} // namespace

// One punch fills at most one time: where windows overlap it goes to the nearest expected time,
// a time keeps the punch nearest to it, and a night shift's punches after midnight belong to the
// day the shift began. Monday 15/01/2024 unless a case says otherwise.
void TstPunchImport::punchesFillTheirTimes()
{
    DataFixture f;
    REQUIRE_DB(f);
    const QStringList day{QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("17:00")};
    const QStringList night{QStringLiteral("22:00"), QStringLiteral("02:00"), QStringLiteral("03:00"), QStringLiteral("06:00")};
    const QStringList early{QStringLiteral("00:30"), QStringLiteral("04:00"), QStringLiteral("05:00"), QStringLiteral("08:30")};
    struct Case {
        const char *name;
        QStringList timetable;
        const char *tolerance; // nullptr: empty (an hour)
        QStringList punches;   // "ddmmyyyy HHMM" in file order
        const char *rows;
    };
    const QList<Case> cases = {
        {"lunch break, empty tolerance", day, nullptr,
         {"15012024 0802", "15012024 1205", "15012024 1250", "15012024 1701"}, "15 08:02|12:05|12:50|17:01"},
        {"lunch break, 00:30", day, "00:30",
         {"15012024 0800", "15012024 1205", "15012024 1230", "15012024 1700"}, "15 08:00|12:05|12:30|17:00"},
        {"punches in another order", day, nullptr,
         {"15012024 1701", "15012024 1250", "15012024 1205", "15012024 0802"}, "15 08:02|12:05|12:50|17:01"},
        {"early and late within 00:15", day, "00:15",
         {"15012024 0746", "15012024 1214", "15012024 1247", "15012024 1715"}, "15 07:46|12:14|12:47|17:15"},
        {"outside every window", day, "00:10", {"15012024 0745", "15012024 1430"}, "15 -|-|-|-"},
        {"break punches missing", day, nullptr, {"15012024 0758", "15012024 1703"}, "15 07:58|-|-|17:03"},
        {"one break punch, nearer its end", day, nullptr,
         {"15012024 0800", "15012024 1240", "15012024 1700"}, "15 08:00|-|12:40|17:00"},
        {"two punches near the entry: the nearer", day, nullptr,
         {"15012024 0740", "15012024 0758", "15012024 1200", "15012024 1300", "15012024 1700"},
         "15 07:58|12:00|13:00|17:00"},
        {"two punches near the break start, one window", day, "00:05",
         {"15012024 1203", "15012024 1200"}, "15 -|12:00|-|-"},
        {"a short break in overlapping windows", day, nullptr,
         {"15012024 0800", "15012024 1200", "15012024 1220", "15012024 1700"}, "15 08:00|12:00|12:20|17:00"},
        {"night shift", night, nullptr,
         {"15012024 2155", "16012024 0202", "16012024 0301", "16012024 0558", "16012024 2205"},
         "15 21:55|02:02|03:01|05:58, 16 22:05|-|-|-"},
        {"night shift without its break", night, "00:30", {"15012024 2203", "16012024 0610"}, "15 22:03|-|-|06:10"},
        {"entry due after midnight, punched before", early, nullptr,
         {"14012024 2350", "15012024 0400", "15012024 0500", "15012024 0831"}, "15 23:50|04:00|05:00|08:31"},
        // Last: the cases before it are read as a file in time order is, the days taken one after
        // another; going back a day, the batch's days are searched from then on.
        {"days in another order", day, nullptr,
         {"16012024 0758", "15012024 0805", "16012024 0740", "16012024 1700", "15012024 1701"},
         "15 08:05|-|-|17:01, 16 07:58|-|-|17:00"},
    };
    QByteArray file;
    for (int i = 0; i < cases.size(); ++i) {
        const QString pis = QString::number(80000000000LL + i);
        QVERIFY2(addEmployee(f, i + 1, pis, cases[i].timetable,
                             cases[i].tolerance ? QVariant(QString::fromLatin1(cases[i].tolerance)) : QVariant()),
                 cases[i].name);
        for (const QString &p : cases[i].punches)
            file += punch(p.left(8).toLatin1().constData(), p.mid(9).toLatin1().constData(),
                          (pis + QLatin1Char('\n')).toLatin1().constData());
    }
    const Import imp = importText(file);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    for (int i = 0; i < cases.size(); ++i)
        QVERIFY2(rowsOf(f, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'))) == QLatin1String(cases[i].rows),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(cases[i].name),
                                                         rowsOf(f, QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'))))));
    // Each punch is logged on the date and time the file gives, whatever day it belongs to.
    QVERIFY(imp.log.contains(QStringLiteral("Filial 01 Serviços Ltda 00000011 Empregado 11 80000000010 16/01/2024 05:58")));
}

// A file that opens with a clock file's header: its company, adjustment, employee and trailer
// records are counted apart, whatever digits they hold where a punch holds its PIS; the PIS is
// logged as the file holds it; a punch on a day marked absent is not written and the log says so.
void TstPunchImport::clockFileReadsOnlyItsPunches_data()
{
    readAheadOrNot();
}

void TstPunchImport::clockFileReadsOnlyItsPunches()
{
    QFETCH(int, linesPerProgress);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral(
        "insert into registro (numero, Empresa, funcionario, pis, HD2, ID2, IA2, HA2, HD3, ID3, IA3, HA3, Tolerancia) "
        "values ('00000001', 'Filial 01 Serviços Ltda', 'Ana', '123.45678.90-1', '08:00', '12:00', '13:00', '17:00', '08:00', '12:00', "
        "'13:00', '17:00', '00:10'), "
        // The adjustment record's new date and time, 01/01/2024 08:05, read as a PIS.
        "('00000002', 'Filial 01 Serviços Ltda', 'Gil', '101.20240.80-5', null, null, null, null, null, null, null, null, null)")));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Observacao, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2024-01-16', 'Falta', 'S')")));
    const QByteArray file = QByteArray("\xef\xbb\xbf" "0000000001" "1" "12345678000199" "000000000000")
        + QByteArray("Padaria São João Ltda").leftJustified(150, ' ') + "0000400433001234501012024310120243101202418 00\r\n"
        + "000000001" "2" "150120240800" "1" "12345678000199" "000000000000" "Padaria São João Ltda\r\n"
        + "000000002" "4" "311220232359" "010120240805\r\n"
        + "000000003" "5" "150120240800" "I" "012345678901" "José da Conceição\r\n"
        + "000000004" "3" "15012024" "0805" "012345678901\r\n"
        + "000000005" "3" "15012024" "0700" "099999999999\r\n"
        + "000000006" "3" "16012024" "0802" "012345678901\r\n"
        + "000000007" "3" "16012024" "1201" "012345678901\r\n"
        + "999999999" "000000001" "000000004" "000000001" "000000001" "9\r\n";
    const Import imp = importText(file, 0, linesPerProgress);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QVERIFY2(imp.result.message.isEmpty(), qPrintable(imp.result.message));
    QCOMPARE(rowsOf(f, QStringLiteral("00000001")), QStringLiteral("15 08:05|-|-|-, 16 -|-|-|-"));
    QCOMPARE(rowsOf(f, QStringLiteral("00000002")), QString());
    QCOMPARE(f.db.scalar(QStringLiteral("select concat(Falta, Observacao) from escala where DataDe = '2024-01-16'"))
                 .toString(),
             QStringLiteral("SFalta"));
    const PunchImport::Counts &c = imp.result.counts;
    QCOMPARE(QList<qint64>({c.read, c.written, c.unidentified, c.skipped, c.onAbsentDays, c.otherRecords}),
             QList<qint64>({9, 1, 1, 0, 2, 5}));
    QCOMPARE(imp.log, QStringList({
        QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 012345678901 15/01/2024 08:05"),
        QStringLiteral("099999999999 NÃO IDENTIFICADO 15/01/2024 07:00"),
        QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 012345678901 16/01/2024 08:02 NÃO GRAVADA: dia marcado como falta"),
        QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 012345678901 16/01/2024 12:01 NÃO GRAVADA: dia marcado como falta"),
        QStringLiteral("Linhas lidas: 9; marcações gravadas: 1; não identificadas: 1; linhas ignoradas: 0; "
                       "não gravadas em dias marcados como falta: 2; registros do arquivo que não são marcações: 5"),
    }));
}

// A byte-order mark does not cost the first punch; the log shows the file's text as it reads,
// UTF-8 or Latin-1, with control characters shown by their pictures; a file in which no line is
// a punch (the 2021 layout) says so.
void TstPunchImport::logShowsTheFileReadable()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, Tolerancia) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', 'Ana', '12345678901', '00:10')")));
    Import imp = importText(QByteArray("\xef\xbb\xbf") + punch("15012024", "0705", "12345678901\n")
                            + punch("15012024", "0700", "9é\x01\n") + punch("15012024", "0700", "98\xe7\t7\n"));
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QCOMPARE(rowsOf(f, QStringLiteral("00000001")), QStringLiteral("15 07:05|-|-|-"));
    QCOMPARE(imp.log.mid(0, 3),
             QStringList({QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 12345678901 15/01/2024 07:05"),
                          QStringLiteral("Linha 2 recusada: PIS com caracteres que não são dígitos (9é␁)"),
                          QStringLiteral("Linha 3 recusada: PIS com caracteres que não são dígitos (98ç␉7)")}));
    imp = importText(QByteArray("0000000001" "1" "12345678000199" "ACME\r\n")
                     + "000000002" "3" "2024-01-15T08:05:00-0300" "012345678901" "ABCD\r\n"
                     + "000000003" "7" "2024-01-15T08:05:00-0300" "012345678901" "1" "ABCD\r\n");
    QVERIFY(!imp.result.stopped);
    QVERIFY2(imp.result.message.contains(QStringLiteral("não está no leiaute")), qPrintable(imp.result.message));
    QCOMPARE(imp.log.mid(imp.log.size() - 2, 1), QStringList(imp.result.message));
}

namespace {

// A device that fails after a few lines, as a file that vanishes mid-read.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        if (m_pos >= m_data.size()) {
            setErrorString(QStringLiteral("arquivo removido"));
            return -1;
        }
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

} // namespace

// The stored difference of an imported day is computed from the row as written: a typed day's
// other times kept, an absent day's times cleared, a new day from its punches.
void TstPunchImport::storedDifferencesFollowTheDaysAsWritten()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000005', 'Filial 01 Serviços Ltda', 'Eva', '55555555555', '00:05'")}));
    QVERIFY(f.sql(QStringLiteral(
        "insert into escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, HoraIntervaloAte, HoraAte, ExtraDe, "
        "ExtraAte, Falta) values "
        "('00000005', 'Filial 01 Serviços Ltda', '2024-01-15', '07:00', '12:00', '13:00', null, '18:00', '19:30', 'N'), "
        "('00000005', 'Filial 01 Serviços Ltda', '2024-01-16', null, null, null, null, null, null, 'S')")));
    const QByteArray file = punch("15012024", "1740", "55555555555\n") // outside every window
        + punch("15012024", "1704", "55555555555\n")                    // exit of a typed day
        + punch("16012024", "0800", "55555555555\n") + punch("16012024", "1200", "55555555555\n") // absent
        + punch("16012024", "1300", "55555555555\n") + punch("16012024", "1700", "55555555555\n")
        + punch("17012024", "0800", "55555555555\n") + punch("17012024", "1200", "55555555555\n")
        + punch("17012024", "1300", "55555555555\n") + punch("17012024", "1203", "55555555555\n"); // 12:00 stays
    for (int run = 0; run < 2; ++run) {
        const Import imp = importText(file);
        QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
        QCOMPARE(times(f, "00000005", "2024-01-15"), QStringLiteral("07:00|12:00|13:00|17:04"));
        QCOMPARE(times(f, "00000005", "2024-01-16"), QStringLiteral("-|-|-|-"));
        QCOMPARE(times(f, "00000005", "2024-01-17"), QStringLiteral("08:00|12:00|13:00|-"));
        QCOMPARE(imp.result.counts.onAbsentDays, 4);
        // Imported again, the days already hold their times: nothing is written, nor counted so.
        QCOMPARE(imp.result.counts.written, run == 0 ? 4 : 0);
        QCOMPARE(imp.result.counts.unchanged, run == 0 ? 0 : 4);
        QCOMPARE(imp.result.counts.outside, 1);
        QCOMPARE(imp.result.counts.surplus, 1);
        // What the import stored is what the shared calculation gives for the rows now stored.
        QList<Attendance::ScheduleRow> rows;
        QVERIFY(Attendance::readSchedule(QStringLiteral("tavolim"), QStringLiteral("00000005"), QStringLiteral("Filial 01 Serviços Ltda"),
                                         QDate(2024, 1, 1), QDate(2024, 1, 31), &rows)
                    .ok());
        QCOMPARE(rows.size(), 3);
        QList<Attendance::ScheduleDay> days;
        for (const Attendance::ScheduleRow &r : rows)
            days << r.day;
        const QList<Attendance::DayFigures> figures = Attendance::DayStore().computeFull(days, false);
        QStringList expected, stored;
        for (int i = 0; i < days.size(); ++i)
            if (figures[i].stored)
                expected << days[i].data.toString(Qt::ISODate) + QLatin1Char(' ') + figures[i].stored->tipo
                        + QLatin1Char(' ') + figures[i].stored->horas;
        QSqlQuery q(f.db.db());
        QVERIFY(q.exec(QStringLiteral("select Data, Tipo, Horas from entradacredito order by Data")));
        while (q.next())
            stored << q.value(0).toDate().toString(Qt::ISODate) + QLatin1Char(' ') + q.value(1).toString()
                    + QLatin1Char(' ') + q.value(2).toString();
        QCOMPARE(stored, expected);
        QCOMPARE(stored.size(), 3); // the early start's credit, the absence and the day without its exit
        QVERIFY(stored.first().startsWith(QStringLiteral("2024-01-15 C ")));
    }
}

// Employees of one week read together keep the settings of their own tolerance: the stored
// difference of each one's day is what the shared calculation gives for that employee.
void TstPunchImport::employeesOfOneWeekKeepTheirOwnSettings()
{
    DataFixture f;
    REQUIRE_DB(f);
    const QStringList employees{QStringLiteral("'00000011', 'Filial 01 Serviços Ltda', 'Ana', '11111111119', '00:05'"),
                                QStringLiteral("'00000012', 'Filial 01 Serviços Ltda', 'Caio', '11111111127', '00:30'"),
                                QStringLiteral("'00000013', 'Padaria Pão Dourado Ltda', 'Davi', '11111111135', '00:05'")};
    QVERIFY(addBankedEmployees(f, employees));
    QByteArray file;
    for (const char *pis : {"11111111119\n", "11111111127\n", "11111111135\n"})
        for (const char *time : {"0800", "1200", "1300", "1720"})
            file += punch("15012024", time, pis);
    const Import imp = importText(file);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QCOMPARE(imp.result.counts.written, 10); // 17:20 is outside the exit's window of five minutes
    QStringList stored;
    for (const auto &[numero, empresa] : {std::pair{"00000011", "Filial 01 Serviços Ltda"},
                                          std::pair{"00000012", "Filial 01 Serviços Ltda"},
                                          std::pair{"00000013", "Padaria Pão Dourado Ltda"}}) {
        QList<Attendance::ScheduleRow> rows;
        QVERIFY(Attendance::readSchedule(QStringLiteral("tavolim"), QString::fromLatin1(numero), QString::fromUtf8(empresa),
                                         QDate(2024, 1, 15), QDate(2024, 1, 15), &rows)
                    .ok());
        QCOMPARE(rows.size(), 1);
        const QList<Attendance::DayFigures> figures = Attendance::DayStore().computeFull({rows.first().day}, false);
        const QString expected = figures.first().stored
            ? figures.first().stored->tipo + QLatin1Char(' ') + figures.first().stored->horas
            : QStringLiteral("none");
        QSqlQuery q(f.db.db());
        q.prepare(QStringLiteral("select concat(Tipo, ' ', Horas) from entradacredito where Matricula = ? and Empresa = ?"));
        q.addBindValue(QString::fromLatin1(numero));
        q.addBindValue(QString::fromUtf8(empresa));
        QVERIFY(q.exec());
        stored << (q.next() ? q.value(0).toString() : QStringLiteral("none"));
        QCOMPARE(stored.last(), expected);
    }
    // The tolerance tells the days apart: the exit at 17:20 counts within thirty minutes only.
    QCOMPARE(stored.at(0), stored.at(2));
    QVERIFY(stored.at(0) != stored.at(1));
}

void TstPunchImport::readErrorKeepsWhatWasWritten()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis) values "
                                 "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222')")));
    FailingDevice in(punch("15012024", "0700", "22222222222\n") + punch("16012024", "0700", "22222222222\n"));
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    const PunchImport::Result r = PunchImport::run(in, log);
    QVERIFY(r.stopped);
    QVERIFY2(r.message.endsWith(QStringLiteral("Ficaram gravadas as marcações das linhas 1 a 2 (2); nada foi gravado "
                                                "da linha 3 em diante.")),
             qPrintable(r.message));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 2);
}

// Figures computed without the day's manual entries would store wrong differences: a failed
// reading of them stops the import and its batch leaves nothing behind.
void TstPunchImport::failedReadingOfEntriesWritesNothing()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, HD2, ID2, IA2, HA2, Calc2) "
                                 "values ('00000003', 'Filial 01 Serviços Ltda', 'Caio', '33333333333', '08:00', '12:00', '13:00', "
                                 "'17:00', 'S')")));
    QVERIFY(f.sql(QStringLiteral("rename table entradahora to entradahora_fora")));
    const Import imp = importText(punch("15012024", "0800", "33333333333\n") + punch("15012024", "1800", "33333333333\n"));
    QVERIFY(imp.result.stopped);
    QVERIFY2(imp.result.message.endsWith(QStringLiteral("A tabela \"entradahora\" não existe na base de dados. Nenhuma marcação foi gravada.")),
             qPrintable(imp.result.message));
    QCOMPARE(imp.result.counts.written, 0);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 0);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 0);
    QVERIFY(imp.log.last().startsWith(QStringLiteral("Linhas lidas: 2;")));
}

// More days than one group holds: each group is computed beside the next one's writes, and every
// stored difference is still the one the shared calculation gives for the rows as stored.
void TstPunchImport::groupsComputedSideBySideMatchTheCalculation()
{
    DataFixture f;
    REQUIRE_DB(f);
    constexpr int Employees = 30, Days = 730;
    QStringList rows;
    for (int e = 1; e <= Employees; ++e)
        rows << QStringLiteral("'%1', 'Filial 01 Serviços Ltda', 'Empregado %1', '%2', '00:05'")
                    .arg(e, 8, 10, QLatin1Char('0'))
                    .arg(70000000000LL + e);
    QVERIFY(addBankedEmployees(f, rows));
    // A typed day of each employee that the import completes, so stored rows meet punched ones.
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, HoraIntervaloDe, Falta) "
                                 "select numero, Empresa, '2023-03-01', '07:30', '12:00', 'N' from registro")));
    QByteArray file;
    const char *exits[] = {"1700", "1740", "1620"}; // on time, a credit, a debit
    for (int d = 0; d < Days; ++d) {
        const QDate day = QDate(2023, 1, 2).addDays(d);
        const QByteArray date = day.toString(QStringLiteral("ddMMyyyy")).toLatin1();
        for (int e = 1; e <= Employees; ++e) {
            const QByteArray pis = QByteArray::number(70000000000LL + e) + '\n';
            file += punch(date.constData(), "0800", pis.constData());
            file += punch(date.constData(), exits[(d + e) % 3], pis.constData());
        }
    }
    const Import imp = importText(file);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    // Weekdays take the entry and the exit on time; the weekend's default times take neither.
    qint64 taken = 0;
    for (int d = 0; d < Days; ++d)
        if (QDate(2023, 1, 2).addDays(d).dayOfWeek() <= 5)
            for (int e = 1; e <= Employees; ++e)
                taken += (d + e) % 3 == 0 ? 2 : 1;
    QCOMPARE(imp.result.counts.written, taken);
    QCOMPARE(imp.result.counts.outside, qint64(2) * Employees * Days - taken);
    QCOMPARE(times(f, "00000001", "2023-03-01"), QStringLiteral("08:00|12:00|-|-"));
    QList<Attendance::ScheduleRow> stored;
    QVERIFY(Attendance::readSchedule(QStringLiteral("tavolim"), QString(), QStringLiteral("Filial 01 Serviços Ltda"), QDate(),
                                     QDate(2030, 1, 1), &stored)
                .ok());
    QCOMPARE(stored.size(), Employees * Days);
    QList<Attendance::ScheduleDay> days;
    for (const Attendance::ScheduleRow &r : stored)
        days << r.day;
    const QList<Attendance::DayFigures> figures = Attendance::DayStore().computeFull(days, false);
    QStringList expected, written;
    for (int i = 0; i < days.size(); ++i)
        if (figures[i].stored)
            expected << days[i].numero + QLatin1Char(' ') + days[i].data.toString(Qt::ISODate) + QLatin1Char(' ')
                    + figures[i].stored->tipo + QLatin1Char(' ') + figures[i].stored->horas;
    QSqlQuery q(f.db.db());
    QVERIFY(q.exec(QStringLiteral("select Matricula, Data, Tipo, Horas from entradacredito order by Matricula, Data")));
    while (q.next())
        written << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toDate().toString(Qt::ISODate)
                + QLatin1Char(' ') + q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(written, expected);
    QVERIFY(written.size() > Employees * Days / 2);
}

// Quotes, backslashes, control characters and accents in the employee's number and company reach
// the schedule row as they are.
void TstPunchImport::numbersAndCompaniesWithQuotesReachTheirRows()
{
    DataFixture f;
    REQUIRE_DB(f);
    const QString numero = QStringLiteral("0'1\"\\é"), empresa = QStringLiteral("Sá \"Irmãos\" \\ Cia\tLtda");
    QSqlQuery q(f.db.db());
    QVERIFY(q.prepare(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis) values (?, ?, 'Ana', '44444444444')")));
    q.addBindValue(numero);
    q.addBindValue(empresa);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    const Import imp = importText(punch("15012024", "0700", "44444444444\n") + punch("15012024", "1800", "44444444444\n"));
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QVERIFY(q.prepare(QStringLiteral("select HoraDe, HoraAte from escala where Numero = ? and Empresa = ? and DataDe = '2024-01-15'")));
    q.addBindValue(numero);
    q.addBindValue(empresa);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("07:00"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("18:00"));
}

void TstPunchImport::windowChecksTheNameAndShowsTheLog()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis) values "
                                 "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222')")));
    f.open();
    TForm102 w;
    w.show();
    w.Arquivo->setText(QStringLiteral("/tmp/ponto.csv"));
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QCOMPARE(f.script.last(), QStringLiteral("A extensão do arquivo deve ser TXT"));
    w.Arquivo->setText(QStringLiteral(" ponto.txt"));
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QCOMPARE(f.script.last(), QStringLiteral("Informe o local e arquivo para importar!"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.TXT"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(punch("15012024", "0700", "22222222222\r\n"));
    }
    w.Arquivo->setText(path);
    f.script.no();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(shownLog(w).isEmpty());
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 0);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QCOMPARE(f.script.unanswered, QStringList());
    const QStringList log = shownLog(w);
    QCOMPARE(log.first(), QStringLiteral("Filial 01 Serviços Ltda 00000002 Bia 22222222222 15/01/2024 07:00"));
    QCOMPARE(log.last(), QStringLiteral("Linhas lidas: 1; marcações gravadas: 1; não identificadas: 0; linhas ignoradas: 0"));
    QCOMPARE(f.db.scalar(QStringLiteral("select HoraDe from escala")).toString(), QStringLiteral("07:00"));
    // A file with no punch in it says so.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0000000001" "1" "12345678000199" "ACME\r\n" "000000002" "7" "2024-01-15T08:05:00-0300" "022222222222\r\n");
    }
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY2(f.script.last().contains(QStringLiteral("não está no leiaute")), qPrintable(f.script.last()));
}

// Every employee of a company whose name has letters outside ASCII: the days imported get their
// hour-bank rows, punches on an absent day are refused, and a second import of the same file
// finds every day as it stands and sends none of them again.
void TstPunchImport::windowImportsACompanyWithAccentsTwice()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null")}));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) values "
                                 "('00000002', 'Filial 01 Serviços Ltda', '2024-01-16', 'S')")));
    // Counts every row the import sends to the days' table, new or not.
    QVERIFY(f.sql(QStringLiteral("create table enviados (n int)")));
    QVERIFY(f.sql(QStringLiteral("insert into enviados values (0)")));
    QVERIFY(f.sql(QStringLiteral("create trigger conta_envio before insert on escala for each row "
                                 "update enviados set n = n + 1")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(punch("15012024", "0700", "55555555555\n") + punch("15012024", "1200", "55555555555\n")
                   + punch("15012024", "1300", "55555555555\n") + punch("15012024", "1700", "55555555555\n")
                   + punch("15012024", "0800", "66666666666\n") + punch("15012024", "1200", "66666666666\n")
                   + punch("15012024", "1300", "66666666666\n") + punch("15012024", "1600", "66666666666\n")
                   + punch("16012024", "0800", "66666666666\n") + punch("16012024", "1200", "66666666666\n"));
    }
    f.open();
    TForm102 w;
    w.show();
    w.Arquivo->setText(path);
    PunchImport::Counts expected;
    expected.read = 10;
    expected.onAbsentDays = 2;
    for (int run = 0; run < 2; ++run) {
        // The second import finds every time in place: it writes, and counts as written, none.
        expected.written = run == 0 ? 8 : 0;
        expected.unchanged = run == 0 ? 0 : 8;
        f.script.yes();
        QTest::mouseClick(w.Importar, Qt::LeftButton);
        QCOMPARE(f.script.unanswered, QStringList());
        const QStringList log = shownLog(w);
        QCOMPARE(log.last(), PunchImport::countsLine(expected));
        QCOMPARE(log.filter(QStringLiteral("dia marcado como falta")).size(), 2);
        QCOMPARE(times(f, "00000001", "2024-01-15"), QStringLiteral("07:00|12:00|13:00|17:00"));
        QCOMPARE(times(f, "00000002", "2024-01-15"), QStringLiteral("08:00|12:00|13:00|16:00"));
        QCOMPARE(times(f, "00000002", "2024-01-16"), QStringLiteral("-|-|-|-"));
        // Ana's early start is a credit, Bia's early exit a debit.
        QCOMPARE(f.db.scalar(QStringLiteral("select group_concat(concat(Matricula, Tipo) order by Matricula) "
                                            "from entradacredito where Data = '2024-01-15'"))
                     .toString(),
                 QStringLiteral("00000001C,00000002D"));
        // The two days are sent once, by the first import.
        QCOMPARE(f.db.scalar(QStringLiteral("select n from enviados")).toInt(), 2);
    }
}

// A long file shows how far the import got and can be stopped inside a batch while its lines
// are read: the batches written before stay, the batch being read writes nothing, and the log
// tells each of its lines, the day read in part apart.
void TstPunchImport::windowShowsProgressAndCancels()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addDayShiftEmployee(f));
    QVERIFY(f.sql(QStringLiteral("update registro set Calc1 = 'S', Calc2 = 'S', Calc3 = 'S', Calc4 = 'S', Calc5 = 'S', "
                                 "Calc6 = 'S', Calc7 = 'S'")));
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int d = 0; d < 1000; ++d) {
            const QByteArray date = QDate(2022, 1, 1).addDays(d).toString(QStringLiteral("ddMMyyyy")).toLatin1();
            file.write(punch(date.constData(), "0800", "22222222222\r\n"));
            file.write(punch(date.constData(), "1710", "22222222222\r\n"));
        }
    }
    TForm102 w;
    w.options.linesPerBatch = 500;
    w.options.linesPerProgress = 100;
    // Line 700 is read inside the second batch's transaction, which its first report began.
    ClickWhileHeld click(w, [](qint64 lines, int) { return lines == 700; });
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(click.clicked);
    QCOMPARE(click.progressShown, QStringLiteral("700 linhas lidas"));
    QVERIFY(click.othersWaited);
    QCOMPARE(f.script.last(), QStringLiteral("Importação cancelada na linha 700; as linhas seguintes não foram lidas. "
                                             "Marcações gravadas: 500. Marcações lidas e não gravadas por causa do "
                                             "cancelamento: 200; importe o arquivo de novo para gravá-las."));
    QVERIFY(!w.Cancela->isVisible());
    QVERIFY(w.Importar->isEnabled());
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 250);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 250);
    QCOMPARE(f.db.scalar(QStringLiteral("select max(DataDe) from escala")).toDate(), QDate(2022, 9, 7));
    const QStringList log = shownLog(w);
    QCOMPARE(log.size(), 702);
    QCOMPARE(log.at(500), QStringLiteral("Filial 01 Serviços Ltda 00000001 Empregado 1 22222222222 08/09/2022 08:00 "
                                         "NÃO GRAVADA: importação cancelada antes de gravar o dia"));
    // The day of the last line read was read whole: the file's end in view says no later line adds to it.
    QCOMPARE(log.at(699), QStringLiteral("Filial 01 Serviços Ltda 00000001 Empregado 1 22222222222 16/12/2022 17:10 "
                                         "NÃO GRAVADA: importação cancelada antes de gravar o dia"));
}

// "Cancela" clicked while a batch is written (the whole month's file is one batch) takes the
// batch back whole, the days of the groups already sent and their stored differences too: every
// line is logged as not written, and importing the file again writes it whole.
void TstPunchImport::cancelDuringABatchsWritesTakesTheBatchBack_data()
{
    QTest::addColumn<int>("employeesPerGroup");
    QTest::addColumn<int>("weekdays");
    // Reports with every line read come before each group's writes: the second one's (after the
    // report once the employees are read, and those while the lines are), once the first
    // group's days were sent.
    QTest::newRow("between two groups") << 1 << 300;
    // One group of the three employees: the cancel is heard while it is made ready, between two
    // employees, once some two thousand days were.
    QTest::newRow("inside a group") << 1000 << 1100;
}

void TstPunchImport::cancelDuringABatchsWritesTakesTheBatchBack()
{
    QFETCH(int, employeesPerGroup);
    QFETCH(int, weekdays);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null"),
                                   QStringLiteral("'00000003', 'Filial 01 Serviços Ltda', 'Caio', '77777777777', null")}));
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        int days = 0;
        for (QDate d(2022, 1, 3); days < weekdays; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            ++days;
            const QByteArray date = d.toString(QStringLiteral("ddMMyyyy")).toLatin1();
            for (const char *pis : {"55555555555\r\n", "66666666666\r\n", "77777777777\r\n"})
                file.write(punch(date.constData(), "0800", pis));
        }
    }
    const int lines = 3 * weekdays;
    TForm102 w;
    w.options.employeesPerGroup = employeesPerGroup;
    w.options.linesPerProgress = 7; // no report while reading falls on the last line
    ClickWhileHeld click(w, [lines](qint64 read, int report) { return read == lines && report == lines / 7 + 3; });
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(click.clicked);
    // Every line was read: the message does not say that lines after it were not.
    QCOMPARE(f.script.shown.size(), 2); // the question, then the outcome
    QCOMPARE(f.script.last(), QStringLiteral("Importação cancelada depois de lida a última linha (%1). "
                                             "Marcações gravadas: %2. Marcações lidas e não gravadas por causa do "
                                             "cancelamento: %3; importe o arquivo de novo para gravá-las.")
                                  .arg(lines)
                                  .arg(0)
                                  .arg(lines));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 0);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 0);
    QStringList log = shownLog(w);
    QCOMPARE(log.size(), lines + 2);
    QCOMPARE(log.filter(QStringLiteral("NÃO GRAVADA: importação cancelada antes de gravar o dia")).size(), lines);
    QCOMPARE(log.at(2), QStringLiteral("Filial 01 Serviços Ltda 00000003 Caio 77777777777 03/01/2022 08:00 "
                                       "NÃO GRAVADA: importação cancelada antes de gravar o dia"));
    // Imported again, the file is written whole.
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QCOMPARE(f.script.unanswered, QStringList());
    PunchImport::Counts expected;
    expected.read = lines;
    expected.written = lines;
    log = shownLog(w);
    QCOMPARE(log.last(), PunchImport::countsLine(expected));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), lines);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), lines);
}

void TstPunchImport::cancelStopsAStatementTheServerHoldsUp_data()
{
    QTest::addColumn<QString>("held"); // the table whose reading or writing the server holds up
    QTest::newRow("the days' write") << QStringLiteral("escala");
    QTest::newRow("the employees' settings, read beside") << QStringLiteral("funcao");
    QTest::newRow("the days' figures, read beside") << QStringLiteral("entradahora");
}

// "Cancela" clicked while the server holds one of the import's statements up (the days' write,
// or a read on a connection beside the import's), each far longer than the program waits for the
// server's answer: the statement is stopped, the clerk told of the cancel, not of a lost server,
// the batch taken back whole, and the import's end waits for no statement left on the server.
void TstPunchImport::cancelStopsAStatementTheServerHoldsUp()
{
    QFETCH(QString, held);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null")}));
    f.open();
    if (held == QLatin1String("escala")) {
        QVERIFY(f.sql(QStringLiteral("create trigger escala_lenta before insert on escala for each row "
                                     "set @espera = sleep(40)")));
    } else {
        // Read through a view that waits first.
        QVERIFY(f.sql(QStringLiteral("rename table %1 to %1_dados").arg(held)));
        QVERIFY(f.sql(QStringLiteral("create view %1 as select t.* from %1_dados t join (select sleep(40) as espera) z")
                          .arg(held)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const char *date : {"03012022", "04012022"})
            for (const char *pis : {"55555555555\r\n", "66666666666\r\n"})
                file.write(punch(date, "0800", pis));
    }
    TForm102 w;
    // Clicked once the server runs the days' write. The server is shared with the other test
    // programs: only this database's sessions are looked at.
    bool clicked = false;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, &w, [&] {
        if (clicked || f.db.scalar(QStringLiteral("select count(*) from information_schema.processlist "
                                                  "where state = 'User sleep' and db = database()")).toInt() == 0)
            return;
        clicked = true;
        QTest::mouseClick(w.Cancela, Qt::LeftButton);
    });
    look.start();
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(clicked);
    QCOMPARE(f.script.shown.size(), 2);
    const QString afterTheFile = QStringLiteral("Importação cancelada depois de lida a última linha (4). Marcações "
                                                "gravadas: 0. Marcações lidas e não gravadas por causa do cancelamento: "
                                                "4; importe o arquivo de novo para gravá-las.");
    if (held == QLatin1String("escala")) {
        QCOMPARE(f.script.last(), afterTheFile);
    } else {
        // A read beside the import starts with it: on a busy machine the click may come before
        // the import has read the file's first line, and the clerk is told so.
        const QString beforeTheFile = QStringLiteral("Importação cancelada antes de lida a primeira linha: nada foi "
                                                     "gravado.");
        QVERIFY2(f.script.last() == afterTheFile || f.script.last() == beforeTheFile, qPrintable(f.script.last()));
    }
    QVERIFY(QTest::qWaitFor([&] { return f.db.scalar(QStringLiteral("select count(*) from escala")).toInt() == 0; }));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 0);
    // The statement held up was stopped, not left to run on in the server to its end (40 s): on
    // a busy server the stop may take a moment after the clerk was answered.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return f.db.scalar(QStringLiteral("select count(*) from information_schema.processlist "
                                              "where state = 'User sleep' and db = database()"))
                       .toInt()
                == 0;
        },
        30000));
}

void TstPunchImport::cancelIsAnsweredWhileTheServerHoldsTheWrite_data()
{
    QTest::addColumn<bool>("lost"); // the import's connection is lost once the stop was asked
    QTest::newRow("stop heard while the write is held") << false;
    QTest::newRow("connection lost after the stop") << true;
}

// A stop asked while the server holds the days' write up, in a way no stop from the program
// reaches (here a lock the test holds; on a busy server, a write that runs on after its stop):
// the clerk is answered with the cancel while the write is still held, not once the server lets
// it go. Or the connection is lost once the stop was asked, the batch not committed: that is the
// cancel too, not a lost server. Either way nothing of the batch stays.
void TstPunchImport::cancelIsAnsweredWhileTheServerHoldsTheWrite()
{
    QFETCH(bool, lost);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null")}));
    f.open();
    QVERIFY(f.sql(QStringLiteral("create trigger escala_presa before insert on escala for each row "
                                 "set @preso = get_lock(concat('ponto_preso_', database()), 600)")));
    QCOMPARE(f.db.scalar(QStringLiteral("select get_lock(concat('ponto_preso_', database()), 0)")).toInt(), 1);
    auto release = qScopeGuard([&] { (void)f.db.scalar(QStringLiteral("select release_lock(concat('ponto_preso_', database()))")); });
    QByteArray text;
    for (const char *date : {"03012022", "04012022"})
        for (const char *pis : {"55555555555\r\n", "66666666666\r\n"})
            text += punch(date, "0800", pis);
    QBuffer in(&text), log;
    QVERIFY(in.open(QIODevice::ReadOnly));
    QVERIFY(log.open(QIODevice::WriteOnly));
    std::atomic<bool> stop{false}, answered{false};
    PunchImport::Result answer, result;
    PunchImport::Options options;
    if (lost)
        options.progress = [&stop](qint64, qint64) { return !stop.load(); };
    else
        options.stopAsked = [&stop] { return stop.load(); };
    options.answered = [&](const PunchImport::Result &r) {
        answer = r;
        answered = true;
    };
    const auto held = [&] {
        return f.db.scalar(QStringLiteral("select count(*) from information_schema.processlist "
                                          "where state = 'User lock' and db = database()"))
            .toInt();
    };
    {
        SideConnection import(QStringLiteral("tavolim"), [&](const QString &own) {
            result = PunchImport::run(in, log, own, options);
        });
        QVERIFY(QTest::qWaitFor([&] { return held() > 0; }, 60000));
        stop = true;
        if (lost)
            QVERIFY(f.sql(QStringLiteral("kill connection %1")
                              .arg(f.db.scalar(QStringLiteral("select id from information_schema.processlist "
                                                              "where state = 'User lock' and db = database()"))
                                       .toLongLong())));
        QVERIFY(QTest::qWaitFor([&] { return answered.load(); }, 60000));
        if (!lost)
            QCOMPARE(held(), 1); // answered while the write is still held
        QCOMPARE(answer.message, QStringLiteral("Importação cancelada depois de lida a última linha (4). Marcações "
                                                "gravadas: 0. Marcações lidas e não gravadas por causa do "
                                                "cancelamento: 4; importe o arquivo de novo para gravá-las."));
        release.dismiss();
        QCOMPARE(f.db.scalar(QStringLiteral("select release_lock(concat('ponto_preso_', database()))")).toInt(), 1);
        QVERIFY(import.wait());
    }
    QVERIFY(result.cancelled);
    QCOMPARE(result.counts.unsent, 4);
    QVERIFY(QTest::qWaitFor([&] { return f.db.scalar(QStringLiteral("select count(*) from escala")).toInt() == 0; }));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 0);
}

// "Cancela" clicked once the last group of employees was sent, while the import ends: the file
// is imported whole, and the clerk is told so.
void TstPunchImport::cancelAfterTheLastWriteIsAnswered()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null"),
                                   QStringLiteral("'00000003', 'Filial 01 Serviços Ltda', 'Caio', '77777777777', null")}));
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int d = 3; d <= 14; ++d) {
            if (QDate(2022, 1, d).dayOfWeek() > 5)
                continue;
            const QByteArray date = QDate(2022, 1, d).toString(QStringLiteral("ddMMyyyy")).toLatin1();
            for (const char *pis : {"55555555555\r\n", "66666666666\r\n", "77777777777\r\n"})
                file.write(punch(date.constData(), "0800", pis));
        }
    }
    TForm102 w;
    w.options.employeesPerGroup = 1;
    w.options.linesPerProgress = 7;
    // One report once the employees are read, four while the 30 lines are, one before each of the
    // three groups, then the last.
    ClickWhileHeld click(w, [](qint64 lines, int report) { return lines == 30 && report == 9; });
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(click.clicked);
    QCOMPARE(f.script.last(), PunchImport::cancelledTooLate());
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 30);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 30);
    PunchImport::Counts expected;
    expected.read = 30;
    expected.written = 30;
    QCOMPARE(shownLog(w).last(), PunchImport::countsLine(expected));
}

// The outcome of a cancel is told as soon as it is known, while the import still writes the log
// of the lines it did not write: the message comes before the log, which follows whole.
void TstPunchImport::windowTellsTheOutcomeBeforeTheLogIsWhole()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null")}));
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int d = 3; d <= 14; ++d) {
            if (QDate(2022, 1, d).dayOfWeek() > 5)
                continue;
            const QByteArray date = QDate(2022, 1, d).toString(QStringLiteral("ddMMyyyy")).toLatin1();
            for (const char *pis : {"55555555555\n", "66666666666\n"})
                file.write(punch(date.constData(), "0800", pis));
        }
    }
    TForm102 w;
    w.options.employeesPerGroup = 1;
    w.options.linesPerProgress = 5;
    // Held at the report before the second employee's writes: the batch is taken back whole.
    ClickWhileHeld click(w, [](qint64 lines, int report) { return lines == 20 && report == 1 + 20 / 5 + 2; });
    // The import, once it answered, waits for the test to have seen the message.
    QSemaphore seen;
    std::atomic<bool> answered{false};
    w.options.answered = [&](const PunchImport::Result &) {
        answered = true;
        (void)seen.tryAcquire(1, 30000);
    };
    int logRowsWhenTold = -1;
    bool toldWhileWriting = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &w, [&] {
        if (toldWhileWriting || f.script.shown.size() < 2)
            return;
        toldWhileWriting = answered.load();
        logRowsWhenTold = w.Log->model()->rowCount();
        seen.release();
    });
    look.start();
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(click.clicked);
    QVERIFY(toldWhileWriting);
    QCOMPARE(logRowsWhenTold, 0);
    QCOMPARE(f.script.shown.size(), 2); // the question, then the outcome, once
    QCOMPARE(f.script.last(), QStringLiteral("Importação cancelada depois de lida a última linha (20). Marcações "
                                             "gravadas: 0. Marcações lidas e não gravadas por causa do cancelamento: "
                                             "20; importe o arquivo de novo para gravá-las."));
    const QStringList log = shownLog(w);
    QCOMPARE(log.size(), 20 + 2);
    QCOMPARE(log.filter(QStringLiteral("NÃO GRAVADA: importação cancelada antes de gravar o dia")).size(), 20);
    QCOMPARE(log.at(log.size() - 2), f.script.last());
    QVERIFY(w.Importar->isEnabled());
}

// The window shows every line of a log far longer than a screen or a few megabytes, to its
// last, for as long as the window is open.
void TstPunchImport::windowShowsEveryLineOfALongLog()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addDayShiftEmployee(f));
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int i = 0; i < 120000; ++i)
            text += punch("15012024", "0800", "99999999999\r\n");
        text += punch("15012024", "0805", "22222222222\r\n");
        file.write(text);
    }
    TForm102 w;
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY(QFileInfo(path).size() > 4 * 1024 * 1024);
    const QStringList log = shownLog(w);
    QCOMPARE(log.size(), 120002);
    QCOMPARE(log.at(119999), QStringLiteral("99999999999 NÃO IDENTIFICADO 15/01/2024 08:00"));
    QCOMPARE(log.at(120000), QStringLiteral("Filial 01 Serviços Ltda 00000001 Empregado 1 22222222222 15/01/2024 08:05"));
    QCOMPARE(log.last(), QStringLiteral("Linhas lidas: 120001; marcações gravadas: 1; não identificadas: 120000; "
                                        "linhas ignoradas: 0"));
}

// Punches go to the employees the main window's list holds, as the clerk filtered it (here the
// active ones of one company): a dismissed employee gets no day from a clock file that still
// carries his PIS, nor does another company's, and the log says why.
void TstPunchImport::windowLeavesOutEmployeesTheListHides()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null"),
                                   QStringLiteral("'00000001', 'Padaria Pão Dourado Ltda', 'Caio', '77777777777', null")}));
    QVERIFY(f.sql(QStringLiteral("update registro set DtDesligamento = '2025-06-30' where funcionario = 'Bia'")));
    TDM &dm = f.open();
    // As the main window's "Filtros" leaves them.
    context().ModoFiltro = 2;
    context().FiltroEmpresa = QStringLiteral("Filial 01 Serviços Ltda");
    context().FiltroUnidade = QStringLiteral("Todas");
    const EmployeeFilter listed = buildEmployeeFilter(2, context().FiltroEmpresa, context().FiltroUnidade);
    QVERIFY(dm.TblRegistro->setFilter(listed.condition, listed.values).ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(punch("02032026", "0800", "55555555555\r\n") + punch("02032026", "0800", "66666666666\r\n")
                   + punch("02032026", "0800", "77777777777\r\n"));
    }
    TForm102 w;
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QCOMPARE(f.script.unanswered, QStringList());
    PunchImport::Counts expected;
    expected.read = 3;
    expected.written = 1;
    expected.unlisted = 2;
    QCOMPARE(shownLog(w), QStringList({
        QStringLiteral("Filial 01 Serviços Ltda 00000001 Ana 55555555555 02/03/2026 08:00"),
        QStringLiteral("Filial 01 Serviços Ltda 00000002 Bia 66666666666 02/03/2026 08:00 "
                       "NÃO GRAVADA: empregado fora do filtro da lista de empregados"),
        QStringLiteral("Padaria Pão Dourado Ltda 00000001 Caio 77777777777 02/03/2026 08:00 "
                       "NÃO GRAVADA: empregado fora do filtro da lista de empregados"),
        PunchImport::countsLine(expected)}));
    QCOMPARE(f.db.scalar(QStringLiteral("select group_concat(concat(Numero, ' ', Empresa)) from escala")).toString(),
             QStringLiteral("00000001 Filial 01 Serviços Ltda"));
}

// Work the window's events run meanwhile on the program's connection (here a timer that writes a
// row each time it runs) never lands inside the import's transaction: it would be undone with
// the refused batch that follows.
void TstPunchImport::progressInsideABatchRunsNoOtherWork()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addDayShiftEmployee(f));
    QVERIFY(f.sql(QStringLiteral("create table avisos (id int auto_increment primary key) engine=InnoDB")));
    const QDate first(2022, 1, 1), refused = first.addDays(300);
    QVERIFY(f.sql(QStringLiteral("create trigger recusa_dia before insert on escala for each row "
                                 "if NEW.DataDe = '%1' then signal sqlstate '45000' set message_text = 'dia recusado'; "
                                 "end if")
                      .arg(refused.toString(Qt::ISODate))));
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int d = 0; d < 400; ++d)
            file.write(punch(first.addDays(d).toString(QStringLiteral("ddMMyyyy")).toLatin1().constData(), "0800",
                             "22222222222\r\n"));
    }
    TForm102 w;
    w.options.linesPerBatch = 250;
    w.options.linesPerProgress = 50;
    w.show();
    w.Arquivo->setText(path);
    f.script.yes();
    int runs = 0, insideTransaction = 0;
    QTimer notice;
    notice.setInterval(0);
    QObject::connect(&notice, &QTimer::timeout, &w, [&] {
        ++runs;
        insideTransaction += f.db.scalar(QStringLiteral("select @@in_transaction")).toInt();
        QSqlQuery q(f.db.db());
        QVERIFY(q.exec(QStringLiteral("insert into avisos () values ()")));
    });
    notice.start();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    notice.stop();
    QVERIFY(f.script.last().contains(QStringLiteral("dia recusado")));
    QVERIFY(runs > 0);
    QCOMPARE(insideTransaction, 0);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from avisos")).toInt(), runs);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 250);
    // The refused batch's lines, logged while its last days were on their way, say they were not
    // written, once each.
    const QStringList log = shownLog(w);
    QCOMPARE(log.filter(QStringLiteral("NÃO GRAVADA: importação interrompida")).size(), 150);
    QCOMPARE(log.size(), 402);
}

// A file for a thousand employees of one company, each with days stored long before: the import
// reads and holds the stored days of the batch's dates only (and, as the server holds what
// follows what it read, an employee's first day), so another clerk changes a past day while the
// batch is written, without waiting for it.
void TstPunchImport::readingTheStoredDaysLeavesPastDaysFree_data()
{
    readAheadOrNot();
}

void TstPunchImport::readingTheStoredDaysLeavesPastDaysFree()
{
    QFETCH(int, linesPerProgress);
    DataFixture f;
    REQUIRE_DB(f);
    QString columns, values;
    for (int n = 2; n <= 6; ++n) {
        columns += QStringLiteral(", HD%1, ID%1, IA%1, HA%1, Calc%1").arg(n);
        values += QStringLiteral(", '08:00', '12:00', '13:00', '17:00', 'S'");
    }
    QVERIFY(f.sql(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, Tolerancia, admissao%1) "
                                 "select lpad(seq, 8, '0'), 'Filial 01 Serviços Ltda', concat('Empregado ', seq), "
                                 "concat('1', lpad(seq, 10, '0')), '00:10', '2020-01-01'%2 from seq_1_to_1000")
                      .arg(columns, values)));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, HoraDe, Falta) select lpad(s.seq, 8, '0'), "
                                 "'Filial 01 Serviços Ltda', '2023-01-01' + interval d.seq day, '08:00', 'N' "
                                 "from seq_1_to_1000 s join seq_1_to_30 d")));
    // As the server knows a table that has held its days for a while (one it takes for empty is
    // read whole).
    QVERIFY(f.sql(QStringLiteral("analyze table escala")));
    QByteArray file;
    for (int n = 1; n <= 1000; ++n)
        file += punch("15012024", "0800", QStringLiteral("1%1\n").arg(n, 10, 10, QLatin1Char('0')).toLatin1().constData());
    // The other clerk gives up a day held by the import after a second.
    QVERIFY(f.sql(QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    const QString own = QStringLiteral("importacao");
    QString why;
    QVERIFY2(Connection::open(f.db.settings(), own, &why, 20), qPrintable(why));
    const auto closing = qScopeGuard([own] {
        QSqlDatabase::database(own, false).close();
        QSqlDatabase::removeDatabase(own);
    });
    PunchImport::Options options;
    if (linesPerProgress > 0)
        options.linesPerProgress = linesPerProgress;
    // As the batch is about to commit, every stored day it read is held.
    bool edited = false;
    options.mayCommit = [&] {
        edited = f.sql(QStringLiteral("update escala set HoraDe = '07:55' where Numero = '00000500' "
                                      "and Empresa = 'Filial 01 Serviços Ltda' and DataDe = '2023-01-15'"));
        return true;
    };
    const Import imp = importText(file, options, own);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QCOMPARE(imp.result.counts.written, 1000);
    QVERIFY(edited);
    QCOMPARE(times(f, "00000500", "2023-01-15"), QStringLiteral("07:55|-|-|-"));
    QCOMPARE(times(f, "00000500", "2024-01-15"), QStringLiteral("08:00|-|-|-"));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 31000);
}

// More stored days from the file's first date on than a read sent ahead takes (Ana's next twelve
// years, typed ahead): the batch reads its days by group after all, and Bia's absent day, which
// the read ahead did not reach, stays absent.
void TstPunchImport::storedDaysPastWhatIsReadAheadAreReadByGroup()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(f.sql(QStringLiteral(
        "insert into registro (numero, Empresa, funcionario, pis, HD2, ID2, IA2, HA2, Tolerancia) values "
        "('00000001', 'Filial 01 Serviços Ltda', 'Ana', '11111111111', '08:00', '12:00', '13:00', '17:00', '00:10'), "
        "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222', '08:00', '12:00', '13:00', '17:00', '00:10')")));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) select '00000001', "
                                 "'Filial 01 Serviços Ltda', '2024-01-15' + interval seq day, 'N' from seq_0_to_4199")));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Observacao, Falta) values "
                                 "('00000002', 'Filial 01 Serviços Ltda', '2024-01-15', 'Falta', 'S')")));
    const Import imp =
        importText(punch("15012024", "0800", "11111111111\n") + punch("15012024", "0805", "22222222222\n"), 0, 1);
    QVERIFY2(!imp.result.stopped, qPrintable(imp.result.message));
    QCOMPARE(imp.result.counts.written, 1);
    QCOMPARE(imp.result.counts.onAbsentDays, 1);
    QCOMPARE(rowsOf(f, QStringLiteral("00000002")), QStringLiteral("15 -|-|-|-"));
    QCOMPARE(times(f, "00000001", "2024-01-15"), QStringLiteral("08:00|-|-|-"));
}

// A read sent ahead that waits in vain for a day another clerk holds is made again, waiting as any
// statement does; when the other clerk outlasts the wait, the import stops with the reason, and
// nothing of the batch stays written.
void TstPunchImport::refusedReadAheadStopsTheBatch()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addDayShiftEmployee(f));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) values "
                                 "('00000001', 'Filial 01 Serviços Ltda', '2022-01-05', 'N')")));
    QVERIFY(f.sql(QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    const QString other = QStringLiteral("outro-escriturario");
    {
        QString why;
        QVERIFY2(Connection::open(f.db.settings(), other, &why, 20), qPrintable(why));
        QSqlQuery q(QSqlDatabase::database(other));
        QVERIFY(q.exec(QStringLiteral("begin")));
        QVERIFY(q.exec(QStringLiteral("select * from escala where DataDe = '2022-01-05' for update")));
        QByteArray file;
        for (int d = 3; d <= 7; ++d) {
            const QByteArray date = QDate(2022, 1, d).toString(QStringLiteral("ddMMyyyy")).toLatin1();
            file += punch(date.constData(), "0800", "22222222222\n");
        }
        const int wait = ClerkWait::seconds();
        ClerkWait::setSeconds(2);
        // On a connection of its own, as the program imports: its statements wait where they meet the day.
        const QString own = QStringLiteral("importacao");
        QVERIFY2(Connection::open(f.db.settings(), own, &why, 20), qPrintable(why));
        PunchImport::Options options;
        options.linesPerProgress = 1;
        const Import imp = importText(file, options, own);
        QSqlDatabase::database(own, false).close();
        QSqlDatabase::removeDatabase(own);
        ClerkWait::setSeconds(wait);
        QVERIFY(q.exec(QStringLiteral("rollback")));
        QVERIFY(imp.result.stopped);
        QCOMPARE(imp.result.message, QStringLiteral("Importação interrompida: Operação não concluída: registro em uso por "
                                                    "outro usuário (tabela \"escala\"). Tente novamente em instantes. "
                                                    "Nenhuma marcação foi gravada."));
        QCOMPARE(imp.result.counts.written, 0);
    }
    QSqlDatabase::removeDatabase(other);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 1);
    // The connection serves the next import.
    const Import again = importText(punch("03012022", "0800", "22222222222\n"));
    QVERIFY2(!again.result.stopped, qPrintable(again.result.message));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 2);
}

// Another clerk's transaction holds a day the file brings: the window says what the import waits
// for; "Desistir" stops it with nothing of the batch written; once the other clerk is done while
// the import waits, it writes what an import after the other clerk's would.
void TstPunchImport::windowTellsTheWaitForAnotherClerksDays()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addBankedEmployees(f, {QStringLiteral("'00000001', 'Filial 01 Serviços Ltda', 'Ana', '55555555555', null"),
                                   QStringLiteral("'00000002', 'Filial 01 Serviços Ltda', 'Bia', '66666666666', null")}));
    QVERIFY(f.sql(QStringLiteral("insert into escala (Numero, Empresa, DataDe, Falta) values "
                                 "('00000002', 'Filial 01 Serviços Ltda', '2024-01-15', 'N')")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(punch("15012024", "0800", "55555555555\n") + punch("15012024", "1200", "55555555555\n")
                   + punch("15012024", "0805", "66666666666\n") + punch("15012024", "1201", "66666666666\n"));
    }
    const QString other = QStringLiteral("outro-escriturario");
    QString why;
    QVERIFY2(Connection::open(f.db.settings(), other, &why, 20), qPrintable(why));
    const auto otherGone = qScopeGuard([&other] {
        QSqlDatabase::database(other, false).close();
        QSqlDatabase::removeDatabase(other);
    });
    QSqlQuery held(QSqlDatabase::database(other));
    QVERIFY(held.exec(QStringLiteral("begin")));
    QVERIFY(held.exec(QStringLiteral("select * from escala where DataDe = '2024-01-15' for update")));
    f.open();
    TForm102 w;
    w.show();
    w.Arquivo->setText(path);
    const QString waitText = QStringLiteral("Aguarde, outro usuário está usando registros da tabela \"escala\".\n"
                                            "Esperando até 10 segundos que ele termine...");
    f.script.yes();
    {
        OtherClerkSeen seen;
        seen.giveUp = true;
        QTest::mouseClick(w.Importar, Qt::LeftButton);
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.texts, QStringList{waitText});
        QVERIFY(!seen.window());
    }
    QCOMPARE(f.script.texts().size(), 2);
    QVERIFY2(f.script.texts().last().contains(QStringLiteral("outro usuário usava registros da tabela \"escala\"")),
             qPrintable(f.script.texts().last()));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), 1);
    QCOMPARE(times(f, "00000002", "2024-01-15"), QStringLiteral("-|-|-|-"));

    f.script.clear();
    f.script.yes();
    QTimer::singleShot(1500, [&held] { held.exec(QStringLiteral("rollback")); });
    {
        OtherClerkSeen seen;
        QTest::mouseClick(w.Importar, Qt::LeftButton);
        QCOMPARE(seen.windows, 1);
        QVERIFY(!seen.window());
    }
    QCOMPARE(f.script.unanswered, QStringList());
    QCOMPARE(times(f, "00000001", "2024-01-15"), QStringLiteral("08:00|12:00|-|-"));
    QCOMPARE(times(f, "00000002", "2024-01-15"), QStringLiteral("08:05|12:01|-|-"));
    held = QSqlQuery();
}

// A full batch of a file in time order waits for the date to change: each day is written once,
// whole, and never completed (and its stored difference rewritten) by the next batch.
void TstPunchImport::batchesEndWhereTheDateChanges()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addDayShiftEmployee(f));
    QVERIFY(f.sql(QStringLiteral("create table gravacoes (DataDe date)")));
    QVERIFY(f.sql(QStringLiteral("create trigger grava_dia after insert on escala for each row "
                                 "insert into gravacoes values (NEW.DataDe)")));
    QVERIFY(f.sql(QStringLiteral("create trigger altera_dia after update on escala for each row "
                                 "insert into gravacoes values (NEW.DataDe)")));
    QByteArray text;
    for (int d = 0; d < 6; ++d) {
        const QByteArray date = QDate(2024, 1, 15).addDays(d).toString(QStringLiteral("ddMMyyyy")).toLatin1();
        for (const char *time : {"0800", "1200", "1300", "1700"})
            text += punch(date.constData(), time, "22222222222\n");
    }
    // Batches of 18 lines end on the fifth day's second punch: the day's other two follow.
    const PunchImport::Result r = importText(text, 18).result;
    QVERIFY2(!r.stopped, qPrintable(r.message));
    QCOMPARE(r.counts.written, 24);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from gravacoes")).toInt(), 6);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(distinct DataDe) from gravacoes")).toInt(), 6);
    QCOMPARE(times(f, "00000001", "2024-01-19"), QStringLiteral("08:00|12:00|13:00|17:00"));
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from entradacredito")).toInt(), 0);
}

// What the log's counts say of the lines read, added up.
qint64 linesCounted(const PunchImport::Counts &c)
{
    return c.written + c.unidentified + c.skipped + c.refused + c.otherRecords + c.onAbsentDays + c.outside + c.surplus +
           c.leftOut + c.unsent + c.unchanged + c.unlisted + c.interrupted;
}

void TstPunchImport::daysAcrossBatchesAreWholeOrUntouched_data()
{
    QTest::addColumn<bool>("serverLost");
    QTest::addColumn<bool>("shuffled");
    QTest::addColumn<bool>("atCommit"); // the cancel comes while the first batch commits
    QTest::newRow("cancel after the first batch") << false << false << false;
    QTest::newRow("cancel as the first batch commits") << false << false << true;
    QTest::newRow("server lost after the first batch") << true << false << false;
    // Lines in no order: nearly every day of the first batch recurs later, and the file is read
    // by days, a pass of some days at a time.
    QTest::newRow("shuffled, cancel") << false << true << false;
    QTest::newRow("shuffled, cancel as a pass commits") << false << true << true;
    QTest::newRow("shuffled, server lost") << true << true << false;
}

// A file of several batches whose days straddle them: night shifts that end on the next date,
// a batch cut inside a date, and a date moved to the end of the file, after the night shifts'
// ends it holds. Stopped after its first batch, by the clerk or by a lost server, the import
// leaves every day (its row and its stored difference) as the whole import leaves it or as it was
// before; the log says why each punch was not written, and importing the file again completes it.
void TstPunchImport::daysAcrossBatchesAreWholeOrUntouched()
{
    QFETCH(bool, serverLost);
    QFETCH(bool, shuffled);
    QFETCH(bool, atCommit);
    PrivateServer server;
    REQUIRE_SERVER(server);
    ConnectionSettings settings;
    QString error;
    QVERIFY2(server.createDatabase(QStringLiteral("t_punch_batches"), &settings, &error), qPrintable(error));
    const QString name = QLatin1String(Connection::MainName);
    QVERIFY2(Connection::open(settings, name, &error, 20), qPrintable(error));
    const auto closing = qScopeGuard([name] {
        Statement::forgetPrepared(name);
        Connection::main().close();
    });
    QString columns, night, day;
    for (int n = 1; n <= 7; ++n) {
        columns += QStringLiteral(", HD%1, ID%1, IA%1, HA%1, Calc%1").arg(n);
        night += QStringLiteral(", '22:00', '02:00', '03:00', '06:00', 'S'");
        day += QStringLiteral(", '08:00', '12:00', '13:00', '17:00', 'S'");
    }
    QVERIFY(Statement::run(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis, Tolerancia, admissao%1) "
                                          "values ('00000001', 'Filial 01 Serviços Ltda', 'Ana', '11111111111', '00:10', "
                                          "'2020-01-01'%2), ('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222', "
                                          "'00:10', '2020-01-01'%2), ('00000003', 'Filial 01 Serviços Ltda', 'Caio', "
                                          "'33333333333', '00:10', '2020-01-01'%3)")
                               .arg(columns, night, day))
                .ok());
    // Twelve lines a date, in time order; the 6th of January comes last.
    QByteArray text;
    for (int d : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 6}) {
        const QByteArray date = QDate(2024, 1, d).toString(QStringLiteral("ddMMyyyy")).toLatin1();
        const QByteArray exit = QTime(6, 10).addSecs(-300 * (d % 2)).toString(QStringLiteral("HHmm")).toLatin1();
        const QByteArray late = QTime(17, 0).addSecs(60 * (d % 3 * 20)).toString(QStringLiteral("HHmm")).toLatin1();
        for (const char *pis : {"11111111111\n", "22222222222\n"})
            text += punch(date.constData(), "0200", pis);
        for (const char *pis : {"11111111111\n", "22222222222\n"})
            text += punch(date.constData(), "0301", pis);
        text += punch(date.constData(), exit.constData(), "11111111111\n");
        text += punch(date.constData(), "0555", "22222222222\n");
        for (const char *time : {"0758", "1200", "1300"})
            text += punch(date.constData(), time, "33333333333\n");
        text += punch(date.constData(), late.constData(), "33333333333\n");
        text += punch(date.constData(), "2150", "11111111111\n");
        text += punch(date.constData(), "2205", "22222222222\n");
    }
    // Batches of 50 lines and some: the first ends inside the 5th of January, at line 56.
    int commits = 0;
    const auto importFile = [&](std::function<bool(qint64)> goOn) {
        PunchImport::Options options;
        options.linesPerBatch = 50;
        options.linesPerProgress = 10;
        options.progress = [goOn](qint64, qint64 lines) { return !goOn || goOn(lines); };
        commits = 0;
        options.committed = [&commits] { ++commits; };
        return importText(text, options, name);
    };
    const auto stored = [] {
        QMap<QString, QString> rows;
        QSqlQuery q(Connection::main());
        if (q.exec(QStringLiteral("select concat(Numero, ' ', DataDe), concat_ws('|', ifnull(HoraDe, '-'), "
                                  "ifnull(HoraIntervaloDe, '-'), ifnull(HoraIntervaloAte, '-'), ifnull(HoraAte, '-')) "
                                  "from escala")))
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString());
        if (q.exec(QStringLiteral("select concat('banco ', Matricula, ' ', Data), concat(Horas, ' ', Tipo) "
                                  "from entradacredito")))
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString());
        return rows;
    };
    const Import whole = importFile(nullptr);
    QVERIFY2(!whole.result.stopped, qPrintable(whole.result.message));
    const QMap<QString, QString> uninterrupted = stored();
    QVERIFY(uninterrupted.contains(QStringLiteral("banco 00000001 2024-01-05")));
    QCOMPARE(uninterrupted.value(QStringLiteral("00000001 2024-01-05")), QStringLiteral("21:50|02:00|03:01|06:10"));
    QVERIFY(Statement::run(QStringLiteral("delete from escala")).ok());
    QVERIFY(Statement::run(QStringLiteral("delete from entradacredito")).ok());
    if (shuffled) {
        QList<QByteArray> lines = text.split('\n');
        lines.removeLast();
        QRandomGenerator order(64);
        std::shuffle(lines.begin(), lines.end(), order);
        text = lines.join('\n') + '\n';
        // Read by days, the file leaves the rows the same lines in date order leave.
        const Import byDays = importFile(nullptr);
        QVERIFY2(!byDays.result.stopped, qPrintable(byDays.result.message));
        QCOMPARE(byDays.result.counts.written, whole.result.counts.written);
        QCOMPARE(byDays.log.size(), whole.log.size());
        QCOMPARE(stored(), uninterrupted);
        QVERIFY(Statement::run(QStringLiteral("delete from escala")).ok());
        QVERIFY(Statement::run(QStringLiteral("delete from entradacredito")).ok());
    }

    bool killed = false;
    const Import cut = importFile([&](qint64 lines) {
        if (atCommit) // shuffled: as the first pass by days commits
            return commits < (shuffled ? 2 : 1);
        if (lines < 70)
            return true;
        if (!serverLost)
            return false;
        if (!killed)
            killed = server.kill();
        return true;
    });
    QVERIFY(cut.result.stopped);
    if (serverLost) {
        QVERIFY(killed);
        QVERIFY2(server.start(), qPrintable(server.error()));
        Statement::forgetPrepared(name);
        Connection::main().close();
        QVERIFY2(Connection::open(settings, name, &error, 20), qPrintable(error));
    }
    if (shuffled) {
        QVERIFY2(cut.result.message.contains(QStringLiteral("O arquivo não segue a ordem das datas e era gravado por "
                                                            "períodos de dias: ficaram gravadas %1 marcações, cada dia "
                                                            "por inteiro; dos dias de ")
                                                 .arg(cut.result.counts.written)),
                 qPrintable(cut.result.message));
        QVERIFY(cut.result.counts.written > 0);
        QCOMPARE(cut.result.counts.interrupted > 0, serverLost);
    } else if (serverLost) {
        // The first batch's day that goes on after it (Caio's 5th) waited, and was not written
        // with the second batch.
        QVERIFY2(cut.result.message.endsWith(QStringLiteral("Ficaram gravadas as marcações das linhas 1 a 56 (51), menos "
                                                            "2 de dias que continuam da linha 57 em diante; nada foi "
                                                            "gravado da linha 57 em diante.")),
                 qPrintable(cut.result.message));
        QCOMPARE(cut.result.counts.interrupted, 52 + 2); // the second batch, lines 57 to 108, and the day waiting
    } else if (atCommit) {
        // The first batch stays whole; its day that goes on after it (Caio's 5th) is left out.
        QCOMPARE(cut.result.message, QStringLiteral("Importação cancelada na linha 56; as linhas seguintes não foram lidas. "
                                                    "Marcações gravadas: 51. Os dias que ficaram lidos em parte não foram "
                                                    "gravados (2 marcações): importe o arquivo de novo para gravá-los."));
        QCOMPARE(cut.log.filter(QStringLiteral("Caio 33333333333 05/01/2024 07:58 NÃO GRAVADA: dia lido em parte")).size(),
                 1);
    } else {
        QCOMPARE(cut.result.message, QStringLiteral("Importação cancelada na linha 70; as linhas seguintes não foram lidas. "
                                                    "Marcações gravadas: 51. Os dias que ficaram lidos em parte não foram "
                                                    "gravados (8 marcações): importe o arquivo de novo para gravá-los. "
                                                    "Marcações lidas e não gravadas por causa do cancelamento: 8; "
                                                    "importe o arquivo de novo para gravá-las."));
        QCOMPARE(cut.log.filter(QStringLiteral("Ana 11111111111 05/01/2024 21:50 NÃO GRAVADA: dia lido em parte")).size(),
                 1);
    }
    QCOMPARE(linesCounted(cut.result.counts), cut.result.counts.read);
    // The clerk was answered with the same outcome before the second batch's lines were logged:
    // the log then held only the first batch's.
    QVERIFY(cut.answer);
    QCOMPARE(cut.answer->message, cut.result.message);
    QCOMPARE(linesCounted(cut.answer->counts), cut.result.counts.read);
    QCOMPARE(cut.answer->counts.written, cut.result.counts.written);
    QVERIFY(cut.logAtAnswer.size() < cut.log.size() - 2);
    if (atCommit && !shuffled) // the committed batch's log too is written once the clerk has the answer
        QCOMPARE(cut.logAtAnswer.size(), 0);
    else if (!shuffled)
        QCOMPARE(cut.logAtAnswer.size(), 51 + 3); // the first batch's lines but Caio's 5th, which waited
    QCOMPARE(cut.log.mid(0, cut.logAtAnswer.size()), cut.logAtAnswer);
    QCOMPARE(cut.log.size(), cut.result.counts.read + 2); // a line each, the message, the counts
    const QMap<QString, QString> left = stored();
    QVERIFY(!left.isEmpty());
    QVERIFY(left.size() < uninterrupted.size());
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        QCOMPARE(it.key() + QLatin1Char(' ') + it.value(), it.key() + QLatin1Char(' ') + uninterrupted.value(it.key()));
    if (!shuffled)
        for (const char *waited : {"00000001 2024-01-05", "00000002 2024-01-05", "00000003 2024-01-05",
                                   "banco 00000001 2024-01-05", "00000001 2024-01-04"})
            QCOMPARE(left.contains(QLatin1String(waited)), QLatin1String(waited) == QLatin1String("00000001 2024-01-04"));

    const Import again = importFile(nullptr);
    QVERIFY2(!again.result.stopped, qPrintable(again.result.message));
    QCOMPARE(stored(), uninterrupted);
}

// A batch's days go to the server a statement at a time while the next ones are made ready: a day
// refused there stops the import with the server's reason, and nothing of its batch stays,
// neither the days sent before it nor those already on their way after it. The batch before
// stays written.
void TstPunchImport::refusedDayUndoesItsBatchOnly_data()
{
    QTest::addColumn<int>("refusedDay");
    QTest::newRow("in the batch's first statement") << 10;
    // Refused once the batch's log is written: the log is taken back.
    QTest::newRow("the batch's last day") << 8499;
}

void TstPunchImport::refusedDayUndoesItsBatchOnly()
{
    QFETCH(int, refusedDay);
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(addDayShiftEmployee(f));
    constexpr int Batch = 8500; // days: two full statements and part of a third
    const QDate first(1980, 1, 1), refused = first.addDays(Batch + refusedDay);
    QVERIFY(f.sql(QStringLiteral("create trigger recusa_dia before insert on escala for each row "
                                 "if NEW.DataDe = '%1' then signal sqlstate '45000' set message_text = 'dia recusado'; "
                                 "end if")
                      .arg(refused.toString(Qt::ISODate))));
    QByteArray text;
    for (int d = 0; d < 2 * Batch; ++d)
        text += punch(first.addDays(d).toString(QStringLiteral("ddMMyyyy")).toLatin1().constData(), "0800",
                      "22222222222\n");
    const Import imp = importText(text, Batch);
    const PunchImport::Result &r = imp.result;
    QVERIFY(r.stopped);
    // The first line not written is the refused batch's first, not the last line read.
    QCOMPARE(r.message, QStringLiteral("Importação interrompida: Erro do banco de dados: dia recusado. Ficaram gravadas "
                                       "as marcações das linhas 1 a %1 (%1); nada foi gravado da linha %2 em diante.")
                            .arg(Batch)
                            .arg(Batch + 1));
    QCOMPARE(r.counts.written, Batch);
    QCOMPARE(f.db.scalar(QStringLiteral("select count(*) from escala")).toInt(), Batch);
    QCOMPARE(f.db.scalar(QStringLiteral("select max(DataDe) from escala")).toDate(), first.addDays(Batch - 1));
    QCOMPARE(imp.log.filter(QStringLiteral("NÃO GRAVADA: importação interrompida")).size(), Batch);
    QCOMPARE(imp.log.size(), 2 * Batch + 2); // a line each, the message, the counts
}

// A server restarted since the last action: the import opens the connection again before it
// starts, as any other action of the clerk does, and imports the whole file.
void TstPunchImport::firstImportAfterARestartReconnects()
{
    PrivateServer server;
    REQUIRE_SERVER(server);
    ConnectionSettings settings;
    QString error;
    QVERIFY2(server.createDatabase(QStringLiteral("t_punch_restart"), &settings, &error), qPrintable(error));
    QVERIFY2(Connection::open(settings, QLatin1String(Connection::MainName), &error, 20), qPrintable(error));
    QVERIFY(Statement::run(QStringLiteral("insert into registro (numero, Empresa, funcionario, pis) values "
                                          "('00000001', 'Filial 01 Serviços Ltda', 'Ana', '11111111111'), "
                                          "('00000002', 'Filial 01 Serviços Ltda', 'Bia', '22222222222')"))
                .ok());
    ScriptedDialogs script;
    ConnectionRecovery::install();
    struct Uninstall {
        ~Uninstall()
        {
            ConnectionRecovery::uninstall();
            Statement::forgetPrepared(QLatin1String(Connection::MainName));
            Connection::main().close();
        }
    } uninstall;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ponto.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(punch("15012024", "0800", "11111111111\r\n") + punch("15012024", "0800", "22222222222\r\n"));
    }
    TForm102 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(server.kill());
    QVERIFY2(server.start(), qPrintable(server.error()));
    script.chooseFile(path);
    QTest::mouseClick(w.Procura, Qt::LeftButton);
    script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QVERIFY2(script.texts() == QStringList({QStringLiteral("Arquivo para importar"),
                                            QStringLiteral("Deseja realmente importar este arquivo ?")}),
             qPrintable(script.texts().join(QLatin1Char('|'))));
    QVERIFY(!ConnectionRecovery::isLost());
    QVariant rows;
    QVERIFY(Statement::scalar(QStringLiteral("select count(*) from escala where HoraDe = '08:00'"), {}, &rows).ok());
    QCOMPARE(rows.toInt(), 2);
    QCOMPARE(shownLog(w).last(), QStringLiteral("Linhas lidas: 2; marcações gravadas: 2; não identificadas: 0; "
                                                "linhas ignoradas: 0"));
    // A server that is not back: the attempt is told with its reason and the import does not start.
    QVERIFY(server.kill());
    script.clear();
    script.yes();
    QTest::mouseClick(w.Importar, Qt::LeftButton);
    QCOMPARE(script.texts().size(), 2);
    QVERIFY2(script.last().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser "
                                                     "restabelecida")),
             qPrintable(script.last()));
    QVERIFY(shownLog(w).last().endsWith(QStringLiteral("linhas ignoradas: 0")));
}

void TstPunchImport::fuzzParser()
{
    QRandomGenerator rng(20240229);
    const QByteArray valid = punch("29022024", "2359", "12345678901");
    for (int i = 0; i < 20000; ++i) {
        QByteArray line;
        switch (i % 3) {
        case 0: { // random bytes of random length
            line.resize(int(rng.bounded(200)));
            for (char &c : line)
                c = char(rng.bounded(256));
            break;
        }
        case 1: { // a valid line with a few bytes changed
            line = valid;
            for (int k = int(rng.bounded(4)); k >= 0; --k)
                line[int(rng.bounded(int(line.size())))] = char(rng.bounded(256));
            break;
        }
        default: // a valid line cut anywhere
            line = valid.left(int(rng.bounded(int(valid.size()) + 1)));
        }
        const auto p = PunchFile::parse(line);
        if (p) {
            QVERIFY(p->date.isValid());
            QVERIFY(p->minutes >= 0 && p->minutes < 1440);
            QCOMPARE(p->time.size(), 5);
        }
    }
}

QTEST_MAIN(TstPunchImport)
#include "tst_punch_import.moc"
