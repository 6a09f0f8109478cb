// Where the desktop host finds the packaged content when --resources does not say: next to its
// own executable, so that a build tree and an installation work wherever they are put.
#pragma once

#include <string>
#include <vector>

namespace wingbeat {

// The first of `candidates` (folders relative to the running executable's folder, e.g.
// "../share/wingbeat") that holds `marker` (a file of the content, relative to its root); the
// last candidate when none does. With an empty marker any existing folder will do.
std::string findContentNearExecutable(const std::vector<std::string>& candidates,
                                      const std::string& marker);

// True when `root` holds `marker`; with an empty marker, when `root` is a folder.
bool holdsContent(const std::string& root, const std::string& marker);

}  // namespace wingbeat
