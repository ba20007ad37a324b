/*
 * Checks how a picture becomes the stored photo of an employee: scaled to 92 × 116, written as a
 * BMP into registro.Fotografia, or refused with a message. ResizeBitmap is tried alone on small
 * numbers; then TForm117 is fed from a file or a camera and the column is read back. The seeded
 * photo is the text 'VELHA', so an attempt that stored nothing is recognised by those bytes. The
 * camera factory is shared by the whole program, so the camera case installs its own and empties
 * it at the end.
 */
#include "employees/photo/photo_window.h"
#include "employees/photo/resize_bitmap.h"
#include "employees/record/employee_record.h"
#include "employees/record/panels/photo_box.h"
#include "employees/record/tabs/tab_pessoais.h"
#include "platform/camera/camera.h"
#include "platform/dataset/dataset.h"
#include "tests/employees/record_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

bool seed(RecordFixture &f)
{
    return f.sql("INSERT INTO empresas (NomeEmpresa) VALUES ('Alfa')")
        && f.sql("INSERT INTO registro (numero, Empresa, funcionario, Fotografia) VALUES ('00000005', 'Alfa', 'ANA', 'VELHA')");
}

// The CRC-32 that PNG chunks use, one bit at a time, low bit first: the register starts with all
// bits set and is inverted at the end. claimedPng needs it because a changed header with the old
// checksum could be refused for the checksum and not for the size.
quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// A PNG whose header claims `width` × `height`, with the pixel data of a 1 × 1 picture.
QByteArray claimedPng(quint32 width, quint32 height)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    one.save(&b, "PNG");
    // IHDR starts at 8: length (4), "IHDR" (4), width (4), height (4), ... , CRC over type+data.
    qToBigEndian(width, png.data() + 16);
    // PNG numbers are big-endian. The width fills bytes 16 to 19, so the height starts at 20.
    qToBigEndian(height, png.data() + 20);
    // Done last, as it covers both sizes: 17 bytes from offset 12 are the 4 of "IHDR" and its 13
    // of data, and the checksum follows at 12 + 17 = 29.
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format);
    return out;
}

// A camera the tests steer from outside: `frame` is the picture it delivers, a null image until
// one is set, and `active` can be switched off after start() to act as a camera that is not
// connected.
struct FrameCamera : Camera {
    QImage frame;
    bool active = false;
    bool start() override { return active = true; }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    QImage currentFrame() const override { return frame; }
};

} // namespace

class TestPhoto : public QObject {
    Q_OBJECT
private slots:
    void boxFilterWorkedByHand();
    void anySizeBecomesThePhotoSize_data();
    void anySizeBecomesThePhotoSize();
    void photoFromFileStoredThenCleared();
    void badPictureFilesKeepTheOldPhoto_data();
    void badPictureFilesKeepTheOldPhoto();
    void cameraFrameOrNoCamera();
};

void TestPhoto::boxFilterWorkedByHand()
{
    // 5 × 2 to 2 × 1: the columns step 2.5, so the boxes are columns 0..2 and 2..4 (2.5 rounds
    // to 2, the shared column 2 counted in both), rows 0..1 (2 held at the last row, 1).
    QImage s(5, 2, QImage::Format_RGB32);
    const int red[2][5] = {{10, 20, 30, 40, 50}, {11, 21, 31, 41, 51}};
    // Green is 1 except for a 4 in the first corner, and blue is 0 except for one 255 in the
    // shared column 2. That single blue pixel must show up in both results.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            s.setPixel(x, y, qRgb(red[y][x], x == 0 && y == 0 ? 4 : 1, x == 2 && y == 0 ? 255 : 0));
    const QImage t = ResizeBitmap(s, 2, 1);
    QCOMPARE(t.size(), QSize(2, 1));
    // Red 123/6 = 20.5 and 243/6 = 40.5, green 9/6 = 1.5, blue 255/6 = 42.5: halves to even.
    QCOMPARE(t.pixel(0, 0), qRgb(20, 2, 42));
    // The second box has red 30 + 40 + 50 + 31 + 41 + 51 = 243 and six greens of 1, which give
    // exactly 1. Blue is again 255/6, from the shared column.
    QCOMPARE(t.pixel(1, 0), qRgb(40, 1, 42));
}

void TestPhoto::anySizeBecomesThePhotoSize_data()
{
    // The sizes cover enlarging from a single pixel, no change of size, and pictures reduced in
    // one direction while stretched in the other.
    QTest::addColumn<QSize>("source");
    QTest::newRow("1 x 1") << QSize(1, 1);
    QTest::newRow("92 x 116") << QSize(92, 116);
    QTest::newRow("4000 x 300") << QSize(4000, 300);
    QTest::newRow("3 x 500") << QSize(3, 500);
}

void TestPhoto::anySizeBecomesThePhotoSize()
{
    QFETCH(QSize, source);
    QImage s(source, QImage::Format_ARGB32);
    s.fill(qRgba(200, 100, 50, 255));
    const QImage t = ResizeBitmap(s, 92, 116);
    QCOMPARE(t.size(), QSize(92, 116));
    // A picture of one colour stays that colour everywhere, borders and last cells included.
    for (const QPoint p : {QPoint(0, 0), QPoint(91, 115), QPoint(45, 60), QPoint(91, 0), QPoint(0, 115)})
        QCOMPARE(t.pixel(p), qRgb(200, 100, 50));
}

void TestPhoto::photoFromFileStoredThenCleared()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QTemporaryDir dir;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = dir.filePath("foto.png");
    QVERIFY(picture.save(path));

    // The window works on the record's own dataset, so the photo it stores belongs to the employee
    // open in the area.
    TForm117 w(a.record().dataset());
    QVERIFY(w.deArquivo(path));
    QCOMPARE(f.script.texts(), QStringList{});
    QVERIFY(w.tamanho()->text().startsWith("Tamanho: 0."));
    QVERIFY(w.tamanho()->text().endsWith(" KB"));
    const QByteArray stored = f.scalar("SELECT Fotografia FROM registro").toByteArray();
    // "BM" opens every BMP file: the PNG was converted and not stored as it came.
    QVERIFY(stored.startsWith("BM"));
    QImage photo;
    QVERIFY(photo.loadFromData(stored, "BMP"));
    QCOMPARE(photo.size(), QSize(92, 116));
    QCOMPARE(photo.pixel(10, 10), qRgb(0, 0, 255));
    // The photo is already in the table, yet the record stays open for editing.
    QVERIFY(a.record().dataset().isEditing());

    // "Limpa" takes it away again.
    PhotoBox *box = a.pessoais->findChild<PhotoBox *>();
    QVERIFY(box);
    box->findChild<QPushButton *>("sBitBtn3")->click();
    QCOMPARE(f.script.texts(), QStringList{});
    // The column goes back to NULL, which is not the same as an empty picture.
    QVERIFY(f.scalar("SELECT Fotografia FROM registro").isNull());
}

void TestPhoto::badPictureFilesKeepTheOldPhoto_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("stored");
    // RGBA64 makes Qt write a PNG with 16 bits per channel. The same bytes serve twice: whole as a
    // picture that must be accepted, and cut to a third as one that must not.
    QImage deep(40, 30, QImage::Format_RGBA64);
    deep.fill(Qt::green);
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);
    const QByteArray png = encoded(deep, "PNG");
    QTest::newRow("not a picture") << QByteArray("isto não é uma imagem") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("truncated") << png.left(png.size() / 3) << false;
    // The header promises 400 million pixels, about 1.6 GB at four bytes each, in a file that
    // carries data for one.
    QTest::newRow("20000 x 20000") << claimedPng(20000, 20000) << false;
    QTest::newRow("16-bit") << png << true;
    QTest::newRow("1 x 1") << encoded(one, "PNG") << true;
}

void TestPhoto::badPictureFilesKeepTheOldPhoto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, stored);
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();
    QTemporaryDir dir;
    QFile file(dir.filePath("foto.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    TForm117 w(a.record().dataset());
    QCOMPARE(w.deArquivo(file.fileName()), stored);
    const QByteArray now = f.scalar("SELECT Fotografia FROM registro").toByteArray();
    if (stored) {
        QCOMPARE(f.script.texts(), QStringList{});
        QImage photo;
        QVERIFY(photo.loadFromData(now, "BMP"));
        QCOMPARE(photo.size(), QSize(92, 116));
    } else {
        QCOMPARE(f.script.texts().size(), 1);
        QVERIFY2(f.script.last().startsWith("Não foi possível ler a imagem"), qPrintable(f.script.last()));
        QCOMPARE(now, QByteArray("VELHA"));
        // The dataset's value is checked as well as the table: a half-read picture left there
        // would be written by the next post.
        QCOMPARE(a.record().dataset().value("Fotografia").toByteArray(), QByteArray("VELHA"));
    }
}

void TestPhoto::cameraFrameOrNoCamera()
{
    RecordFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    QVERIFY(seed(f));
    EmployeeRecordArea &a = f.open();

    // No camera: said so, nothing stored.
    Cameras::setFactory([] {
        // Each window gets a new FrameCamera from here, which is what makes the static_casts below
        // valid.
        auto c = std::make_unique<FrameCamera>();
        return c;
    });
    {
        TForm117 w(a.record().dataset());
        w.iniciar();
        // Switched off after iniciar(), since start() would set it to true again.
        static_cast<FrameCamera *>(w.camera())->active = false;
        QVERIFY(!w.capturar());
        QCOMPARE(f.script.last(), QStringLiteral("Nenhuma câmera conectada: a foto não foi capturada."));
        QCOMPARE(f.scalar("SELECT Fotografia FROM registro").toByteArray(), QByteArray("VELHA"));
    }
    // A camera: its current frame becomes the photo.
    f.script.clear();
    {
        TForm117 w(a.record().dataset());
        w.iniciar();
        QImage frame(640, 480, QImage::Format_RGB32);
        frame.fill(qRgb(10, 200, 30));
        // The frame is set after iniciar() and before capturar(), which takes whatever
        // currentFrame() returns at that moment.
        static_cast<FrameCamera *>(w.camera())->frame = frame;
        QVERIFY(w.capturar());
        QCOMPARE(f.script.texts(), QStringList{});
        QImage photo;
        QVERIFY(photo.loadFromData(f.scalar("SELECT Fotografia FROM registro").toByteArray(), "BMP"));
        QCOMPARE(photo.size(), QSize(92, 116));
        // The frame has a single colour, so any pixel of the scaled photo must show it.
        QCOMPARE(photo.pixel(50, 50), qRgb(10, 200, 30));
        w.desconecta();
        QVERIFY(!w.camera()->isActive());
    }
    Cameras::setFactory({});
}

QTEST_MAIN(TestPhoto)
#include "tst_photo.moc"
