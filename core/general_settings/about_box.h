#pragma once

#include <QDialog>

class QLabel;

// "Sobre": product name, version and the maker's contact.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    QLabel *Version = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
