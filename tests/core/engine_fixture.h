// A fresh engine with a running scene for every test, and a way to run ticks.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"

namespace stage::testing {

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::shared().reset();
        scene = Scene::create();
        Engine::shared().runFirstScene(scene);
    }
    void TearDown() override { Engine::shared().reset(); }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) Engine::shared().tick();
    }
    // A plain node already in the running scene.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }

    Scene* scene = nullptr;
};

}  // namespace stage::testing
