// The log of a desktop host run: quiet unless asked, and kept in a file.
//
// Warnings and errors show on stderr; --verbose (or WINGBEAT_LOG=debug) shows every debug line
// too. The shown lines also go to the log file: --log-file FILE, or, for a window run, the
// default one under the XDG state folder ("$XDG_STATE_HOME/wingbeat/wingbeat.log"). A headless
// run keeps no log file unless asked, so scripted runs leave nothing behind.
#pragma once

#include "hosts/desktop/host_options.h"

namespace wingbeat {

void startHostLog(const HostOptions& options);

}  // namespace wingbeat
