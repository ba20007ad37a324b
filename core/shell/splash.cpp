#include "shell/splash.h"

#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap picture()
{
    QPixmap pixmap(420, 220);
    pixmap.fill(QColor(0xc0, 0xc0, 0xc0));
    QPainter p(&pixmap);
    p.setPen(QColor(0x1a, 0x4d, 0x8f));
    QFont title = p.font();
    title.setPointSize(30);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 40, 420, 80), Qt::AlignCenter, QStringLiteral("Tavolim"));
    QFont small = p.font();
    small.setPointSize(12);
    small.setBold(false);
    p.setFont(small);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 140, 420, 40), Qt::AlignCenter, QStringLiteral("--- Aguarde ---"));
    return pixmap;
}

} // namespace

TForm14::TForm14()
    : QSplashScreen(picture())
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Abertura"));
    AcertaPadraoData();
}

void AcertaPadraoData()
{
    // '.' as the decimal and ',' as the thousands separator, as the program always had; dates and
    // names are formatted explicitly where they are shown.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(locale);
}
