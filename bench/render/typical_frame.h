// The game's typical frame, from the packaged sheets: the day sky and, half faded in, the night
// sky (1304×1136 frames shown 640 wide), twelve 108×714 pillars, the bird turned 25° nose up,
// ten glyphs of the score font and a translucent full-screen veil. Sets of sprites (pillars,
// bird, glyphs) may be repeated, each moved a little, to sweep the sprites' share of the frame.
//
// One description, drawn by every side of the render benchmarks: the scene graph (buildScene)
// and the plain SDL2 programs (direct_frame.h), so that all of them draw the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace stage {
class Scene;
}

namespace benchframe {

constexpr int kCanvasW = 640;
constexpr int kCanvasH = 1136;
constexpr stage::Color4 kVeil{255, 255, 255, 60};
// The score font as the game names it, and its page image beside it.
inline constexpr const char* kScoreFont = "img/font/GreenNum.fnt/GreenNum.fnt";
inline constexpr const char* kScoreFontPage = "img/font/GreenNum.fnt/GreenNum.png";
inline constexpr const char* kScoreText = "0123456789";

// One sprite of the frame: a sheet frame (and the sheet's image, for the direct programs) at a
// centre (design points, y up), turned clockwise, at an opacity.
struct Piece {
    const char* frame;
    const char* sheetImage;
    stage::Vec2 centre;
    float degreesClockwise = 0;
    std::uint8_t opacity = 255;
};

// The two skies, back to front.
std::vector<Piece> backgrounds();
// Set `set`'s pillars and bird, and where its score label stands.
std::vector<Piece> spriteSet(int set);
stage::Vec2 scoreAt(int set);

// Points the file utilities at the packaged tree and reads the sheets' frames (once a process).
void loadContent(const char* packageDir);
// The frame as a scene of sprites, labels and a colour layer (autoreleased).
stage::Scene* buildScene(int sets);

}  // namespace benchframe
