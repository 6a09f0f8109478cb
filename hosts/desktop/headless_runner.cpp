#include "hosts/desktop/headless_runner.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/app/application.h"
#include "engine/app/trace_fields.h"
#include "engine/app/wall_clock.h"
#include "engine/base/event_trace.h"
#include "engine/core/engine.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/control_button.h"
#include "hosts/desktop/host_session.h"
#include "hosts/desktop/input_script.h"
#include "hosts/desktop/scene_dump.h"

namespace wingbeat {
namespace {

constexpr int kCanvasWidthPx = 640;
constexpr int kCanvasHeightPx = 1136;
constexpr double kTickSec = 1.0 / 60.0;
// The script has one finger.
constexpr int kScriptFingerId = 0;

void fail(const std::string& message) {
    std::fprintf(stderr, "wingbeat: %s\n", message.c_str());
}

// The topmost (last drawn) shown control button called `name` in the running scene, or null.
stage::ControlButton* findShownButton(stage::Node* node, const std::string& name) {
    if (!node->isVisible() || !node->isRunning()) return nullptr;
    stage::ControlButton* found = nullptr;
    const auto& children = node->children();
    auto child = children.begin();
    for (; child != children.end() && (*child)->zOrder() < 0; ++child) {
        if (auto* button = findShownButton(*child, name)) found = button;
    }
    auto* self = dynamic_cast<stage::ControlButton*>(node);
    if (self && self->name() == name) found = self;
    for (; child != children.end(); ++child) {
        if (auto* button = findShownButton(*child, name)) found = button;
    }
    return found;
}

std::string traceLine(std::uint64_t tick, const std::vector<std::string>& events) {
    rapidjson::StringBuffer buffer;
    stage::TraceWriter out(buffer);
    out.StartObject();
    out.Key("tick");
    out.Uint64(tick);
    out.Key("scene");
    out.String(mainLayerClassName(stage::Engine::shared().runningScene()).c_str());
    stage::writeTraceFields(out);
    out.Key("events");
    out.StartArray();
    for (const std::string& event : events) out.String(event.c_str());
    out.EndArray();
    out.EndObject();
    return buffer.GetString();
}

class HeadlessRun {
public:
    explicit HeadlessRun(const HostOptions& options) : m_options(options) {}

    int run() {
        if (!loadScript()) return kExitBadInput;
        if (!m_options.tracePath.empty()) {
            m_trace.open(m_options.tracePath, std::ios::out | std::ios::trunc);
            if (!m_trace) {
                fail("--trace " + m_options.tracePath + ": cannot be written");
                return kExitBadInput;
            }
        }
        if (!m_options.screenshots.empty()) {
            m_renderer = stage::SdlRenderer::createOffscreen(kCanvasWidthPx, kCanvasHeightPx);
            if (!m_renderer) {
                fail("the offscreen renderer could not be made");
                return kExitFailed;
            }
        }
        stage::useScriptedWallClock(m_options.clockSec ? *m_options.clockSec : std::floor(stage::wallClockSec()));
        stage::setEventRecording(true);
        const ExitCode started = m_session.start(m_options, {kCanvasWidthPx, kCanvasHeightPx}, HostMode::Headless);
        if (started != kExitOk) {
            fail(m_session.error());
            return started;
        }
        const std::uint64_t ticks = m_options.ticks.value_or(kDefaultHeadlessTicks);
        for (std::uint64_t tick = 0; tick < ticks; ++tick) {
            if (const int code = deliverEventsBefore(tick); code != kExitOk) return code;
            stage::Engine::shared().tick();
            if (const int code = writeOutputsOf(tick); code != kExitOk) return code;
            stage::advanceWallClock(kTickSec);
        }
        m_session.finish();
        return kExitOk;
    }

private:
    bool loadScript() {
        if (m_options.inputPath.empty()) return true;
        std::ifstream file(m_options.inputPath);
        std::stringstream text;
        text << file.rdbuf();
        if (!file) {
            fail("--input " + m_options.inputPath + ": cannot be read");
            return false;
        }
        ParsedScript parsed = parseInputScript(text.str(), m_options.inputPath);
        if (!parsed.events) {
            fail(parsed.error);
            return false;
        }
        m_script = std::move(*parsed.events);
        return true;
    }

    void queueTouch(stage::TouchPhase phase, stage::Vec2 at) {
        stage::TouchDispatcher::shared().queueTouch({kScriptFingerId, phase, at});
    }

    int deliverEventsBefore(std::uint64_t tick) {
        // The releases of taps and presses from the tick before come first.
        for (const stage::Vec2& at : m_releasesDue) queueTouch(stage::TouchPhase::Ended, at);
        m_releasesDue.clear();
        for (; m_nextEvent < m_script.size() && m_script[m_nextEvent].tick <= tick; ++m_nextEvent) {
            const ScriptEvent& event = m_script[m_nextEvent];
            if (const int code = deliver(event); code != kExitOk) return code;
        }
        // Orders the game placed in the last tick and results the script just reported: all are
        // in the main thread's queue before this tick starts, whatever the store thread's timing.
        if (!m_session.waitForStore()) {
            fail("the host's store thread did not answer within " + std::to_string(HostSession::kStoreWaitSec) + " s");
            return kExitFailed;
        }
        return kExitOk;
    }

    int deliver(const ScriptEvent& event) {
        switch (event.action) {
            case ScriptAction::Down: queueTouch(stage::TouchPhase::Began, event.location); break;
            case ScriptAction::Move: queueTouch(stage::TouchPhase::Moved, event.location); break;
            case ScriptAction::Up: queueTouch(stage::TouchPhase::Ended, event.location); break;
            case ScriptAction::Tap:
                queueTouch(stage::TouchPhase::Began, event.location);
                m_releasesDue.push_back(event.location);
                break;
            case ScriptAction::Press: {
                stage::Scene* scene = stage::Engine::shared().runningScene();
                stage::ControlButton* button = scene ? findShownButton(scene, event.text) : nullptr;
                if (!button) {
                    fail(m_options.inputPath + ":" + std::to_string(event.line) + ": tick " +
                         std::to_string(event.tick) + ": no visible control button named '" + event.text + "'");
                    return kExitNoPressTarget;
                }
                const stage::Vec2 centre = button->toWorld({button->size().width / 2, button->size().height / 2});
                queueTouch(stage::TouchPhase::Began, centre);
                m_releasesDue.push_back(centre);
                break;
            }
            case ScriptAction::Purchase: m_session.reportPurchase(event.text); break;
            case ScriptAction::Background:
                if (stage::Application* app = m_session.application()) app->enteredBackground();
                break;
            case ScriptAction::Foreground:
                if (stage::Application* app = m_session.application()) app->willEnterForeground();
                break;
            case ScriptAction::Clock: stage::advanceWallClock(event.seconds); break;
        }
        return kExitOk;
    }

    int writeOutputsOf(std::uint64_t tick) {
        if (m_trace.is_open()) {
            m_trace << traceLine(tick, stage::takeRecordedEvents()) << '\n';
            m_trace.flush();
            if (!m_trace) {
                fail("--trace " + m_options.tracePath + ": writing failed");
                return kExitBadInput;
            }
        } else {
            stage::takeRecordedEvents();
        }
        stage::Scene* scene = stage::Engine::shared().runningScene();
        for (const TickOutput& shot : m_options.screenshots) {
            if (shot.tick != tick) continue;
            m_renderer->beginFrame();
            if (scene) stage::drawTree(*m_renderer, scene);
            if (!m_renderer->saveScreenshot(shot.path)) {
                fail("--screenshot " + std::to_string(tick) + ":" + shot.path + ": cannot be written");
                return kExitBadInput;
            }
        }
        for (const TickOutput& dump : m_options.sceneDumps) {
            if (dump.tick != tick) continue;
            std::ofstream file(dump.path, std::ios::out | std::ios::trunc);
            file << sceneDumpJson(scene, tick) << '\n';
            if (!file) {
                fail("--dump-scene " + std::to_string(tick) + ":" + dump.path + ": cannot be written");
                return kExitBadInput;
            }
        }
        return kExitOk;
    }

    const HostOptions& m_options;
    HostSession m_session;
    std::vector<ScriptEvent> m_script;
    std::size_t m_nextEvent = 0;
    std::vector<stage::Vec2> m_releasesDue;
    std::ofstream m_trace;
    std::unique_ptr<stage::SdlRenderer> m_renderer;
};

}  // namespace

int runHeadless(const HostOptions& options) {
    return HeadlessRun(options).run();
}

}  // namespace wingbeat
