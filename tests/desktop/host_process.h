// Runs the built demo host as a program in a scratch folder of its own, as users do.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wingbeat::testing {

namespace fs = std::filesystem;

struct HostRun {
    int exitCode = -1;
    std::string errors;  // what the host wrote to stderr
};

// Single quotes for the shell; every argument is the test's own text.
inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class HostProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';  // parameterised tests carry slashes in their names
        }
        dir = fs::temp_directory_path() /
              ("wingbeat_host_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "resources");
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir);
    }

    fs::path path(const std::string& name) const { return dir / name; }
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    // `prefix` goes in front of the host (xvfb-run ...); the host runs in `dir`.
    HostRun runHost(const std::vector<std::string>& args, const std::string& prefix = {}) const {
        std::string command =
            "cd " + quoted(dir.string()) + " && " + prefix + " " + quoted(WINGBEAT_DEMO_HOST);
        for (const std::string& arg : args) command += " " + quoted(arg);
        command += " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        HostRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.errors = readFile(dir / "stderr.txt");
        return run;
    }
    // A headless run of the demo with its own data and resource folders, plus `args`.
    HostRun runHeadless(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--headless", "--data-dir", (dir / "data").string(),
                                   "--resources", (dir / "resources").string()});
        return runHost(args);
    }

    fs::path dir;
};

}  // namespace wingbeat::testing
