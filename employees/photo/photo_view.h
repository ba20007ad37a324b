#pragma once

#include <QLabel>

class DatasetBinder;

// The employee's photo, shown from `Fotografia` in any picture format Qt reads (the stored
// photos are bitmaps; others come from earlier imports). Read only.
class PhotoView : public QLabel {
    Q_OBJECT
public:
    explicit PhotoView(QWidget *parent = nullptr);

    // Binds the view to `Fotografia` of the binder's row.
    void bindTo(DatasetBinder &binder);
    void showPhoto(const QByteArray &bytes);
    bool hasPhoto() const { return !m_bytes.isEmpty(); }

private:
    QByteArray m_bytes;
};
