#include "Classes/platform/CrossPlatform.h"

#include "engine/host/host_bridge.h"
#include "engine/host/host_classes.h"

namespace {

// What the game assumes when the host has no language class.
constexpr int kChineseWhenUnknown = 1;

}  // namespace

CrossPlatform::~CrossPlatform() = default;

int CrossPlatform::getCurrentLanguage() {
    return stage::callHostInt(stage::kLanguageClass, "isZH", kChineseWhenUnknown);
}
