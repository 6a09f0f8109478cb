// Main thread only, checked: in every build but Release, an entry of the engine, the settings
// store, the audio engine or a texture called from another thread aborts with one line that
// names the entry and the rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/settings/settings_store.h"

namespace stage {
namespace {

void callFromAnotherThread(const std::function<void()>& call) {
    markMainThread();
    std::thread other(call);
    other.join();
}

TEST(MainThreadRuleDeathTest, EachMainThreadOnlyEntryAbortsWhenAnotherThreadCallsIt) {
#ifndef STAGE_THREAD_CHECKS
    GTEST_SKIP() << "a Release build checks no threads";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Taken on the main thread, so each call below meets the check of its own entry.
    Engine& engine = Engine::shared();
    AudioEngine& audio = AudioEngine::shared();
    SettingsStore store;
    const struct {
        const char* entry;
        std::function<void()> call;
    } cases[] = {
        {"Engine::shared", [] { Engine::shared(); }},
        {"Engine::tick", [&engine] { engine.tick(); }},
        {"SettingsStore::setInt", [&store] { store.setInt("GAME_REMAING", 3); }},
        {"SettingsStore::flush", [&store] { store.flush(); }},
        {"AudioEngine::playEffect", [&audio] { audio.playEffect("sounds/sfx_wing.ogg"); }},
        {"Texture::create", [] { Texture::create(Image::filled(2, 2, {255, 0, 0, 255})); }},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(callFromAnotherThread(c.call),
                     std::string(c.entry) + " called off the main thread.*main thread only")
            << c.entry;
    }
#endif
}

}  // namespace
}  // namespace stage
