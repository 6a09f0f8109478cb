// LiveReload: the window picks up scene files and XML files that the content build rewrites,
// without a restart (--live-reload).
//
// The game reads a copy of the packaged tree, made when the window starts; the build keeps
// writing the tree itself. The kernel tells of every file written or renamed in the tree
// (inotify, read without waiting after each tick, so no frame waits for the disk), and the copy
// is brought up to date at once: a changed scene file (.ccbi) or XML file is checked first (the
// scene file must decode, the XML must parse), and only a sound one replaces the game's copy,
// written whole through the checked writer (engine/files/checked_write.h), with one log line.
// Where the kernel cannot watch the tree (too many watches) the tree is walked every
// kPollTicks ticks instead, with one log line. The game reads scene files anew
// for every scene and pattern, so a new one shows at the next scene that reads it; an XML file
// the game keeps in tables is read again at once (between two ticks, through the application's
// contentChanged()). A broken file is refused with its error, and the game keeps the old one.
// Other files (images, fonts, sounds) are not reloaded. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace wingbeat {

class LiveReload {
  public:
    LiveReload() = default;
    // Copies the tree at `packagedRoot` and starts watching it; false with `error` when it
    // cannot be copied.
    bool start(const std::string& packagedRoot, std::string& error);
    // Stops watching and removes the copy.
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // The copy the game reads instead of the packaged tree.
    std::string liveRoot() const { return m_liveRoot.string(); }
    // Called after every tick: takes in the files changed since (without a watch, every
    // kPollTicks ticks, walks the tree).
    void afterTick(std::uint64_t tick);

    // Ticks between two walks of the tree when it cannot be watched (half a second).
    static constexpr std::uint64_t kPollTicks = 30;

  private:
    struct Seen {
        std::filesystem::file_time_type writtenAt;
        std::uintmax_t size = 0;
    };
    // Watches `folder` and every folder under it; false when the kernel refuses a watch.
    bool watchTree(const std::filesystem::path& folder);
    // Reads what the kernel reported since the last call and considers each file named.
    void takeChanges();
    // Walks the whole tree for changed files.
    void poll();
    void consider(const std::filesystem::path& file);

    std::filesystem::path m_packagedRoot;
    std::filesystem::path m_liveRoot;
    std::map<std::filesystem::path, Seen> m_seen;  // by path relative to the root
    // The inotify descriptor (-1: walking instead) and the folder of each watch.
    int m_watcher = -1;
    std::map<int, std::filesystem::path> m_watchedFolders;
};

}  // namespace wingbeat
