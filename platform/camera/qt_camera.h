#pragma once

#include "platform/camera/camera.h"

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The first video input that Qt Multimedia lists (GStreamer on Linux).
class QtCamera : public Camera {
    Q_OBJECT
public:
    explicit QtCamera(QObject *parent = nullptr);
    ~QtCamera() override;

    bool start() override;
    void stop() override;
    bool isActive() const override;
    QImage currentFrame() const override { return m_frame; }

private:
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_frame;
};
