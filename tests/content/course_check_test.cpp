// course-check on fixture courses: a pattern added by its scene source and its course rows is
// traced by the build and flown, story chapters its brains cannot open are named, and a pattern
// no bird can pass fails the check by name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct CheckRun {
    int exitCode = -1;
    std::string report;
    std::string errors;
};

// course-check over the fixture tree with `course` (a file of fixtures/course).
CheckRun checkFixtureCourse(const std::string& course) {
    const fs::path work =
        fs::temp_directory_path() / ("wingbeat-course-check-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::string command =
        std::string("\"") + WINGBEAT_COURSE_CHECK + "\" --resources \"" +
        WINGBEAT_COURSE_FIXTURE_ROOT + "\" --search-path fixture --search-path spriteBuilder" +
        " --jobs 2 --course \"" + WINGBEAT_COURSE_FIXTURES + "/" + course + "\" --report \"" +
        (work / "report.txt").string() + "\" 2> \"" + (work / "errors.txt").string() + "\"";
    const int status = std::system(command.c_str());
    CheckRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.report = readWhole(work / "report.txt");
    run.errors = readWhole(work / "errors.txt");
    fs::remove_all(work);
    return run;
}

TEST(CourseCheck, APatternAddedByItsSourceAndItsCourseRowsIsTracedAndFlown) {
    // Twelve patterns place one brain (on pattern 6): the packaged story's chapters 1 to 4
    // stay shut, and each is named.
    const std::string outlines =
        readWhole(fs::path(WINGBEAT_COURSE_FIXTURE_ROOT) / "fixture/xml/nodeinfo.xml");
    for (const char* traced : {"<ccb name=\"pillar_fixture_narrow\">", "<node name=\"ChildSpr1\">",
                               "<node name=\"ChildSpr2\">"}) {
        EXPECT_NE(outlines.find(traced), std::string::npos) << traced << " in\n" << outlines;
    }
    const CheckRun run = checkFixtureCourse("passable_course.xml");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (int id : {0, 11}) {
        EXPECT_NE(run.report.find("pattern " + std::to_string(id) + " (pillar_fixture_narrow"),
                  std::string::npos)
            << run.report;
    }
    EXPECT_NE(run.report.find("brains: 1 placed on the course"), std::string::npos) << run.report;
    for (int chapter = 1; chapter <= 4; ++chapter) {
        EXPECT_NE(run.errors.find("story chapter " + std::to_string(chapter) +
                                  " (xml/word.xml, Row " + std::to_string(chapter + 1) +
                                  ") can never be read: the course's brains open chapters 0 to 0"),
                  std::string::npos)
            << run.errors;
    }
}

TEST(CourseCheck, FailsNamingTheFirstPatternThatCannotBePassed) {
    const CheckRun run = checkFixtureCourse("impassable_course.xml");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("pattern 3 (pillar_fixture_wall, y 600) cannot be passed"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(run.report.empty()) << "a failed check writes no report";
}

}  // namespace
