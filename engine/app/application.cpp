/*
 * Tracks the latest constructed Application through a global pointer that owns nothing; the
 * default lifecycle calls go straight to the shared engine's loop.
 */
#include "engine/app/application.h"

#include "engine/base/log.h"
#include "engine/core/engine.h"

namespace stage {
namespace {

Application* g_current = nullptr;

}  // namespace

Application::Application() {
    if (g_current)
        logError("Application: a second application replaces the current one; make only one");
    g_current = this;
}

Application::~Application() {
    // If A is made and then B, destroying A must leave B current.
    if (g_current == this)
        g_current = nullptr;
}

void Application::enteredBackground() {
    Engine::shared().stopLoop();
}

void Application::willEnterForeground() {
    Engine::shared().startLoop();
}

Application* Application::current() {
    return g_current;
}

void Application::contentChanged(const std::string&) {}

}  // namespace stage
