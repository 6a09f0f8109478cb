// ProgramLauncher on a web page, which has no programs to start (nor posix_spawn): every start
// is refused with one log line, so no child and no reaper ever exist. The page opens links
// itself, through the host's link entry.
#include "hosts/desktop/services/program_launcher.h"

#include "engine/base/log.h"

namespace wingbeat {

ProgramLauncher::~ProgramLauncher() = default;

bool ProgramLauncher::start(const std::vector<std::string>& argv) {
    stage::logError("%s: a web page starts no programs", argv.empty() ? "(none)" : argv[0].c_str());
    return false;
}

int ProgramLauncher::waitForChildren() {
    return 0;
}

}  // namespace wingbeat
