/*
 * Turns resource names into paths of existing regular files under one root and reads files whole.
 * A name is checked first, then tried in each search path and last in the root itself, and the
 * first regular file found wins. Failures come back as an empty path or no value, so callers test
 * the result and catch nothing.
 */
#include "engine/files/file_utils.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "engine/base/log.h"

namespace stage {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils* files = new FileUtils;  // lives as long as the process
    return *files;
}

void FileUtils::setResourceRoot(std::string root) {
    m_root = root.empty() ? "." : std::move(root);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    m_searchPaths.clear();
    for (auto& path : paths) {
        // An empty path passes without the check, since isSafeName refuses empty names:
        // join("res", "") gives "res/", so that entry searches the root at its place in the order.
        if (!path.empty() && !isSafeName(path)) {
            logError("FileUtils: search path \"%s\" leaves the resource tree; ignored",
                     path.c_str());
            continue;
        }
        m_searchPaths.push_back(std::move(path));
    }
}

bool FileUtils::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Checks one part between slashes per pass: "a/../b" is refused at its second part, while
    // "a..b" is one part and passes. With a trailing slash the last pass sees an empty part.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

std::string FileUtils::resolve(const std::string& name) const {
    if (!isSafeName(name)) {
        logError("FileUtils: refused resource name \"%s\" (absolute or leaving the resource tree)",
                 name.c_str());
        return {};
    }
    for (const auto& folder : m_searchPaths) {
        std::string candidate = join(join(m_root, folder), name);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = join(m_root, name);
    return isRegularFile(candidate) ? candidate : std::string();
}

std::optional<std::string> FileUtils::readAll(const std::string& name) const {
    const std::string path = resolve(name);
    if (path.empty())
        return std::nullopt;
    return readPath(path);
}

std::optional<std::string> FileUtils::readPath(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    std::string contents;
    char buffer[64 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        contents.append(buffer, got);
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. An empty
    // file therefore gives an empty string, while a failed read drops what was gathered.
    if (std::ferror(file.get())) {
        logError("FileUtils: reading \"%s\" failed", path.c_str());
        return std::nullopt;
    }
    return contents;
}

}  // namespace stage
