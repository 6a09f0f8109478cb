// What the scene-file object tests share: ProbeLayer, a scene-file object that records what
// reaches its screen hooks, and a fixture with a running scene, the scene files of
// tests/fixtures/Base compiled into a resource root of their own, and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/base/log.h"
#include "tests/core/engine_fixture.h"

class ProbeLayer : public SpritebuilderBase {
  public:
    static ProbeLayer* create() { return stage::createNode<ProbeLayer>(); }

    bool onResolveSelector(std::string command) override {
        hooks.push_back(command);
        return true;
    }
    bool onResolveSelector(std::string command, std::string parameter) override {
        hooks.push_back(command + "(" + parameter + ")");
        return true;
    }

    // "WORD" for a one-word hook, "WORD(PARAMETER)" for the other, in call order.
    std::vector<std::string> hooks;
};

using ProbeLayerLoader = SceneObjectLoader<ProbeLayer>;

class SceneObjectTest : public stage::testing::EngineFixture {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Reads `fileName` as the game does and puts its root into the running scene.
    ProbeLayer* readProbe(const std::string& fileName, stage::Object* owner = nullptr) {
        ProbeLayer* probe = readSceneObject<ProbeLayer>("ProbeLayer", fileName, owner);
        if (probe)
            scene->addChild(probe);
        return probe;
    }
    // Ticks for `sec` seconds of game time (1/60 s each).
    void seconds(double sec) { ticks(static_cast<int>(std::lround(sec * 60))); }
    // Captured log lines of `level` that contain `text`.
    int logLinesWith(stage::LogLevel level, const std::string& text) const;

    struct LogLine {
        stage::LogLevel level;
        std::string text;
    };
    std::vector<LogLine> logLines;

  private:
    static std::string s_resourceRoot;
    std::string m_savedRoot;
    std::vector<std::string> m_savedSearchPaths;
};
