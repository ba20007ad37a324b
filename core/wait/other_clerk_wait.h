#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Shown while an action waits for another clerk's work (a run of the same kind, rows another
// clerk's transaction holds): what it waits for, and "Desistir" to stop waiting (the action then
// writes nothing). Modal, so nothing else starts while the action waits; it goes away as soon as
// the wait is over.
class OtherClerkWait : public QDialog {
    Q_OBJECT
public:
    explicit OtherClerkWait(const QString &text, QWidget *parent = nullptr);
    ~OtherClerkWait() override;

    QString text() const;
    QPushButton *desistir() const { return m_desistir; }
    bool gaveUp() const { return m_gaveUp; }

    // Makes every action that waits for another clerk's work show this window (the program does so at
    // start; a test that drives a waiting window does so too).
    static void install();

protected:
    void reject() override; // Esc and the title bar give up too

private:
    QLabel *m_text = nullptr;
    QPushButton *m_desistir = nullptr;
    bool m_gaveUp = false;
};
