// FileUtils: how the game finds and reads its packaged resources.
//
// Resources live under one root folder (the packaged tree). A relative resource name such as
// "xml/tollgate.xml" is looked up in each search path under the root, in order, then in the
// root itself. Names are resource names, not file-system paths: a name that is absolute or
// that climbs out with ".." is refused (logged, nothing found), so content can never make the
// game open files outside its tree. Process-wide; main thread, except the pure
// reading functions, which loader threads may call with a resolved path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stage {

class FileUtils {
  public:
    static FileUtils& shared();

    // The packaged tree's root folder (absolute or relative to the working directory).
    void setResourceRoot(std::string root);
    const std::string& resourceRoot() const { return m_root; }
    // Folders under the root searched before the root itself, in order ("spriteBuilder").
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }

    // The full path of an existing resource, or empty when it is missing or refused.
    std::string resolve(const std::string& name) const;
    bool exists(const std::string& name) const { return !resolve(name).empty(); }
    // The whole file, or nothing when it is missing, refused or unreadable.
    std::optional<std::string> readAll(const std::string& name) const;

    // True for a name that stays inside the tree: relative, no ".." part, no NUL.
    static bool isSafeName(const std::string& name);
    // Reads a file by its file-system path (no search); nothing if it cannot be read.
    static std::optional<std::string> readPath(const std::string& path);

  private:
    std::string m_root = ".";
    std::vector<std::string> m_searchPaths;
};

}  // namespace stage
