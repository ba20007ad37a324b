#include "general_settings/about_box.h"

#include "settings/program_folder.h"
#include "version/version_info.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Sobre"));
    setFixedSize(310, 217);
    auto *layout = new QVBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *product = new QLabel(QStringLiteral("Tavolim"), this);
    product->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    layout->addWidget(product, 0, Qt::AlignHCenter);
    Version = new QLabel(QStringLiteral("Versão: "), this);
    Version->setObjectName(QStringLiteral("Version"));
    layout->addWidget(Version, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Desenvolvido por Tavolim Sistemas"), this), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Suporte: suporte@tavolim.com.br"), this), 0, Qt::AlignHCenter);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Version->setText(QStringLiteral("Versão: ")
                     + VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), QStringLiteral("FileVersion")));
}
