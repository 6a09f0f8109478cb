// course-check: flies the course in the game itself and says whether, and how closely, every
// pattern can be passed.
//
//   course-check [--resources DIR] [--search-path P]... [--course FILE] [--jobs N]
//                [--script OUT.input] [--plot OUT.png] [--report OUT.txt]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/ConfigReaders.h"
#include "Classes/data/MyPlayer.h"
#include "Classes/data/ResourceManager.h"
#include "Classes/game/Brain.h"
#include "Classes/game/Pillar.h"
#include "engine/files/checked_write.h"
#include "engine/files/file_utils.h"
#include "tools/course-check/difficulty_plot.h"
#include "tools/course-check/segment_workers.h"
#include "tools/version/program_version.h"

namespace {

using namespace coursecheck;

const char kUsage[] =
    "usage: course-check [--resources DIR] [--search-path P]... [--course FILE] [--jobs N]\n"
    "                    [--script OUT.input] [--plot OUT.png] [--report OUT.txt]\n"
    "Flies the course in the game's own gameplay layer: for every checkpoint it searches taps\n"
    "that carry the bird to the next one (the segments side by side, N at a time; default: one\n"
    "per core), then plays the whole course with them from a fresh installation. It reports,\n"
    "per pattern, the smallest clearance (design points between the bird's circle and the\n"
    "nearest outline key point) and the difficulty (the share of the searched flights that met\n"
    "the pattern and ended on it), draws the difficulty as a PNG plot, writes the taps as an\n"
    "input script for `wingbeat --headless`, and names the story chapters that the course's\n"
    "brains can never open.\n"
    "DIR is the packaged resource root (default: the one the build made) and P the folders\n"
    "under it searched in order (default: spriteBuilder); FILE a course in place of\n"
    "xml/block_test.xml.\n"
    "Exit status: 0 every pattern can be passed; 1 a pattern cannot (named on stderr);\n"
    "2 bad arguments or files.\n"
    "  --help, -h             this text\n"
    "  --version              the version of this build\n";

constexpr int kExitImpassable = 1;
constexpr int kExitBadInput = 2;

// After the end of the course the script runs this long, so the last pattern's point counts.
constexpr int kScriptTailTicks = 60;
// Where a tap lands: the middle of the canvas, on the HUD's full-screen button.
constexpr char kTapAt[] = "320 568";

struct Options {
    WorldOptions world;
    // 0 means not given; parse() then puts in the number of cores.
    int jobs = 0;
    std::string scriptPath, plotPath, reportPath;
};

// Walks the arguments once. A repeated option overrides the earlier one, except --search-path,
// which adds up. --help and --version end the process at once with status 0, whatever follows
// them.
bool parse(int argc, char** argv, Options& options) {
    options.world.resourceRoot = WINGBEAT_DEFAULT_RESOURCES;
    std::vector<std::string> searchPaths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches no branch that needs one, so it is
        // reported as an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--version") {
            wingbeat::printProgramVersion("course-check");
            std::exit(0);
        } else if (arg == "--resources" && hasValue) {
            options.world.resourceRoot = argv[++i];
        } else if (arg == "--search-path" && hasValue) {
            searchPaths.emplace_back(argv[++i]);
        } else if (arg == "--course" && hasValue) {
            options.world.coursePath = argv[++i];
        } else if (arg == "--jobs" && hasValue) {
            // atoi turns text without leading digits into 0, which the range check refuses.
            options.jobs = std::atoi(argv[++i]);
            if (options.jobs < 1 || options.jobs > 256) {
                std::fprintf(stderr, "course-check: --jobs takes 1 to 256\n");
                return false;
            }
        } else if (arg == "--script" && hasValue) {
            options.scriptPath = argv[++i];
        } else if (arg == "--plot" && hasValue) {
            options.plotPath = argv[++i];
        } else if (arg == "--report" && hasValue) {
            options.reportPath = argv[++i];
        } else {
            std::fprintf(stderr, "course-check: unknown argument \"%s\"\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    // Folders named on the command line replace the default folder; they are not added to it.
    options.world.searchPaths =
        searchPaths.empty() ? std::vector<std::string>{"spriteBuilder"} : searchPaths;
    // hardware_concurrency() may return 0 when the count is unknown, hence the minimum of one.
    if (options.jobs == 0)
        options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return true;
}

// The course as the game reads it, before any game code runs (the workers fork from here).
bool readCourse(const WorldOptions& options, PipelineTable& course) {
    std::optional<std::string> text;
    if (!options.coursePath.empty()) {
        text = stage::FileUtils::readPath(options.coursePath);
    } else {
        // An instance of its own, so the shared one is not touched before the workers fork.
        stage::FileUtils files;
        files.setResourceRoot(options.resourceRoot);
        files.setSearchPaths(options.searchPaths);
        text = files.readAll("xml/block_test.xml");
    }
    // An empty course counts as unreadable, and main() relies on that when it takes the last id.
    return text && readPipelineTable(*text, course) && !course.empty();
}

// The checkpoints a lost run can restart from (every id minus its roll-back), each with the
// first score that restarts there, and the pattern after the last of each segment.
std::vector<Segment> segmentsOf(const PipelineTable& course, int length) {
    // Ids are visited in rising order and emplace() keeps the first entry, so each checkpoint gets
    // its lowest score. If id 4 rolls back 2 and id 5 rolls back 3, both lead to checkpoint 2,
    // which keeps score 4. Checkpoint 0 is there from the start with score 0, and a roll-back past
    // the beginning is clamped to it.
    std::map<int, int> restartScores{{0, 0}};
    for (const auto& [id, pattern] : course)
        restartScores.emplace(std::max<int>(0, id - static_cast<int>(pattern.backNum)), id);
    std::vector<Segment> segments;
    // Each segment ends where the next one begins. Checkpoints 0 and 2 in a course of length 6
    // give 0 to 2 and 2 to 6.
    for (auto at = restartScores.begin(); at != restartScores.end(); ++at) {
        const auto next = std::next(at);
        segments.push_back(
            {at->first, next == restartScores.end() ? length : next->first, at->second});
    }
    return segments;
}

// Names a pattern for messages and the report. The action is mentioned only when it is not the
// usual AutoPlay, and an id the course lacks gets its bare number.
std::string describe(const PipelineTable& course, int id) {
    auto found = course.find(id);
    if (found == course.end())
        return "pattern " + std::to_string(id);
    std::string text = "pattern " + std::to_string(id) + " (" + found->second.ccbName;
    if (found->second.actionName != "AutoPlay")
        text += ", " + found->second.actionName;
    return text + ", y " + std::to_string(found->second.posY) + ")";
}

// What the whole-course flight showed, pattern by pattern.
struct Playthrough {
    // True only when the whole course was scored and nothing ended the flight.
    bool flown = false;
    std::string problem;
    // One past the last tick flown, counted from the start of play.
    int endTick = 0;
    int score = 0;
    int brainsPlaced = 0;
    int brainsEaten = 0;
    int lastChapter = 0;  // story chapters 0 to this can be opened with the brains placed
    // A pattern that never came within the bird's reach has no entry.
    std::map<int, float> clearance;  // smallest, by pattern id
};

// Story chapters 0 .. the returned number can be opened with `brains` collected (the game's own
// rule: collected brains, capped, give the chapters beyond the first). Uses the world's store.
int lastReadableChapter(int brains) {
    // Works out the chapter by resetting the player's brain count and collecting anew, so the
    // count of the finished run is lost. Read that count first.
    MyPlayer* player = MyPlayer::getInstance();
    player->resetOwnBrainCount();
    for (int brain = 0; brain < brains; ++brain) player->updateBrainCount();
    return player->countPage();
}

// Plays the taps in the game from a fresh installation, the bird flown by the game's update.
Playthrough play(const WorldOptions& options, const std::vector<int>& taps) {
    Playthrough result;
    // Lives only as long as this function, so all that is read from the player's store has to be
    // read before the return.
    CourseWorld world;
    if (!world.start(options, result.problem))
        return result;
    GameLayer& game = world.layer();
    const int length = world.courseLength();
    std::set<int> withBrain, seen;
    // Index of the next tap to deliver. The taps must be in rising order, because only this one is
    // compared with the tick.
    std::size_t nextTap = 0;
    bool pastEnd = false;
    int endSeen = -1;
    while (!pastEnd) {
        // Taken before world.play(), which moves the counter on.
        const int tick = world.tick();
        const bool tap = nextTap < taps.size() && taps[nextTap] == tick;
        nextTap += tap;
        // Fetched before the tick, and the pointers hold inside the callback because the engine's
        // own tick, which may drop pillars, comes after it.
        const std::vector<LivePattern> live = world.livePatterns();
        world.play(tap, [&] {
            for (const LivePattern& pattern : live) {
                // Each pattern is looked at for a brain only the first time it is seen, so a brain
                // eaten later still counts as placed.
                if (seen.insert(pattern.id).second && pattern.pillar->getBrainNode() &&
                    pattern.pillar->getBrainNode()->childByTag(Brain::kBrainTag))
                    withBrain.insert(pattern.id);
                if (!world.withinReach(*pattern.pillar))
                    continue;
                // Starts at the largest float, so the first measured clearance always replaces it
                // and later ones can only lower it. Measured after the layer's update but before
                // the timers move the patterns, it matches what that tick's collision tests saw.
                auto [at, inserted] =
                    result.clearance.emplace(pattern.id, std::numeric_limits<float>::max());
                at->second = std::min(at->second, game.pillarClearance(*pattern.pillar));
            }
        });
        // A falling bird has hit a pillar; an end layer without that state means the ground.
        if (game.m_gameState == GAME_STATE_FALLING || game.m_gameEndLayer) {
            result.problem =
                "the bird hit " +
                std::string(game.m_gameState == GAME_STATE_FALLING ? "a pillar" : "the ground") +
                " on tick " + std::to_string(tick);
            break;
        }
        // Remembers the first tick with the full score. The flight goes on past it while taps are
        // still to be delivered, so the whole plan is tried.
        if (endSeen < 0 && game.m_score >= length)
            endSeen = tick;
        pastEnd = endSeen >= 0 && nextTap == taps.size() && tick >= taps.back() + 1;
    }
    result.endTick = world.tick();
    result.score = game.m_score;
    result.brainsPlaced = static_cast<int>(withBrain.size());
    // Must come before lastReadableChapter(), which overwrites the count.
    result.brainsEaten = static_cast<int>(MyPlayer::getInstance()->ownBrainCount());
    result.lastChapter = lastReadableChapter(result.brainsPlaced);
    // A full score alone is not enough if the bird then hit something before the taps ran out.
    result.flown = result.problem.empty() && result.score >= length;
    return result;
}

// The tick numbers are written as the search found them, relative to the start of play. With an
// endTick of 5002 the header asks for 5002 + 60 = 5062 ticks.
std::string scriptText(const std::vector<int>& taps, int length, int endTick) {
    std::ostringstream out;
    out << "# Taps that fly the whole course (" << length
        << " patterns), written by course-check.\n"
        << "# Ticks count from the first tick of play (play starts on tick 0 of this script);\n"
        << "# the content test finds when play starts in `wingbeat --headless` and moves them.\n"
        << "# Length: --ticks " << endTick + kScriptTailTicks << " after that start.\n";
    for (int tick : taps) out << tick << " tap " << kTapAt << '\n';
    return out.str();
}

// False with the message printed when `text` cannot replace the file at `path`.
bool writeOutput(const char* option, const std::string& path, const std::string& text) {
    std::string error;
    if (stage::replaceFile(path, text, error))
        return true;
    std::fprintf(stderr, "course-check: %s %s: %s\n", option, path.c_str(), error.c_str());
    return false;
}

}  // namespace

// Works in stages, each needing the one before: read the course, search all segments, check that
// each was passed, replay the whole-course taps in the game, then build the report. Output files
// are written only at the end, so a course that fails leaves existing ones as they were. A failed
// write ends the program, but files written before it stay.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options))
        return kExitBadInput;
    PipelineTable course;
    if (!readCourse(options.world, course)) {
        std::fprintf(stderr, "course-check: no course could be read from %s\n",
                     options.world.coursePath.empty()
                         ? (options.world.resourceRoot + " (xml/block_test.xml)").c_str()
                         : options.world.coursePath.c_str());
        return kExitBadInput;
    }
    // The same length that CourseWorld::courseLength() computes, so the score to reach agrees in
    // the search and the replay.
    const int length = course.rbegin()->first + 1;
    // Each segment as a lost run restarts there, side by side with the whole course flown from
    // the first run of a fresh installation (the longest, so it goes first).
    std::vector<Segment> searches = segmentsOf(course, length);
    searches.insert(searches.begin(), Segment{0, length, 0});
    std::vector<SegmentResult> segments = searchSegments(options.world, searches, options.jobs);
    // Relies on the results coming back in the order of the searches. It is a copy, because the
    // erase below would leave a reference pointing at another segment.
    const SegmentResult whole = segments.front();
    segments.erase(segments.begin());
    // Put last, so that a failure is reported from the checkpoint segments first and the counting
    // below can leave this one out by stopping one short.
    segments.push_back(whole);

    for (const SegmentResult& segment : segments) {
        if (!segment.passed) {
            // No pattern to name means the search broke down for another reason, such as a pattern
            // that never passes the bird, so the status is that of bad input, not of an impassable
            // pattern.
            if (segment.failedPattern < 0) {
                std::fprintf(stderr, "course-check: the segment from checkpoint %d: %s\n",
                             segment.checkpoint, segment.problem.c_str());
                return kExitBadInput;
            }
            std::fprintf(stderr, "course-check: %s cannot be passed: from checkpoint %d, %s\n",
                         describe(course, segment.failedPattern).c_str(), segment.checkpoint,
                         segment.problem.c_str());
            return kExitImpassable;
        }
    }
    const std::vector<int>& taps = whole.taps;
    std::map<int, PatternCounts> counts;
    // The whole-course search is skipped here; it crosses the same patterns again and would mix
    // its flights into the checkpoint segments' figures. A pattern met in several segments has its
    // counts added up.
    for (std::size_t index = 0; index + 1 < segments.size(); ++index) {
        const SegmentResult& segment = segments[index];
        for (const auto& [id, figures] : segment.patterns) {
            counts[id].met += figures.met;
            counts[id].ended += figures.ended;
        }
    }

    // The search steps the flight code on its own; this replay lets the layer's own update fly the
    // bird and confirms that the taps hold there.
    const Playthrough flight = play(options.world, taps);
    if (!flight.flown) {
        std::fprintf(stderr,
                     "course-check: the taps found do not fly the course in the game: %s "
                     "(score %d of %d)\n",
                     flight.problem.c_str(), flight.score, length);
        return kExitBadInput;
    }

    std::ostringstream report;
    report << "pattern                                      clearance  difficulty\n";
    std::vector<PatternFigures> figures;
    std::set<int> checkpointSet;
    for (const SegmentResult& segment : segments) checkpointSet.insert(segment.checkpoint);
    for (const auto& [id, pattern] : course) {
        PatternFigures figure;
        figure.id = id;
        // A pattern no search met gets a zero entry here, and the test below then avoids dividing
        // by zero.
        const PatternCounts& seen = counts[id];
        // With 200 met and 30 ended this is 0.15, printed as 15.0 %.
        figure.difficulty =
            seen.met > 0 ? static_cast<float>(seen.ended) / static_cast<float>(seen.met) : 0;
        auto clearance = flight.clearance.find(id);
        // 0 stands in when the flight never measured the pattern.
        figure.clearance = clearance == flight.clearance.end() ? 0 : clearance->second;
        figure.checkpoint = checkpointSet.count(id) > 0;
        figures.push_back(figure);
        char line[160];
        // The name is padded to 44 characters but not cut there, so a longer one pushes its
        // figures to the right; the buffer limits the whole line.
        std::snprintf(line, sizeof line, "%-44s %7.1f pt %9.1f %%\n", describe(course, id).c_str(),
                      static_cast<double>(figure.clearance),
                      static_cast<double>(figure.difficulty * 100));
        report << line;
    }
    const int lastChapter = flight.lastChapter;
    // Asked only now, because it was play() that loaded the game's configuration into this
    // process.
    const int chapters =
        static_cast<int>(ResourceManager::getInstance()->m_storyRowPageCounts.size());
    report << "brains: " << flight.brainsPlaced << " placed on the course, " << flight.brainsEaten
           << " eaten by the flight; story chapters 0 to " << lastChapter << " can be opened\n";
    // A warning only: the exit status does not change. If chapters 0 to 5 can be opened out of 8,
    // chapters 6 and 7 are named, as Rows 7 and 8.
    for (int chapter = lastChapter + 1; chapter < chapters; ++chapter) {
        std::fprintf(stderr,
                     "course-check: story chapter %d (xml/word.xml, Row %d) can never be read: the "
                     "course's brains open chapters 0 to %d\n",
                     chapter, chapter + 1, lastChapter);
    }

    // The report goes to the file or to standard output, not both.
    if (!options.reportPath.empty()) {
        if (!writeOutput("--report", options.reportPath, report.str()))
            return kExitBadInput;
    } else {
        std::cout << report.str();
    }
    if (!options.scriptPath.empty() &&
        !writeOutput("--script", options.scriptPath, scriptText(taps, length, flight.endTick)))
        return kExitBadInput;
    if (!options.plotPath.empty()) {
        std::string error;
        if (!drawDifficultyPlot(figures, options.plotPath, error)) {
            std::fprintf(stderr, "course-check: --plot %s: %s\n", options.plotPath.c_str(),
                         error.c_str());
            return kExitBadInput;
        }
    }
    return 0;
}
