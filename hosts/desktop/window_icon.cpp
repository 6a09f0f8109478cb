/*
 * Looks for the icon file in two places relative to the executable, decodes it and lends its
 * pixels to SDL for the window.
 */
#include "hosts/desktop/window_icon.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/base/log.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "hosts/desktop/content_location.h"

namespace wingbeat {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

void setWindowIcon(SDL_Window* window) {
    const std::string folder = findContentNearExecutable(
        {WINGBEAT_INSTALLED_ICON_FROM_EXECUTABLE, WINGBEAT_BUILT_ICON_FROM_EXECUTABLE},
        WINGBEAT_ICON_FILE);
    const std::string path = (std::filesystem::path(folder) / WINGBEAT_ICON_FILE).string();
    const std::optional<std::string> bytes = stage::FileUtils::readPath(path);
    // An unreadable file and an undecodable one both leave `icon` empty, so one check covers the
    // two.
    std::optional<stage::Image> icon = bytes ? stage::decodeImage(*bytes, path) : std::nullopt;
    if (!icon) {
        stage::logDebug("window: no icon at %s", path.c_str());
        return;
    }
    // The surface borrows the pixels without copying them, so `icon` must outlive it; being
    // declared earlier, it does. The pitch is in bytes: 4 per pixel, so 64 pixels make rows of
    // 256.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->widthPx, icon->heightPx, 32,
                                           icon->widthPx * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface)
        SDL_SetWindowIcon(window, surface.get());
}

}  // namespace wingbeat
