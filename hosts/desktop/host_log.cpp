/*
 * Sets the log level and picks the log file: a named path wins, and a window run without one uses
 * the default path.
 */
#include "hosts/desktop/host_log.h"

#include "engine/base/log.h"
#include "engine/base/log_file.h"

namespace wingbeat {

void startHostLog(const HostOptions& options) {
    if (options.verbose)
        stage::setShownLogLevel(stage::LogLevel::Debug);
    std::string path = options.logFilePath;
    if (path.empty() && !options.headless)
        path = stage::LogFile::defaultPath();
    if (!path.empty())
        stage::setLogFile(stage::LogFile::open(path));
}

}  // namespace wingbeat
