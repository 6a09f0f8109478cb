/*
 * Builds a small node tree once, in the constructor, and draws that same tree on each call of
 * draw(). The tree is the decoded pause view, or a plain colour layer when the view is absent,
 * unreadable or does not decode.
 */
#include "hosts/desktop/pause_overlay.h"

#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/files/file_utils.h"
#include "engine/render/draw_tree.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/scene_reader.h"

namespace wingbeat {
namespace {

constexpr const char* kPauseView = "Pause.ccbi";
// The veil without the view: the content's ink at 78 %, as the view's own veil.
constexpr stage::Color4 kVeil{28, 20, 51, 200};

stage::Node* readPauseView() {
    // Content without the view is a normal case, so it falls back without a log line; only a view
    // that fails to decode is logged.
    if (!stage::FileUtils::shared().exists(kPauseView))
        return nullptr;
    const std::optional<std::string> bytes = stage::FileUtils::shared().readAll(kPauseView);
    if (!bytes)
        return nullptr;
    stage::SceneReader* reader = stage::SceneReader::create(stage::NodeLoaderRegistry::shared());
    stage::Node* view = reader->readBytes(*bytes, kPauseView);
    if (!view)
        stage::logError("%s does not read; pausing shows the veil alone", kPauseView);
    return view;
}

}  // namespace

PauseOverlay::PauseOverlay(stage::Size canvas) {
    stage::Node* view = readPauseView();
    m_root = stage::RefPtr<stage::Node>(view ? view : stage::ColorLayer::create(kVeil, canvas));
}

PauseOverlay::~PauseOverlay() = default;

void PauseOverlay::draw(stage::Renderer& renderer) const {
    stage::drawTree(renderer, m_root.get());
}

}  // namespace wingbeat
