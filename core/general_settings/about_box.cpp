/*
 * Fills a fixed-size dialog from its form and reads the version from the program file on each
 * show, not at construction.
 */
#include "core/general_settings/about_box.h"

#include "ui_about_box.h"

#include "core/settings/program_folder.h"
#include "core/version/version_info.h"

#include <QApplication>
#include <QStyle>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TAboutBox)
{
    ui->setupUi(this);
    // Must follow setupUi(), which gives the dialog the size fixed here.
    setFixedSize(size());
    ui->ProgramIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Version = ui->Version;
}

TAboutBox::~TAboutBox()
{
    delete ui;
}

void TAboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Version->setText(QStringLiteral("Versão: ")
                     + VersionInfo::VerificaVersaoArquivo(ProgramFolder::programFile(), QStringLiteral("FileVersion")));
}
