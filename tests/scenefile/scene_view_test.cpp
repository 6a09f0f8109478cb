// scene-view draws a scene file as it looks at a moment of a timeline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image.h"

namespace stage::testing {
namespace {

namespace fs = std::filesystem;

// Runs scene-view on the compiled fixture viewer.ccbi and decodes the picture.
std::optional<Image> view(const std::string& arguments) {
    // The tool writes its picture to a path, so each run gets a file of its own in the temporary
    // folder, with a random number in the name.
    const fs::path png =
        fs::temp_directory_path() / ("scene_view_test_" + std::to_string(std::rand()) + ".png");
    const std::string command = std::string(SCENE_VIEW_PATH) + " viewer.ccbi --resources " +
                                SCENE_COMPILED_DIR + " " + arguments + " --png " + png.string();
    // A non-zero exit gives no image, and the file is then not opened at all.
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream in(png, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    fs::remove(png);
    return decodeImage(bytes.str(), png.string());
}

TEST(SceneView, DrawsTheTimelineAtTheChosenTime) {
    struct Case {
        const char* arguments;
        Color4 top;
        Color4 bottom;
    };
    // One frame is told from another by two pixels of the middle column, one near the top and one
    // near the bottom. At 0 they differ (green over red); at 1 both are blue.
    const Case cases[] = {
        {"--timeline Fade --at 0", {0, 255, 0, 255}, {255, 0, 0, 255}},
        {"--timeline Fade --at 1", {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto image = view(c.arguments);
        // Stops this test when there is no image, because the lines below dereference it.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->widthPx, 640);
        EXPECT_EQ(image->heightPx, 1136);
        EXPECT_EQ(image->pixel(320, 100), c.top);
        EXPECT_EQ(image->pixel(320, 1000), c.bottom);
    }
}

TEST(SceneView, AnUnknownTimelineIsAFault) {
    // The refusal shows as a non-zero exit status, which view turns into an empty optional.
    EXPECT_FALSE(view("--timeline Nope --at 0"));
}

}  // namespace
}  // namespace stage::testing
