/*
 * Shows a laid-out document one page at a time in a modal dialog and prints it on request. The
 * page buttons go through showPage(), which limits the number and calls render(); the zoom box
 * calls render() directly, and the page picture is made anew each time. show() and showInSeries()
 * pass the document to a handler when one is set and run the dialog otherwise. The dialog keeps a
 * reference to the document, not a copy, so the document must outlive it.
 */
#include "platform/report/output/preview.h"

#include "platform/report/pages/render.h"

#include "platform/base/dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Report {

PreviewDialog::PreviewDialog(const Document &doc, QWidget *parent) : QDialog(parent), m_doc(doc)
{
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualização") : doc.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *bar = m_bar = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    auto *first = new QPushButton(QStringLiteral("|<"), this);
    auto *previous = new QPushButton(QStringLiteral("<"), this);
    auto *next = new QPushButton(QStringLiteral(">"), this);
    auto *last = new QPushButton(QStringLiteral(">|"), this);
    m_position = new QLabel(this);
    m_zoom = new QComboBox(this);
    m_zoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                      QStringLiteral("200%")});
    // Index 2 is "100%". The change signal is connected further down, so this does not reach
    // render() while m_view is still null.
    m_zoom->setCurrentIndex(2);
    auto *close = new QPushButton(QStringLiteral("Fecha"), this);
    bar->addWidget(print);
    bar->addSpacing(12);
    bar->addWidget(first);
    bar->addWidget(previous);
    bar->addWidget(m_position);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addSpacing(12);
    bar->addWidget(m_zoom);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll);

    connect(print, &QPushButton::clicked, this, [this] { printWithDialog(); });
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(m_doc.pageCount() - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    showPage(0);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void PreviewDialog::setSeries(int number, int count)
{
    // Extends the title already set, as in "Recibo (2 de 5)", so it is meant to be called once per
    // dialog.
    setWindowTitle(QStringLiteral("%1 (%2 de %3)").arg(windowTitle()).arg(number).arg(count));
    auto *stop = new QPushButton(QStringLiteral("Parar"), this);
    stop->setToolTip(QStringLiteral("Não mostrar os próximos"));
    // The close button is the bar's last entry, so count() - 1 puts the new button between the
    // stretch and it.
    m_bar->insertWidget(m_bar->count() - 1, stop);
    connect(stop, &QPushButton::clicked, this, &QDialog::reject);
}

void PreviewDialog::showPage(int page)
{
    // The buttons pass their target unchecked: with 5 pages, 5 becomes 4 and -1 becomes 0. The
    // inner max keeps the upper bound at 0 for an empty document, since std::clamp needs bounds in
    // order.
    m_page = std::clamp(page, 0, std::max(0, m_doc.pageCount() - 1));
    render();
}

void PreviewDialog::render()
{
    m_position->setText(QStringLiteral("Página %1 de %2").arg(m_doc.pageCount() ? m_page + 1 : 0).arg(m_doc.pageCount()));
    // The label is itself the value: "150%" loses its last character and gives 1.5, so a new entry
    // must be a number followed by one character.
    const double zoom = m_zoom->currentText().chopped(1).toDouble() / 100.0;
    // At 150% on a screen with a pixel ratio of 2 this is 96 * 1.5 * 2 = 288 dpi. The pixmap is
    // marked with the same ratio below, so it shows at 1.5 times the size with full screen detail.
    const double dpi = 96 * zoom * devicePixelRatioF();
    QImage image = m_doc.pageCount() ? pageImage(m_doc, m_page, dpi)
                                     : QImage(QSize(qRound(m_doc.pageSize.width() * dpi / 25.4),
                                                    qRound(m_doc.pageSize.height() * dpi / 25.4)),
                                              QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the blank sheet standing in for an empty document has
    // to be filled.
    if (!m_doc.pageCount())
        image.fill(Qt::white);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    m_view->setPixmap(pixmap);
    m_view->adjustSize();
}

bool PreviewDialog::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    if (!defaultName.isEmpty())
        printer.setPrinterName(defaultName);
    printer.setDocName(m_doc.title);
    printer.setFromTo(1, std::max(1, m_doc.pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, m_doc.pageCount()));
    // Cancelling returns false silently, while a failed print below also shows its reason.
    if (!Dialogs::execDialog(dialog))
        return false;
    QString why;
    if (printDocument(m_doc, printer, &why))
        return true;
    Dialogs::warning(why, this);
    return false;
}

namespace Preview {

namespace {
std::function<void(const Document &, Mode)> &handler()
{
    static std::function<void(const Document &, Mode)> h;
    return h;
}
} // namespace

void show(const Document &doc, Mode mode, QWidget *parent)
{
    if (handler()) {
        handler()(doc, mode);
        return;
    }
    PreviewDialog dialog(doc, parent);
    dialog.exec();
    // The preview has closed but its object is still alive, and the print dialog follows whichever
    // way it was closed.
    if (mode == Mode::PreviewThenPrint)
        dialog.printWithDialog();
}

bool showInSeries(const Document &doc, int number, int count, QWidget *parent)
{
    if (handler()) {
        handler()(doc, Mode::Preview);
        return true;
    }
    PreviewDialog dialog(doc, parent);
    dialog.setSeries(number, count);
    // Closing the window from its title bar also rejects the dialog, so it ends the series too.
    return dialog.exec() == QDialog::Accepted;
}

void setHandler(std::function<void(const Document &, Mode)> h)
{
    handler() = std::move(h);
}

} // namespace Preview

} // namespace Report
