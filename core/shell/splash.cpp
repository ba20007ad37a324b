#include "core/shell/splash.h"

#include "ui_splash.h"

#include <QApplication>
#include <QLayout>
#include <QLocale>
#include <QPixmap>
#include <QStyle>

namespace {

// The splash shows its layout as one picture: the layout is drawn once, off screen.
QPixmap picture()
{
    QWidget layout;
    Ui::TForm14 ui;
    ui.setupUi(&layout);
    ui.Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    layout.setAttribute(Qt::WA_DontShowOnScreen);
    layout.setFixedSize(layout.size());
    layout.layout()->activate();
    return layout.grab();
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
