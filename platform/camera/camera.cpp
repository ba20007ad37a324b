/*
 * Hands out what the installed factory returns, or a new QtCamera when none is set; the factory is
 * global and unlocked.
 */
#include "platform/camera/camera.h"

#include "platform/camera/qt_camera.h"

namespace {
std::function<std::unique_ptr<Camera>()> g_factory;
}

std::unique_ptr<Camera> Cameras::create()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<QtCamera>();
}

void Cameras::setFactory(std::function<std::unique_ptr<Camera>()> factory)
{
    g_factory = std::move(factory);
}
