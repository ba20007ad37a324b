/*
 * Sends lines of plain text to a printer by one of two routes and lets the user pick the route and
 * the printer. The raw route joins the lines into one text for the queue; the canvas route trims
 * them and lays them out as a Document, printed like a report. choose() fills a Choice whose two
 * values print() takes, and a chooser, when set, answers in place of the dialog.
 */
#include "platform/report/output/text_printer.h"

#include "platform/report/pages/render.h"

#include "platform/printing/printers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Report::TextPrinter {

bool print(const QStringList &lines, Kind kind, const QString &printerName, QString *error, const QString &title)
{
    // An empty job would come out as a blank sheet (or be refused by the queue as empty).
    if (lines.isEmpty())
        return true;
    if (kind == Kind::DotMatrix) {
        QString text;
        // Raw text needs the carriage return as well, since a line feed alone may only move the
        // paper. A leading "\f" is passed on unchanged.
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        return Printers::printText(printerName, text, true, error, title);
    }
    PageSetup page;
    page.left = page.top = page.right = page.bottom = 0;
    QStringList cut;
    // The form feed takes no column, so it is allowed on top of the 119: "\f" and 130 characters
    // keep the mark and the first 119. The rest is cut, not wrapped.
    for (const QString &line : lines)
        cut << line.left(119 + (line.startsWith(QLatin1Char('\f')) ? 1 : 0));
    Document doc = textDocument(cut, page, 72, Font{QStringLiteral("Courier New"), 10});
    doc.title = title;
    return printToPrinter(doc, printerName, error);
}

namespace {

std::function<bool(Choice &)> &chooser()
{
    static std::function<bool(Choice &)> h;
    return h;
}

// The printers a kind can print to: a dot-matrix printer is a system queue; an ordinary printer
// may also be the built-in PDF printer. The default queue comes first.
QStringList printersFor(Kind kind)
{
    QStringList list = Printers::names();
    if (kind == Kind::DotMatrix)
        list.removeAll(Printers::BuiltinPdfName);
    const QString preferred = Printers::defaultPrinter();
    // The default goes back in only if it was found, so a built-in PDF printer removed above for
    // dot-matrix does not return.
    if (list.removeAll(preferred) > 0)
        list.prepend(preferred);
    return list;
}

} // namespace

bool choose(Choice &choice, QWidget *parent)
{
    if (chooser())
        return chooser()(choice);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TextPrinterChoice"));
    dialog.setWindowTitle(QStringLiteral("Impressão direta"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *canvas = new QRadioButton(QStringLiteral("Impressora comum"), &dialog);
    auto *dotMatrix = new QRadioButton(QStringLiteral("Impressora matricial"), &dialog);
    canvas->setObjectName(QStringLiteral("canvas"));
    dotMatrix->setObjectName(QStringLiteral("dotMatrix"));
    auto *kinds = new QButtonGroup(&dialog);
    // The button ids are the enum values, so checkedId() converts straight back to a Kind.
    kinds->addButton(canvas, int(Kind::Canvas));
    kinds->addButton(dotMatrix, int(Kind::DotMatrix));
    (choice.kind == Kind::DotMatrix ? dotMatrix : canvas)->setChecked(true);
    auto *form = new QFormLayout;
    auto *printers = new QComboBox(&dialog);
    printers->setObjectName(QStringLiteral("printer"));
    form->addRow(QStringLiteral("Tipo de impressora:"), canvas);
    form->addRow(QString(), dotMatrix);
    form->addRow(QStringLiteral("Impressora:"), printers);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancela"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Looks for the caller's printer while the box is empty and for the current one later, so
    // changing the kind keeps the printer if both lists hold it. Otherwise the first entry stays
    // selected.
    auto fill = [&] {
        const QString wanted = printers->count() ? printers->currentText() : choice.printer;
        printers->clear();
        printers->addItems(printersFor(Kind(kinds->checkedId())));
        const int at = printers->findText(wanted);
        if (at >= 0)
            printers->setCurrentIndex(at);
        ok->setEnabled(printers->count() > 0);
    };
    // Must follow the setChecked() above, because the list depends on the checked kind and
    // idClicked does not fire for changes made in code.
    fill();
    QObject::connect(kinds, &QButtonGroup::idClicked, &dialog, [&] { fill(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || printers->currentText().isEmpty())
        return false;
    choice.kind = Kind(kinds->checkedId());
    choice.printer = printers->currentText();
    return true;
}

void setChooser(std::function<bool(Choice &)> handler)
{
    chooser() = std::move(handler);
}

} // namespace Report::TextPrinter
