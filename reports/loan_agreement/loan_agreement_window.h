#pragma once

#include "platform/rtf/rtf.h"

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class TForm65;
}

// `TForm65`: the company's loan agreement ("Termo de Comodato"), a rich-text file whose path the
// head-office row keeps in `TermoEmprestimo`. The clerk edits and formats it here and hands the
// saved file to the desktop's program for printing.
class TForm65 : public QDialog {
    Q_OBJECT
public:
    explicit TForm65(QWidget *parent = nullptr);
    ~TForm65() override;

    void BtNewClick();
    void BtOpenClick();
    void BtSaveClick();
    void BtBoldClick();
    void BtItalicClick();
    void BtUnderlineClick();
    void BtStrikeClick();
    void BtBulletsClick();
    void ToolButton2Click();

    QString currentFileName() const { return m_fileName; }

    // Registers the window with the main window's commands and the loans tab's "E".
    static void registraJanela();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    enum class Style { Bold, Italic, Underline, Strike };
    void FormShow();
    void toggle(Style style);
    void align(Qt::Alignment alignment);
    void ComboFontChange(const QString &family);
    void ComboSizeChange(const QString &size);
    void load(const QString &path);
    bool saveTo(const QString &path);
    void storePath(const QString &path);
    // Asks about unsaved changes before the window closes; false keeps it open.
    bool mayClose();

    Ui::TForm65 *ui;
    bool m_shown = false;
    QString m_fileName;
    QString m_storedPath; // the head office's document as last read or stored here
    // The file name the open and save dialogs share once one of them was confirmed.
    QString m_dialogFileName;
    // A file whose pictures, tables or objects the editor could not keep, and what they were.
    QString m_lossyFile;
    QStringList m_lost;
    Rtf::Page m_page = Rtf::A4; // the sheet of the opened file, written back with it
};
