#include "employees/photo/photo_view.h"

#include "core/data/data_module.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/statements/statement.h"
#include "platform/dataset/views/dataset_binder.h"

#include <QPixmap>

PhotoView::PhotoView(QWidget *parent, QSize frame)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("FotoEmpregado"));
    setFixedSize(frame);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
}

PhotoView *PhotoView::ofCurrentEmployee(QWidget *parent)
{
    auto *view = new PhotoView(parent, HeadingFrame);
    if (Dataset *registro = hasDM() ? DM().TblRegistro : nullptr)
        view->follow(*registro);
    return view;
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

void PhotoView::follow(Dataset &registro)
{
    // A binder of its own: the view never takes typing, so it never holds anything back from a
    // post of the table it watches.
    bindTo(*new DatasetBinder(&registro, this));
}

void PhotoView::showEmployee(const QString &numero, const QString &empresa)
{
    QVariant bytes;
    if (!numero.isEmpty())
        (void)Statement::scalar(QStringLiteral("select Fotografia from registro where (numero = :numero) and "
                                               "(Empresa = :empresa)"),
                                {{QStringLiteral("numero"), numero}, {QStringLiteral("empresa"), empresa}}, &bytes);
    // A photo that cannot be read is shown as none: the heading is there to recognise the
    // employee, not to report on the database.
    showPhoto(bytes.toByteArray());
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
