#include "hosts/desktop/headless_runner.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/app/trace_fields.h"
#include "engine/app/wall_clock.h"
#include "engine/base/event_trace.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/render/draw_tree.h"
#include "engine/render/sdl_renderer.h"
#include "engine/resources/texture_cache.h"
#include "hosts/desktop/host_session.h"
#include "hosts/desktop/scene_dump.h"
#include "hosts/desktop/script_player.h"

namespace wingbeat {
namespace {

constexpr int kCanvasWidthPx = 640;
constexpr int kCanvasHeightPx = 1136;
constexpr double kTickSec = 1.0 / 60.0;

// Headless ticks run far faster than the texture cache's thread decodes a sheet image. Before a
// tick the run waits until every image asked for is decoded and handed to the main thread, so a
// loading screen takes the same ticks on every machine. A loader that never answers is given up
// on after this long, and the run goes on.
constexpr auto kImageDecodeWaitLimit = std::chrono::seconds(10);

void waitForImageDecodes() {
    const stage::TextureCache& textures = stage::TextureCache::shared();
    const auto giveUpAt = std::chrono::steady_clock::now() + kImageDecodeWaitLimit;
    while (textures.pendingLoads() > stage::pendingMainThreadTasks() &&
           std::chrono::steady_clock::now() < giveUpAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void fail(const std::string& message) {
    std::fprintf(stderr, "wingbeat: %s\n", message.c_str());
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
        std::vector<ScriptEvent> script;
        if (!m_options.inputPath.empty()) {
            std::string problem;
            auto loaded = loadInputScript(m_options.inputPath, problem);
            if (!loaded) {
                fail(problem);
                return kExitBadInput;
            }
            script = std::move(*loaded);
        }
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
        stage::useScriptedWallClock(m_options.clockSec ? *m_options.clockSec
                                                       : std::floor(stage::wallClockSec()));
        stage::setEventRecording(true);
        const ExitCode started =
            m_session.start(m_options, {kCanvasWidthPx, kCanvasHeightPx}, HostMode::Headless);
        if (started != kExitOk) {
            fail(m_session.error());
            return started;
        }
        ScriptPlayer player(std::move(script), m_options.inputPath, m_session);
        const std::uint64_t ticks = m_options.ticks.value_or(kDefaultHeadlessTicks);
        for (std::uint64_t tick = 0; tick < ticks; ++tick) {
            if (const int code = player.deliverBefore(tick); code != kExitOk)
                return code;
            waitForImageDecodes();
            stage::Engine::shared().tick();
            if (const int code = writeOutputsOf(tick); code != kExitOk)
                return code;
            stage::advanceWallClock(kTickSec);
        }
        return m_session.finish();
    }

  private:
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
            if (shot.tick != tick)
                continue;
            m_renderer->beginFrame();
            if (scene)
                stage::drawTree(*m_renderer, scene);
            if (!m_renderer->saveScreenshot(shot.path)) {
                fail("--screenshot " + std::to_string(tick) + ":" + shot.path +
                     ": cannot be written");
                return kExitBadInput;
            }
        }
        for (const TickOutput& dump : m_options.sceneDumps) {
            if (dump.tick != tick)
                continue;
            std::ofstream file(dump.path, std::ios::out | std::ios::trunc);
            file << sceneDumpJson(scene, tick) << '\n';
            if (!file) {
                fail("--dump-scene " + std::to_string(tick) + ":" + dump.path +
                     ": cannot be written");
                return kExitBadInput;
            }
        }
        return kExitOk;
    }

    const HostOptions& m_options;
    HostSession m_session;
    std::ofstream m_trace;
    std::unique_ptr<stage::SdlRenderer> m_renderer;
};

}  // namespace

int runHeadless(const HostOptions& options) {
    return HeadlessRun(options).run();
}

}  // namespace wingbeat
