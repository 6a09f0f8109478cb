// LocalLeaderboard: the desktop host's leaderboard, kept in a small text file of its own.
//
// It keeps the best ten different scores with the time each was first reached; the game sends
// its best score after every run, so a score already on the board changes nothing. Every change
// is written to a new file that then replaces the old one, so a crash leaves the old or the new
// board, never a torn one. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wingbeat {

class LocalLeaderboard {
  public:
    static constexpr std::size_t kShownEntries = 10;

    struct Entry {
        int score;
        std::int64_t reachedAtSecs;  // host clock, seconds since the epoch
    };

    // Reads the board from `file` (missing: empty; unreadable lines are skipped).
    explicit LocalLeaderboard(std::filesystem::path file);

    // Adds `score` if it is new and among the best ten, and writes the board. False when the
    // file could not be written (the board in memory still has the score).
    bool add(int score, std::int64_t reachedAtSecs);
    // Best first; ties keep the earlier one first.
    const std::vector<Entry>& entries() const { return m_entries; }
    // The board as lines for a player: "1.  57  2026-12-22", or a line saying it is empty.
    std::string describe() const;

  private:
    bool save() const;
    std::filesystem::path m_file;
    std::vector<Entry> m_entries;
};

}  // namespace wingbeat
