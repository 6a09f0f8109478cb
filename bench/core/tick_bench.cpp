// One engine tick of a busy scene: 60 nodes, 40 running actions, 10 interval timers, the
// per-tick work of a gameplay screen without drawing. Goal: median ≤ 5 µs.
// Tearing down N nodes of the running scene, each with two actions and two timers: the cost per
// node must not grow with N (goals: 10,000 nodes ≤ 1.5 × ten times 1,000; 100,000 ≤ 1.3 × ten
// times 10,000).
#include <benchmark/benchmark.h>

#include "engine/core/actions.h"
#include "engine/core/engine.h"

namespace stage {
namespace {

void BM_TickBusyScene(benchmark::State& state) {
    Engine& engine = Engine::shared();
    engine.reset();
    Scene* scene = Scene::create();
    engine.runFirstScene(scene);
    std::vector<Node*> nodes;
    for (int i = 0; i < 60; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i * 10), 100);
        (i < 30 ? static_cast<Node*>(scene) : nodes[static_cast<std::size_t>(i - 30)])
            ->addChild(node, i % 3);
        nodes.push_back(node);
    }
    // The kinds of looping actions the screens run: bobbing, rocking, pulsing, fading.
    for (int i = 0; i < 40; ++i) {
        Node* node = nodes[static_cast<std::size_t>(i)];
        switch (i % 4) {
            case 0:
                node->runAction(act::forever(
                    act::sequence({act::moveBy(0.5, {0, 3}), act::moveBy(0.5, {0, -3})})));
                break;
            case 1:
                node->runAction(
                    act::forever(act::sequence({act::rotateBy(0.5, 3), act::rotateBy(0.5, -3)})));
                break;
            case 2:
                node->runAction(
                    act::forever(act::sequence({act::scaleTo(0.5, 1.1f, 1.0f), act::delay(0.2),
                                                act::scaleTo(0.5, 1.05f, 1.05f)})));
                break;
            default:
                node->runAction(
                    act::forever(act::sequence({act::fadeOut(0.15), act::fadeIn(0.15)})));
                break;
        }
    }
    int fired = 0;
    for (int i = 0; i < 10; ++i) {
        nodes[static_cast<std::size_t>(50 + i)]->schedule(
            "timer", [&fired](float) { ++fired; }, i < 5 ? 0.0 : 0.12);
    }
    engine.tick();  // drain the creation pool
    for (auto _ : state) {
        engine.tick();
    }
    benchmark::DoNotOptimize(fired);
    engine.reset();
}
BENCHMARK(BM_TickBusyScene)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DestroyNodesWithActionsAndTimers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine& engine = Engine::shared();
    engine.reset();
    Scene* scene = Scene::create();
    engine.runFirstScene(scene);
    engine.tick();
    for (auto _ : state) {
        state.PauseTiming();
        Node* parent = Node::create();
        scene->addChild(parent);
        for (int i = 0; i < count; ++i) {
            Node* node = Node::create();
            parent->addChild(node);
            node->runAction(act::forever(act::rotateBy(1, 90)));
            node->runAction(act::moveBy(2, {10, 0}));
            node->schedule(
                "every tick", [](float) {}, 0);
            node->schedule(
                "every second", [](float) {}, 1);
        }
        engine.tick();  // the creation pool drains: the tree holds the only references
        state.ResumeTiming();
        scene->removeChild(parent);  // the parent and its children go, with their entries
    }
    state.SetItemsProcessed(state.iterations() * count);
    engine.reset();
}
BENCHMARK(BM_DestroyNodesWithActionsAndTimers)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace stage
