#include "employees/photo/photo_view.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/dataset_binder.h"

#include <QPixmap>

PhotoView::PhotoView(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("FotoEmpregado"));
    setFixedSize(96, 120);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
}

void PhotoView::bindTo(DatasetBinder &binder)
{
    BindAdapter adapter;
    adapter.read = [](QWidget *w) {
        const QByteArray &bytes = static_cast<PhotoView *>(w)->m_bytes;
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    };
    adapter.write = [](QWidget *w, const QVariant &v) { static_cast<PhotoView *>(w)->showPhoto(v.toByteArray()); };
    adapter.watch = [](QWidget *, std::function<void()>, std::function<void()>) {};
    binder.bind(this, QStringLiteral("Fotografia"), adapter);
}

void PhotoView::showPhoto(const QByteArray &bytes)
{
    m_bytes = bytes;
    QPixmap pix;
    if (bytes.isEmpty() || !pix.loadFromData(bytes)) {
        clear();
        return;
    }
    setPixmap(pix.scaled(size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
