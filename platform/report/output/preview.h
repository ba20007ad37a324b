#pragma once

#include "platform/report/pages/document.h"

#include <QDialog>

#include <functional>

class QLabel;
class QScrollArea;
class QComboBox;
class QHBoxLayout;

// The report preview: a maximised modal window showing the pages as they will print, with
// "Imprimir" offering the print dialog (the system's default printer chosen).
namespace Report {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const Document &doc, QWidget *parent = nullptr);

    // Opens the print dialog and prints the document when the user confirms. True when printed.
    bool printWithDialog();
    // One of a series of previews shown one after another: the title says which, "Fecha" goes on
    // to the next and "Parar" (or Esc) ends the series (the dialog is then rejected).
    void setSeries(int number, int count);

private:
    void showPage(int page);
    void render();

    const Document &m_doc;
    int m_page = 0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    QLabel *m_position = nullptr;
    QComboBox *m_zoom = nullptr;
    QHBoxLayout *m_bar = nullptr;
};

namespace Preview {

enum class Mode {
    Preview,          // the preview; printing from it offers the print dialog
    PreviewThenPrint, // the preview, then the print dialog when it closes
};

// Shows `doc` modally in the preview (maximised).
void show(const Document &doc, Mode mode = Mode::Preview, QWidget *parent = nullptr);

// The preview of document `number` of `count` shown one after another (a receipt per employee):
// false when the clerk stopped the series there.
bool showInSeries(const Document &doc, int number, int count, QWidget *parent = nullptr);

// Tests install a handler that receives every document instead of the window (nothing blocks);
// an empty function goes back to the window.
void setHandler(std::function<void(const Document &doc, Mode mode)> handler);

} // namespace Preview

} // namespace Report
