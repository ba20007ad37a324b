#pragma once

#include <QDialog>

namespace Ui {
class TForm171;
}
struct WorkingContext;

// "Atualização de tabelas": runs the dated changes on its own connection to the database chosen
// at start, stores the date of the last one in "Rure.ini" and closes itself. Rejected when the
// program is to end (no database name, time-out or connection error, already shown).
class TForm171 : public QDialog {
    Q_OBJECT
public:
    explicit TForm171(const WorkingContext &ctx, QWidget *parent = nullptr, int connectBoundMs = 60000);
    ~TForm171() override;

    // Connection name of the window's own connection.
    static QString connectionName();

    void ExecutaAtualizacoes();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape and the title bar do not end the program: the window closes itself when done.
    void reject() override;

private:
    bool ConectaBase();

    Ui::TForm171 *ui;
    const WorkingContext &m_ctx;
    int m_boundMs;
    bool m_started = false;
    QString m_storedDate;
};
