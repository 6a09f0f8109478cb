// The built game, run headless on the packaged tree as a player's scripted run: its trace and
// its screenshots, in a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/file_utils.h"
#include "engine/render/image.h"

namespace picture_test {

namespace fs = std::filesystem;

// The wall clock of every run, seconds since the epoch (the documented flow's).
constexpr char kClockSec[] = "1700000000";

inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class GameScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name) c = c == '/' ? '_' : c;
        dir = fs::temp_directory_path() /
              ("wingbeat_picture_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir);
    }

    // Runs `ticks` ticks of `script` from a fresh installation with `extra` options; the
    // trace's lines land in `trace`. True when the game exits with 0.
    bool runGame(const fs::path& script, int ticks, const std::vector<std::string>& extra = {}) {
        std::string command =
            std::string("LSAN_OPTIONS=suppressions=") + quoted(WINGBEAT_LSAN_SUPPRESSIONS) + " " +
            quoted(WINGBEAT_HOST) + " --headless --resources " + quoted(WINGBEAT_PACKAGE_DIR) +
            " --data-dir " + quoted((dir / "data").string()) + " --clock " + kClockSec +
            " --ticks " + std::to_string(ticks) + " --input " + quoted(script.string()) +
            " --trace " + quoted((dir / "trace.jsonl").string());
        for (const std::string& arg : extra) command += " " + quoted(arg);
        command += " 2>" + quoted((dir / "errors.txt").string());
        const int status = std::system(command.c_str());
        trace.clear();
        std::ifstream lines(dir / "trace.jsonl");
        for (std::string line; std::getline(lines, line);) {
            trace.emplace_back();
            trace.back().Parse(line.c_str());
        }
        return status == 0;
    }
    // The screenshot option for `tick`, written in the scratch folder.
    std::vector<std::string> screenshotAt(int tick) const {
        return {"--screenshot", std::to_string(tick) + ":" + shotPath(tick).string()};
    }
    fs::path shotPath(int tick) const { return dir / ("tick" + std::to_string(tick) + ".png"); }
    std::optional<stage::Image> shot(int tick) const {
        std::optional<std::string> bytes = stage::FileUtils::readPath(shotPath(tick).string());
        return bytes ? stage::decodeImage(*bytes, shotPath(tick).string()) : std::nullopt;
    }
    std::string errors() const {
        std::ifstream file(dir / "errors.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path dir;
    std::vector<rapidjson::Document> trace;
};

}  // namespace picture_test
