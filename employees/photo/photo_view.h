#pragma once

#include <QLabel>

class Dataset;
class DatasetBinder;

// The employee's photo, shown from `Fotografia` in any picture format Qt reads (the stored
// photos are bitmaps; others come from earlier imports), scaled into the frame keeping its
// proportions. Read only; no photo, or one that cannot be read, leaves the frame empty.
class PhotoView : public QLabel {
    Q_OBJECT
public:
    // The record's tabs show the photo at about its stored size (92 × 116).
    explicit PhotoView(QWidget *parent = nullptr, QSize frame = QSize(96, 120));

    // Small enough for a window's heading beside the number and name.
    static constexpr QSize HeadingFrame{72, 90};
    // The photo of the employee the data module's employee table stands on, in a heading frame;
    // it changes as that table moves.
    static PhotoView *ofCurrentEmployee(QWidget *parent);

    // Binds the view to `Fotografia` of the binder's row.
    void bindTo(DatasetBinder &binder);
    // Shows `Fotografia` of `registro`'s current row and follows the row as it moves.
    void follow(Dataset &registro);
    // Reads the photo of the employee `numero` of `empresa`, for a window that shows an employee
    // the employee table may not stand on; none when there is no such employee.
    void showEmployee(const QString &numero, const QString &empresa);
    void showPhoto(const QByteArray &bytes);
    bool hasPhoto() const { return !m_bytes.isEmpty(); }

private:
    QByteArray m_bytes;
};
