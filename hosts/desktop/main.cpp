// wingbeat: the desktop host. A window by default; `--headless` for scripted runs.
#include <cstdio>

#include "hosts/desktop/content_location.h"
#include "hosts/desktop/headless_runner.h"
#include "hosts/desktop/host_log.h"
#include "hosts/desktop/host_options.h"
#include "hosts/desktop/window_host.h"
#include "tools/version/program_version.h"

namespace {

// A file the packaged content always holds, relative to its root; the demo host, which needs
// no content, has none. Where the content is looked for, relative to the executable's folder:
// an installation's share folder first, then the build tree's content folder.
constexpr const char* kContentMarker = WINGBEAT_CONTENT_MARKER;

std::string defaultResourceRoot() {
    return wingbeat::findContentNearExecutable(
        {WINGBEAT_INSTALLED_CONTENT_FROM_EXECUTABLE, WINGBEAT_BUILT_CONTENT_FROM_EXECUTABLE},
        kContentMarker);
}

}  // namespace

int main(int argc, char** argv) {
    const wingbeat::ParsedOptions parsed =
        wingbeat::parseHostOptions(argc, argv, defaultResourceRoot());
    if (!parsed.options) {
        std::fprintf(stderr, "wingbeat: %s\n", parsed.error.c_str());
        return wingbeat::kExitBadInput;
    }
    const wingbeat::HostOptions& options = *parsed.options;
    if (options.showHelp) {
        std::fputs(wingbeat::hostUsage(), stdout);
        return wingbeat::kExitOk;
    }
    if (options.showVersion) {
        wingbeat::printProgramVersion("wingbeat");
        return wingbeat::kExitOk;
    }
    if (!wingbeat::holdsContent(options.resourceRoot, kContentMarker)) {
        std::fprintf(stderr, "wingbeat: --resources %s: not the game's packaged content (no %s)\n",
                     options.resourceRoot.c_str(), kContentMarker);
        return wingbeat::kExitBadInput;
    }
    wingbeat::startHostLog(options);
    return options.headless ? wingbeat::runHeadless(options) : wingbeat::runWindow(options);
}
