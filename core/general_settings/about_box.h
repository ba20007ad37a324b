#pragma once

#include <QDialog>

namespace Ui {
class TAboutBox;
}
class QLabel;

// "Sobre": product name, version and the maker's contact.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;
    QLabel *Version = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TAboutBox *ui;
};
