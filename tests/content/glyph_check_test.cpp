// glyph-check: the packaged texts have every glyph they draw, and a story page with a character
// its font lacks fails the check, naming the file, the text and the character.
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

struct GlyphRun {
    int exitCode = -1;
    std::string errors;
};

GlyphRun checkGlyphs(const std::string& extraArguments) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // or removing one another's error text.
    const fs::path errors =
        fs::temp_directory_path() / ("wingbeat-glyphs-" + std::to_string(::getpid()) + ".txt");
    // extraArguments goes into the shell line as it is, so a caller quotes its own paths; an empty
    // string adds nothing.
    const std::string command = std::string("\"") + WINGBEAT_GLYPH_CHECK + "\" --package \"" +
                                WINGBEAT_PACKAGE_ROOT +
                                "\" --story-font img/font/whiteword.fnt/whiteword.fnt " +
                                extraArguments + " 2> \"" + errors.string() + "\"";
    const int status = std::system(command.c_str());
    GlyphRun run;
    // std::system gives a wait status, not the exit code, so it is unpacked here. The -1 stays for
    // a shell that was ended by a signal and matches neither the 0 nor the 1 the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    fs::remove(errors);
    return run;
}

TEST(GlyphCheck, EveryPackagedTextHasItsGlyphsCurlyQuotesIncluded) {
    const GlyphRun run = checkGlyphs("");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

TEST(GlyphCheck, AStoryCharacterTheFontLacksFailsNamingFileTextAndCharacter) {
    const std::string story = std::string(WINGBEAT_GLYPH_FIXTURES) + "/word.xml";
    const GlyphRun run = checkGlyphs("--story \"" + story + "\"");
    // Exactly 1 is asked for, so a checker the shell could not find (exit code 127) does not pass
    // as a failed check.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(story + ": the text \"A brain costs 5 €.\" has \"€\" (U+20AC), "
                                      "which img/font/whiteword.fnt/whiteword.fnt has no glyph"),
              std::string::npos)
        << run.errors;
}

}  // namespace
