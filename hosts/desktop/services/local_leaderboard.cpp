/*
 * Reads a score table from a text file once, keeps it in memory best first, and writes the whole
 * table back after a change. The order set up at load lets add() find a new score's place with one
 * search and describe() number the lines by index.
 */
#include "hosts/desktop/services/local_leaderboard.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/files/checked_write.h"

namespace wingbeat {
namespace {

constexpr char kHeader[] = "wingbeat leaderboard 1";

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::filesystem::path file) : m_file(std::move(file)) {
    std::ifstream in(m_file);
    std::string line;
    // A missing file or a different first line leaves the board empty; the next added score then
    // writes a whole new file.
    if (!in || !std::getline(in, line) || line != kHeader)
        return;
    while (std::getline(in, line) && m_entries.size() < kShownEntries) {
        std::istringstream fields(line);
        Entry entry{};
        std::string rest;
        // A line counts only when it holds exactly two numbers: "57 1000" is kept, "57" and "57
        // 1000 x" are skipped.
        if (fields >> entry.score >> entry.reachedAtSecs && !(fields >> rest))
            m_entries.push_back(entry);
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
}

bool LocalLeaderboard::add(int score, std::int64_t reachedAtSecs) {
    auto known = std::find_if(m_entries.begin(), m_entries.end(),
                              [score](const Entry& e) { return e.score == score; });
    if (known != m_entries.end())
        return true;
    // With 90, 70 and 50 on the board, 60 goes in before 50. A score below all of them gets end(),
    // which is turned away only when the board is full.
    auto place = std::find_if(m_entries.begin(), m_entries.end(),
                              [score](const Entry& e) { return e.score < score; });
    if (place == m_entries.end() && m_entries.size() >= kShownEntries)
        return true;
    m_entries.insert(place, Entry{score, reachedAtSecs});
    if (m_entries.size() > kShownEntries)
        m_entries.resize(kShownEntries);
    return save();
}

std::string LocalLeaderboard::describe() const {
    if (m_entries.empty())
        return "No scores yet.";
    std::string text;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::time_t when = static_cast<std::time_t>(m_entries[i].reachedAtSecs);
        std::tm day{};
        char date[16] = "?";
        // The date is in UTC; a time that gmtime_r cannot convert leaves the "?".
        if (gmtime_r(&when, &day))
            std::strftime(date, sizeof date, "%Y-%m-%d", &day);
        char line[64];
        std::snprintf(line, sizeof line, "%2zu. %6d  %s\n", i + 1, m_entries[i].score, date);
        text += line;
    }
    return text;
}

bool LocalLeaderboard::save() const {
    std::error_code error;
    // The error is not looked at here; the write below decides the result.
    std::filesystem::create_directories(m_file.parent_path(), error);
    std::string text = std::string(kHeader) + "\n";
    for (const Entry& entry : m_entries) {
        text += std::to_string(entry.score) + " " + std::to_string(entry.reachedAtSecs) + "\n";
    }
    if (std::string problem; !stage::replaceFile(m_file.string(), text, problem)) {
        stage::logError("desktop host: could not write the leaderboard %s: %s", m_file.c_str(),
                        problem.c_str());
        return false;
    }
    return true;
}

}  // namespace wingbeat
