// How the main window looks to a clerk: what is disabled still reads.
#include "core/shell/main_window.h"
#include "platform/widgets/choices/radio_choice.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

namespace {

// Pixels of `area` that stand out from its background (the colour of its top-left corner): the
// strokes of a text that can be read.
int inkPixels(const QImage &image, const QRect &area)
{
    const QColor background = image.pixelColor(area.topLeft() + QPoint(1, 1));
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background.rgb())) > 60)
                ++ink;
    return ink;
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void disabledTextsStayLegible();
};

void TestLook::disabledTextsStayLegible()
{
    TForm1 w;
    // The disabled options of the record sit on the main window's silver.
    auto *options = new RadioChoice(QStringLiteral("Caso positivo, qual? "),
                                    {{QStringLiteral("Física"), QStringLiteral("F")},
                                     {QStringLiteral("Auditiva"), QStringLiteral("A")}},
                                    0, w.centralWidget());
    options->move(10, 10);
    options->resize(260, 90);
    options->layout()->activate();
    // Drawn without showing: shown, the window would start the program.
    w.resize(1049, 718);
    w.menuBar()->resize(w.width(), w.menuBar()->sizeHint().height());

    // An operator's "Configurações": disabled, and still there to read.
    QAction *cfg = nullptr;
    for (QAction *a : w.menuBar()->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Configurações"))
            cfg = a;
    QVERIFY(cfg && cfg->menu());
    cfg->menu()->setEnabled(false);
    QVERIFY(!cfg->isEnabled());
    const QImage bar = w.menuBar()->grab().toImage();
    const QRect where = w.menuBar()->actionGeometry(cfg);
    QVERIFY(where.isValid());
    QVERIFY2(inkPixels(bar, where) > 20, qPrintable(QString::number(inkPixels(bar, where))));

    options->setEnabled(false);
    for (QRadioButton *b : options->findChildren<QRadioButton *>()) {
        const QImage face = b->grab().toImage();
        // The text beside the round mark.
        const QRect text(face.width() / 4, 0, face.width() * 3 / 4 - 1, face.height() - 1);
        QVERIFY2(inkPixels(face, text) > 20, qPrintable(b->text()));
    }
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
