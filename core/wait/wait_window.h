#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The wait window that long operations show: a message beginning "Aguarde, ", two progress
// lines and a progress bar (hidden unless the caller shows it). Not modal; showing it and each
// new message let pending window messages run once.
class TfrmAtualizando : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAtualizando(QWidget *owner = nullptr);
    ~TfrmAtualizando() override;

    void MostraMensagem(const QString &text);
    QString mensagem() const { return m_message; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // The window in use, if any (at most one at a time).
    static TfrmAtualizando *current();

private:
    QString m_message;
};

// Shows the wait window with `text` for the life of the object.
class WaitWindow {
public:
    explicit WaitWindow(const QString &text, QWidget *owner = nullptr);
    ~WaitWindow();
    WaitWindow(const WaitWindow &) = delete;
    WaitWindow &operator=(const WaitWindow &) = delete;
    TfrmAtualizando *window() const { return m_window; }

private:
    TfrmAtualizando *m_window;
};
