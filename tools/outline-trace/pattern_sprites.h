// The pillar sprites of a pattern, read from its scene source: what outline-trace traces.
#pragma once

#include <string>
#include <vector>

namespace outline {

struct PatternSprite {
    std::string member;  // the sprite's member name (target root), e.g. "ChildSpr1"
    std::string frame;   // the frame it shows, e.g. "pillar_down_720.png"
};

// The sprites that are direct children of the root and assigned to it by member name, in
// document order, when the scene source `json` (comments allowed) is a pattern: its root's
// class is "BlockLayer". False with `error` when the text is not a scene source; true with no
// sprites for any other scene file, and `isPattern` false.
bool readPatternSprites(const std::string& json, bool& isPattern,
                        std::vector<PatternSprite>& sprites, std::string& error);

}  // namespace outline
