#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class Camera;
class Dataset;
class QLabel;
class QPushButton;

// `TForm117` "Captura imagem de webcam": the employee's photo from the system's first camera or
// from a picture file, scaled to 92 × 116 by `ResizeBitmap` and stored as a bitmap in
// `Fotografia` of the employee row. A photo is stored only when a picture came: without a camera
// or with a file that cannot be read the user is told and the old photo stays.
class TForm117 : public QDialog {
    Q_OBJECT
public:
    explicit TForm117(Dataset &registro, QWidget *parent = nullptr);
    ~TForm117() override;

    static constexpr int PhotoWidth = 92;
    static constexpr int PhotoHeight = 116;

    // "Iniciar WebCam" (also on showing): starts the camera; nothing when already started.
    void iniciar();
    // "Desconecta WebCam".
    void desconecta();
    // "Capturar para tabela": the current frame becomes the photo.
    bool capturar();
    // "Capturar de arquivo": asks for a picture file, then deArquivo().
    bool capturarDeArquivo();
    // The picture of `path` becomes the photo; "Tamanho: ... KB" shows its size.
    bool deArquivo(const QString &path);

    QLabel *tamanho() const { return m_size; }
    Camera *camera() const { return m_camera.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool store(const QImage &picture);

    Dataset &m_registro;
    std::unique_ptr<Camera> m_camera;
    QLabel *m_preview = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_size = nullptr;
};
