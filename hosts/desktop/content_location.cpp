/*
 * Joins each candidate to the executable's folder, or to the current folder when /proc/self/exe
 * cannot be read, and returns the first that passes the disk test. A returned path may still lack
 * the content, since the last candidate is the fallback.
 */
#include "hosts/desktop/content_location.h"

#include <filesystem>
#include <system_error>

namespace wingbeat {
namespace {

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : self.parent_path();
}

}  // namespace

bool holdsContent(const std::string& root, const std::string& marker) {
    std::error_code error;
    // With the error_code overloads a missing path yields false instead of throwing.
    return marker.empty() ? fs::is_directory(root, error)
                          : fs::is_regular_file(fs::path(root) / marker, error);
}

std::string findContentNearExecutable(const std::vector<std::string>& candidates,
                                      const std::string& marker) {
    const fs::path folder = executableFolder();
    for (const std::string& candidate : candidates) {
        // Purely textual: /opt/app/bin with ../share/wingbeat gives /opt/app/share/wingbeat.
        const std::string root = (folder / candidate).lexically_normal().string();
        if (holdsContent(root, marker))
            return root;
    }
    return candidates.empty() ? folder.string()
                              : (folder / candidates.back()).lexically_normal().string();
}

}  // namespace wingbeat
