#include "tests/data/data_fixture.h"

#include "employees/photo/photo_view.h"
#include "events/forms/event_form.h"
#include "events/occurrences/occurrence_windows.h"
#include "events/protocols/protocol_windows.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

// A wide picture, so that a stretched one would fill the frame and a proportional one does not.
QByteArray widePhoto()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

// ANA of ACME has a photo; the number 00000001 of BETA has none; CAIO's photo is no picture.
bool seed(DataFixture &f)
{
    const auto setPhoto = [](const QString &numero, const QByteArray &bytes) {
        return Statement::run(QStringLiteral("update registro set Fotografia = :foto where numero = :numero and Empresa = 'ACME'"),
                              {{QStringLiteral("foto"), bytes}, {QStringLiteral("numero"), numero}})
            .ok();
    };
    return f.sql("insert into titular (Empresa) values ('Matriz')")
        && f.sql("insert into registro (numero, Empresa, funcionario) values ('00000001', 'ACME', 'ANA SOUZA'), "
                 "('00000001', 'BETA', 'OUTRA'), ('00000002', 'ACME', 'CAIO')")
        && setPhoto(QStringLiteral("00000001"), widePhoto()) && setPhoto(QStringLiteral("00000002"), QByteArray("not a picture"));
}

// The data module on ANA, handed over as the main window does.
TDM &openOnAna(DataFixture &f)
{
    TDM &dm = f.open();
    dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000001"), QStringLiteral("ACME")});
    context().MatriculaAtual = QStringLiteral("00000001");
    context().EmpresaAtual = QStringLiteral("ACME");
    context().NomeEmpregadoAtual = QStringLiteral("ANA SOUZA");
    return dm;
}

// 200 × 100 into the heading frame less its border keeps 2:1.
const QSize wideShown(68, 34);

} // namespace

class TestHeadingPhoto : public QObject {
    Q_OBJECT
private slots:
    void eventHeadingFollowsTheEmployeeTable();
    void deliveryHeadingShowsTheDeliverysEmployee();
};

void TestHeadingPhoto::eventHeadingFollowsTheEmployeeTable()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = openOnAna(f);
    EventForm w(Occurrences::occurrenceForm());
    w.show();
    auto *photo = w.findChild<PhotoView *>(QStringLiteral("FotoEmpregado"));
    QVERIFY(photo);
    QCOMPARE(photo->pixmap().size(), wideShown);

    // Without a photo, or with one that is no picture, the frame is empty and nothing is said.
    f.script.clear();
    QVERIFY(dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000001"), QStringLiteral("BETA")}));
    QVERIFY(photo->pixmap().isNull());
    QVERIFY(dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000002"), QStringLiteral("ACME")}));
    QVERIFY(photo->pixmap().isNull());
    QVERIFY(f.script.texts().isEmpty());
    QVERIFY(dm.TblRegistro->locate(QStringLiteral("numero;Empresa"), {QStringLiteral("00000001"), QStringLiteral("ACME")}));
    QCOMPARE(photo->pixmap().size(), wideShown);
}

void TestHeadingPhoto::deliveryHeadingShowsTheDeliverysEmployee()
{
    DataFixture f;
    REQUIRE_DB(f);
    QVERIFY(seed(f));
    TDM &dm = openOnAna(f);
    TForm77 d;
    d.show();
    d.button(QStringLiteral("Novo"))->click();
    d.escolhido(QStringLiteral("00000001"), QStringLiteral("ACME"));
    QCOMPARE(d.Foto->pixmap().size(), wideShown);
    // The employee of another company with the same number has none, whatever the employee
    // table stands on.
    d.escolhido(QStringLiteral("00000001"), QStringLiteral("BETA"));
    QCOMPARE(d.Nome->text(), QStringLiteral("OUTRA"));
    QVERIFY(d.Foto->pixmap().isNull());
    dm.TblProtocolo->cancel();
}

QTEST_MAIN(TestHeadingPhoto)
#include "tst_heading_photo.moc"
