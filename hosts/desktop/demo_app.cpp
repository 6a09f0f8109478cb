// The built-in demo application: what the host runs while no game is linked in. Its flaps are
// counted in the settings store under "demo_flaps".
//
// The hook below is weak. The game defines wingbeatCreateApp() itself; linked into the host
// (as a whole archive, so its definition is not dropped), it replaces this one and the host's
// loop stays as it is.
#include <string>

#include "engine/app/application.h"
#include "engine/app/trace_fields.h"
#include "engine/app/wall_clock.h"
#include "engine/base/event_trace.h"
#include "engine/core/actions.h"
#include "engine/core/engine.h"
#include "engine/core/layer.h"
#include "engine/host/purchase_channel.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/control_button.h"

namespace wingbeat {
namespace {

constexpr stage::Color4 kSky{78, 192, 202, 255};
// The settings key of the flaps made over every run.
constexpr const char* kFlapsKey = "demo_flaps";
constexpr stage::Color4 kButtonUp{250, 200, 60, 255};
constexpr stage::Color4 kButtonDown{230, 120, 40, 255};
constexpr stage::Color4 kBird{240, 70, 60, 255};
constexpr stage::Size kButtonSize{240, 96};
constexpr stage::Size kBirdSize{48, 48};
constexpr float kFlapLiftPt = 60;
constexpr double kFlapSec = 0.25;

// A sky, a square "bird" and a button, named like a game command, that makes it hop.
class DemoLayer : public stage::ColorLayer {
  public:
    DemoLayer() : ColorLayer(kSky) {}

    bool init() override {
        if (!ColorLayer::init())
            return false;
        const stage::Size canvas = stage::Engine::shared().designSize();
        stage::ColorLayer* bird = stage::ColorLayer::create(kBird, kBirdSize);
        bird->setName("bird");
        bird->setPosition({canvas.width / 2 - kBirdSize.width / 2, canvas.height * 0.6f});
        addChild(bird, 1);

        stage::ControlButton* button = stage::ControlButton::create();
        button->setName("demo@flap");
        button->setBackground(stage::ControlState::Normal,
                              stage::ColorLayer::create(kButtonUp, kButtonSize));
        button->setBackground(stage::ControlState::Highlighted,
                              stage::ColorLayer::create(kButtonDown, kButtonSize));
        button->setAnchor({0.5f, 0.5f});
        button->setPosition({canvas.width / 2, canvas.height * 0.25f});
        button->addHandler(
            stage::ControlEvent::TouchDown, [bird](stage::Object*, stage::ControlEvent) {
                stage::recordEvent("demo:flap");
                // Every flap is saved, as a game saves what a player does.
                stage::SettingsStore& settings = stage::SettingsStore::shared();
                settings.setInt(kFlapsKey, settings.getInt(kFlapsKey) + 1);
                settings.flush();
                bird->runAction(
                    stage::act::sequence({stage::act::moveBy(kFlapSec, {0, kFlapLiftPt}),
                                          stage::act::moveBy(kFlapSec, {0, -kFlapLiftPt})}));
            });
        addChild(button, 2);

        // Kept hidden, as a closed dialog's buttons are: not there for touches or presses.
        stage::ControlButton* hidden = stage::ControlButton::create();
        hidden->setName("demo@hidden");
        hidden->setBackground(stage::ControlState::Normal,
                              stage::ColorLayer::create(kButtonUp, kButtonSize));
        hidden->setPosition({0, 0});
        hidden->setVisible(false);
        addChild(hidden, 2);
        return true;
    }
};

class DemoApp : public stage::Application {
  public:
    bool launch() override {
        // The channel hands the store's answer over; the demo only says that it arrived.
        stage::setPurchaseHandler([](const stage::PurchaseResult& result) {
            stage::recordEvent("demo:purchase(" +
                               (result.plays ? std::to_string(*result.plays) : "none") + ")");
        });
        stage::Scene* scene = stage::Scene::create();
        DemoLayer* layer = stage::createNode<DemoLayer>();
        if (!layer)
            return false;
        // What a game adds to the runner's trace; the demo's own numbers.
        stage::setTraceFieldProvider("demo", [](stage::TraceWriter& out) {
            out.Key("demo");
            out.StartObject();
            out.Key("clock");
            out.Double(stage::wallClockSec());
            out.Key("ticks");
            out.Uint64(stage::Engine::shared().tickCount());
            out.EndObject();
        });
        scene->addChild(layer);
        stage::Engine::shared().runFirstScene(scene);
        return true;
    }
};

}  // namespace
}  // namespace wingbeat

__attribute__((weak)) void wingbeatCreateApp() {
    new wingbeat::DemoApp;
}
