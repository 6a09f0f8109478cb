/*
 * Describes the frame once as plain piece lists and positions, then turns that description into a
 * scene graph. buildScene takes its sprites from backgrounds and spriteSet and its label position
 * from scoreAt, so other drawers of the same lists place things identically. loadContent has to
 * run first, because sprites are looked up by frame name in the shared cache it fills.
 */
#include "bench/render/typical_frame.h"

#include "engine/core/layer.h"
#include "engine/files/file_utils.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"

namespace benchframe {
namespace {

constexpr int kPillars = 12;
// Nose up, as the bird flies after a flap (clockwise is positive).
constexpr float kBirdDegrees = -25;
constexpr std::uint8_t kNightOpacity = 128;
// Each set moves this far right of the one before, ten steps before it starts again, points.
constexpr float kSetShift = 3;
const char* const kSheets[] = {"img/game/game_sky.plist", "img/game/game1.plist"};
const char* const kSkySheetImage = "img/game/game_sky.png";
const char* const kGameSheetImage = "img/game/game1.png";

// Wraps every ten sets: set 9 moves 27 points, while set 10 lands exactly on set 0 again.
float shiftOf(int set) {
    return static_cast<float>(set % 10) * kSetShift;
}

}  // namespace

std::vector<Piece> backgrounds() {
    // Half of 1304×1136 is 652×568, so each sky starts at the canvas's left edge and runs past its
    // right.
    return {{"sky_day.png", kSkySheetImage, {652, 568}},
            {"sky_night.png", kSkySheetImage, {652, 568}, 0, kNightOpacity}};
}

std::vector<Piece> spriteSet(int set) {
    const float shift = shiftOf(set);
    std::vector<Piece> pieces;
    // Centres run from x = 60 to 610 before the shift, even ones at y = 900 and odd ones at 200.
    for (int i = 0; i < kPillars; ++i) {
        pieces.push_back(
            {i % 2 ? "pillar_up_720.png" : "pillar_down_720.png",
             kGameSheetImage,
             {60.0f + 50.0f * static_cast<float>(i) + shift, i % 2 ? 200.0f : 900.0f}});
    }
    pieces.push_back({"bird_2.png", kGameSheetImage, {180 + shift, 600}, kBirdDegrees});
    return pieces;
}

stage::Vec2 scoreAt(int set) {
    return {220.0f + shiftOf(set), 852};
}

void loadContent(const char* packageDir) {
    static bool loaded = false;
    // Later calls return here, so a different packageDir is ignored.
    if (loaded)
        return;
    stage::FileUtils::shared().setResourceRoot(packageDir);
    stage::FileUtils::shared().setSearchPaths({"spriteBuilder"});
    for (const char* sheet : kSheets) stage::SpriteFrameCache::shared().addSheet(sheet);
    loaded = true;
}

stage::Scene* buildScene(int sets) {
    stage::Scene* scene = stage::Scene::create();
    auto add = [&](const Piece& piece) {
        stage::Sprite* sprite = stage::Sprite::fromFrameName(piece.frame);
        sprite->setPosition(piece.centre);
        sprite->setRotation(piece.degreesClockwise);
        sprite->setOpacity(piece.opacity);
        scene->addChild(sprite);
    };
    for (const Piece& piece : backgrounds()) add(piece);
    for (int set = 0; set < sets; ++set) {
        for (const Piece& piece : spriteSet(set)) add(piece);
        stage::Label* score = stage::Label::create(kScoreFont, kScoreText);
        score->setPosition(scoreAt(set));
        scene->addChild(score);
    }
    // Added last whatever the number of sets: the window benchmark changes the veil's opacity
    // through children().back().
    scene->addChild(stage::ColorLayer::create(kVeil));
    return scene;
}

}  // namespace benchframe
