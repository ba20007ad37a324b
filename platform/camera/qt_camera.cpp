/*
 * Runs the first video input through a capture session into a video sink and keeps the latest
 * frame as an image. start() builds the three Qt objects and stop() deletes them, so a camera can
 * be started again. Each usable frame is stored before frameChanged is emitted.
 */
#include "platform/camera/qt_camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

QtCamera::QtCamera(QObject *parent)
    : Camera(parent)
{
}

QtCamera::~QtCamera()
{
    stop();
}

bool QtCamera::start()
{
    if (isActive())
        return true;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        return false;
    m_frame = QImage();
    m_camera = new QCamera(inputs.first(), this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        const QImage image = frame.toImage();
        if (image.isNull())
            return;
        m_frame = image;
        emit frameChanged(m_frame);
    });
    m_camera->start();
    // Only an error known at once counts as failure; a camera not yet active but without an error
    // is left to come up.
    if (!m_camera->isActive() && m_camera->error() != QCamera::NoError) {
        stop();
        return false;
    }
    return true;
}

void QtCamera::stop()
{
    if (m_camera)
        m_camera->stop();
    // The session goes first because it refers to the other two.
    delete m_session;
    delete m_sink;
    delete m_camera;
    m_session = nullptr;
    m_sink = nullptr;
    m_camera = nullptr;
    m_frame = QImage();
}

bool QtCamera::isActive() const
{
    return m_camera != nullptr;
}
