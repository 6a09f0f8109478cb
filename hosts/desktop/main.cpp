// wingbeat: the desktop host. A window by default; `--headless` for scripted runs.
#include <cstdio>

#include "hosts/desktop/headless_runner.h"
#include "hosts/desktop/host_options.h"
#include "hosts/desktop/window_host.h"

int main(int argc, char** argv) {
    const wingbeat::ParsedOptions parsed =
        wingbeat::parseHostOptions(argc, argv, WINGBEAT_DEFAULT_RESOURCES);
    if (!parsed.options) {
        std::fprintf(stderr, "wingbeat: %s\n", parsed.error.c_str());
        return wingbeat::kExitBadInput;
    }
    return parsed.options->headless ? wingbeat::runHeadless(*parsed.options)
                                    : wingbeat::runWindow(*parsed.options);
}
