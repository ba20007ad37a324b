#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

// The system's first camera as the photo window sees it: started and stopped, its frames shown
// as they come, and the current frame taken. Tests install a camera that hands out a frame.
class Camera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Camera() override = default;

    // Starts the first camera; false when the system has none or it cannot start.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The last frame that came; null when none came yet.
    virtual QImage currentFrame() const = 0;

signals:
    void frameChanged(const QImage &frame);
};

namespace Cameras {

// A new camera: Qt Multimedia's unless a test installed a factory.
std::unique_ptr<Camera> create();
// Installs `factory` (an empty one goes back to Qt Multimedia).
void setFactory(std::function<std::unique_ptr<Camera>()> factory);

} // namespace Cameras
