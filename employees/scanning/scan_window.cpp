/*
 * Runs the modal window that takes one page from a scanner and stores it as a JPEG. The page is
 * held in memory after scanning, and nothing touches the disk until the user saves; only then is a
 * free name chosen, checked against the column's limits and written. A successful save keeps the
 * path and closes the dialog, and digitaliza reads that path once exec returns. Failures are shown
 * to the user and leave the window open for another try.
 */
#include "employees/scanning/scan_window.h"

#include "core/wait/wait_window.h"
#include "platform/base/dialogs.h"
#include "platform/desktop/enter_navigation.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The path columns keep Latin-1 text: a name outside it could not be recorded as written.
bool fitsLatin1(const QString &text)
{
    // The test is per UTF-16 unit: "ã" (0xE3) passes, "€" (0x20AC) does not, and both halves of a
    // surrogate pair lie above 0xFF.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

QString pathRefusal(const QString &path, int maxLength)
{
    if (maxLength > 0 && path.size() > maxLength)
        return QStringLiteral("O caminho \"%1\" tem %2 caracteres; cabem %3. Escolha uma pasta de nome mais curto.")
            .arg(path)
            .arg(path.size())
            .arg(maxLength);
    if (!fitsLatin1(path))
        return QStringLiteral("O caminho \"%1\" tem caracteres que não podem ser gravados. Escolha outra pasta.").arg(path);
    return {};
}

TForm124::TForm124(const ScanTarget &target, QWidget *parent)
    : QDialog(parent)
    , m_target(target)
{
    setObjectName(QStringLiteral("TForm124"));
    setWindowTitle(QStringLiteral("Obter digitalização de documento"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("<b>Digitalização de Documentos</b>"), this);
    layout->addWidget(heading);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Scanner"), this));
    m_devices = new QComboBox(this);
    m_devices->setObjectName(QStringLiteral("Scanners"));
    m_devices->setMinimumWidth(260);
    bar->addWidget(m_devices, 1);
    m_obter = new QPushButton(QStringLiteral("Obter Imagem"), this);
    m_obter->setObjectName(QStringLiteral("sButton3"));
    m_salvar = new QPushButton(QStringLiteral("Salvar imagem e registrar na tabela"), this);
    m_salvar->setObjectName(QStringLiteral("sButton2"));
    // A push button in a QDialog is auto-default unless told otherwise, so Enter could press it
    // and start a scan or a save.
    for (QPushButton *b : {m_obter, m_salvar})
        b->setAutoDefault(false);
    bar->addWidget(m_obter);
    bar->addWidget(m_salvar);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_picture = new QLabel(m_scroll);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    resize(720, 560);
    EnterNavigation::install(this);
    connect(m_obter, &QPushButton::clicked, this, &TForm124::obterImagem);
    connect(m_salvar, &QPushButton::clicked, this, &TForm124::salvar);
}

QString TForm124::digitaliza(const ScanTarget &target, QWidget *parent)
{
    TForm124 window(target, parent);
    window.exec();
    return window.savedPath();
}

// True only when exactly one scanner was found, so the caller may scan at once. False covers two
// cases that obterImagem tells apart by the list: empty, with the warning already shown, or
// several entries to choose from.
bool TForm124::listaScanners()
{
    QString error;
    QList<ScannerDevice> found;
    {
        // The inner scope destroys the wait window before a warning can open.
        WaitWindow wait(QStringLiteral("Aguarde, procurando scanners..."), this);
        found = Scanners::current().devices(&error);
    }
    m_devices->clear();
    for (const ScannerDevice &d : found)
        m_devices->addItem(QStringLiteral("%1 (%2)").arg(d.label.trimmed(), d.name), d.name);
    if (found.isEmpty()) {
        Dialogs::warning(error.isEmpty() ? QStringLiteral("Nenhum scanner encontrado.")
                                         : QStringLiteral("Nenhum scanner encontrado: %1").arg(error),
                         this);
        return false;
    }
    // With several scanners the clerk chooses one before the page is taken.
    return found.size() == 1;
}

void TForm124::obterImagem()
{
    // Searching happens only while the list is empty. With several scanners the first click fills
    // the list and stops here; the next click finds entries and scans with the selected one.
    if (m_devices->count() == 0) {
        if (!listaScanners()) {
            if (m_devices->count() > 0) {
                Dialogs::information(QStringLiteral("Escolha o scanner na lista e clique em \"Obter Imagem\"."), this);
                m_devices->setFocus();
            }
            return;
        }
    }
    const QString device = m_devices->currentData().toString();
    ScanResult result;
    {
        WaitWindow wait(QStringLiteral("Aguarde, digitalizando o documento..."), this);
        // The page comes on a worker thread so the windows keep painting meanwhile.
        QEventLoop loop;
        // The lambda writes to the local `result` by reference, so this function must not return
        // before the thread has ended.
        QThread *worker = QThread::create([&result, device] { result = Scanners::current().scan(device); });
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        // Clicks and keys are held back while this loop runs, so the buttons cannot start a second
        // scan meanwhile. A quit sent before the loop starts is not lost, since it is queued from
        // the worker thread.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
        delete worker;
    }
    if (!result.ok()) {
        Dialogs::warning(result.error, this);
        return;
    }
    // Reached only on success: a failed scan leaves the earlier page in memory and on screen.
    m_image = result.image;
    m_picture->setPixmap(QPixmap::fromImage(m_image));
    // The scroll area does not resize its widget, so the label must take the page's size for the
    // scroll bars to reach all of it.
    m_picture->resize(m_image.size());
}

QString TForm124::freePath(const ScanTarget &target, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (target.folder.trimmed().isEmpty()) {
        *error = QStringLiteral("Informe a pasta de documentos antes de digitalizar.");
        return {};
    }
    const QDir dir(target.folder);
    if (!dir.exists()) {
        *error = QStringLiteral("A pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(target.folder));
        return {};
    }
    QString path;
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? target.stem + QStringLiteral(".jpg")
                                    : QStringLiteral("%1_%2.jpg").arg(target.stem).arg(n);
        path = QDir::toNativeSeparators(dir.filePath(name));
        if (!QFileInfo::exists(path))
            break;
    }
    *error = pathRefusal(path, target.maxPathLength);
    // The limit is tested on the final name, suffix included. With a limit of 140 and 123
    // characters up to the last separator, "Doc_00000012.jpg" gives 139 and fits, while
    // "Doc_00000012_2.jpg" gives 141 and is refused.
    return error->isEmpty() ? path : QString();
}

// `error` must not be null here, unlike in freePath.
bool TForm124::writeJpeg(const QImage &image, const QString &path, QString *error)
{
    QFile file(path);
    // NewOnly: a file that appeared meanwhile is left alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QStringLiteral("Não foi possível criar \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(90);
    // JPEG works on 8-bit samples, so a one-bit page is widened to grey first.
    const QImage out = image.format() == QImage::Format_Mono ? image.convertToFormat(QImage::Format_Grayscale8) : image;
    // QFile buffers its output, so a full disk may show only at the flush; the writer then has no
    // error of its own and the file's text is used.
    if (!writer.write(out) || !file.flush()) {
        *error = QStringLiteral("Não foi possível gravar \"%1\": %2")
                     .arg(path, writer.error() != QImageWriter::UnknownError ? writer.errorString() : file.errorString());
        file.close();
        // A partial file left behind would occupy the name and push the next attempt to a "_2"
        // name.
        file.remove();
        return false;
    }
    file.close();
    return true;
}

bool TForm124::salvar()
{
    if (m_image.isNull()) {
        Dialogs::warning(QStringLiteral("Nenhuma imagem foi obtida: clique em \"Obter Imagem\" primeiro."), this);
        return false;
    }
    QString error;
    // The name is chosen at the moment of saving. If another file takes it before writeJpeg opens
    // it, the save fails, and a further click picks the next free number.
    const QString path = freePath(m_target, &error);
    if (path.isEmpty() || !writeJpeg(m_image, path, &error)) {
        Dialogs::warning(error, this);
        return false;
    }
    m_saved = path;
    accept();
    return true;
}
