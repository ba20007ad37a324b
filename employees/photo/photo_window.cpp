/*
 * Takes a picture from the camera or from a file and writes it to the employee row. Both sources
 * meet in store(), which scales the picture, encodes it as BMP, shows it, sets the field and posts
 * the row. Showing the window starts the camera and closing it stops it. Frames signalled by the
 * camera feed only the preview, while a capture asks the camera for its current frame. The dataset
 * is held by reference, so it must outlive the window.
 */
#include "employees/photo/photo_window.h"

#include "core/data/data_module.h"
#include "core/helpers/files.h"
#include "employees/photo/resize_bitmap.h"
#include "platform/base/dialogs.h"
#include "platform/camera/camera.h"
#include "platform/dataset/dataset.h"
#include "platform/desktop/enter_navigation.h"
#include "platform/format/formats.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm117::TForm117(Dataset &registro, QWidget *parent)
    : QDialog(parent)
    , m_registro(registro)
    , m_camera(Cameras::create())
{
    setObjectName(QStringLiteral("TForm117"));
    setWindowTitle(QStringLiteral("Captura imagem de webcam"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Panel1"));
    m_preview->setFixedSize(320, 240);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    left->addWidget(m_preview);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("Tamanho"));
    left->addWidget(m_size);
    left->addStretch();
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(PhotoWidth + 4, PhotoHeight + 4);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    right->addWidget(m_picture, 0, Qt::AlignHCenter);
    const auto button = [this, right](const QString &caption, const char *name, auto slot) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // click one, such as a capture that posts the row.
        b->setAutoDefault(false);
        right->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("Capturar para tabela"), "sButton1", [this] { capturar(); });
    button(QStringLiteral("Capturar de arquivo"), "sButton5", [this] { capturarDeArquivo(); });
    button(QStringLiteral("Iniciar WebCam"), "sButton2", [this] { iniciar(); });
    button(QStringLiteral("Desconecta WebCam"), "sButton3", [this] { desconecta(); });
    right->addStretch();
    button(QStringLiteral("Fecha"), "sButton4", [this] { close(); });
    layout->addLayout(right);
    EnterNavigation::install(this);

    // Each frame is fitted whole into the 320 × 240 preview: one of 1280 × 720 shows as 320 × 180.
    connect(m_camera.get(), &Camera::frameChanged, this, [this](const QImage &frame) {
        m_preview->setPixmap(QPixmap::fromImage(frame.scaled(m_preview->size(), Qt::KeepAspectRatio)));
    });
}

// Defined here, where Camera is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TForm117::~TForm117() = default;

void TForm117::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    iniciar();
}

void TForm117::closeEvent(QCloseEvent *event)
{
    desconecta();
    QDialog::closeEvent(event);
}

void TForm117::iniciar()
{
    // Cleared before the early return, so a file's size disappears even when the camera is already
    // running.
    m_size->clear();
    if (m_camera->isActive())
        return;
    if (!m_camera->start())
        m_preview->setText(QStringLiteral("Nenhuma câmera conectada"));
}

void TForm117::desconecta()
{
    if (m_camera->isActive())
        m_camera->stop();
    // Runs for a stopped camera too, which also removes the "Nenhuma câmera conectada" text left
    // by a failed start.
    m_preview->clear();
}

bool TForm117::capturar()
{
    // An inactive camera and one without a frame both end as a null image, so a single check
    // covers them.
    const QImage frame = m_camera->isActive() ? m_camera->currentFrame() : QImage();
    if (frame.isNull()) {
        Dialogs::warning(QStringLiteral("Nenhuma câmera conectada: a foto não foi capturada."), this);
        return false;
    }
    return store(frame);
}

bool TForm117::capturarDeArquivo()
{
    QStringList patterns;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    const QString path = Dialogs::openFile(QStringLiteral("Abrir imagem"), QString(),
                                           QStringLiteral("Imagens (%1)").arg(patterns.join(QLatin1Char(' '))), this);
    // An empty path means no file was chosen: the result is false, without a message.
    return !path.isEmpty() && deArquivo(path);
}

bool TForm117::deArquivo(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file; without it a phone's portrait picture could be
    // stored lying on its side.
    reader.setAutoTransform(true);
    // A phone's 50-megapixel picture fits; a picture claiming far more is refused, not allocated.
    reader.setAllocationLimit(512);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        Dialogs::warning(QStringLiteral("Não foi possível ler a imagem \"%1\": %2").arg(path, reader.errorString()), this);
        return false;
    }
    // This is the size of the chosen file, not of the bitmap stored: 51200 bytes count as 50 KB.
    m_size->setText(QStringLiteral("Tamanho: ") + Format::number(double(tbFileSize(path)) / 1024.0, QStringLiteral("#,0.00"))
                    + QStringLiteral(" KB"));
    return store(picture);
}

bool TForm117::store(const QImage &picture)
{
    const QImage photo = ResizeBitmap(picture, PhotoWidth, PhotoHeight);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    if (photo.isNull() || !buffer.open(QIODevice::WriteOnly) || !photo.save(&buffer, "BMP")) {
        Dialogs::warning(QStringLiteral("Não foi possível converter a imagem."), this);
        return false;
    }
    m_picture->setPixmap(QPixmap::fromImage(photo));
    // A row already in edit is used as it stands, so other values typed there are posted together
    // with the photo.
    if (!m_registro.isEditing()) {
        if (const DbError e = m_registro.edit(); !e.ok()) {
            Dialogs::warning(e.message, this);
            return false;
        }
    }
    m_registro.setValue(QStringLiteral("Fotografia"), bmp);
    // A refused post is shown and the row stays in edit with the new photo and all else typed.
    if (!DM().grava(m_registro, this).ok())
        return false;
    (void)m_registro.edit();
    // The post has succeeded by now, so the result stays true even if the row could not be put
    // back into edit.
    return true;
}
