// LiveReload: the window picks up scene files and XML files that the content build rewrites,
// without a restart (--live-reload).
//
// The game reads a copy of the packaged tree, made when the window starts; the build keeps
// writing the tree itself. About twice a second the copy is brought up to date: a changed scene
// file (.ccbi) or XML file is checked first (the scene file must decode, the XML must parse), and
// only a sound one replaces the game's copy, with one log line. The game reads scene files anew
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
    // Copies the tree at `packagedRoot`; false with `error` when it cannot be copied.
    bool start(const std::string& packagedRoot, std::string& error);
    // Removes the copy.
    ~LiveReload();

    // The copy the game reads instead of the packaged tree.
    std::string liveRoot() const { return m_liveRoot.string(); }
    // Called after every tick: every kPollTicks ticks, looks for changed files.
    void afterTick(std::uint64_t tick);
    // Looks for changed files now.
    void poll();

    // Ticks between two looks at the packaged tree (half a second).
    static constexpr std::uint64_t kPollTicks = 30;

  private:
    struct Seen {
        std::filesystem::file_time_type writtenAt;
        std::uintmax_t size = 0;
    };
    void consider(const std::filesystem::path& file);

    std::filesystem::path m_packagedRoot;
    std::filesystem::path m_liveRoot;
    std::map<std::filesystem::path, Seen> m_seen;  // by path relative to the root
};

}  // namespace wingbeat
