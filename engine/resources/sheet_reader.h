// Reading a sprite sheet's property list (the layout is described in sprite_frame_cache.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/sprite_frame.h"

namespace stage {

struct SheetContents {
    std::vector<std::pair<std::string, SpriteFrameLayout>> frames;  // in the file's order
    std::string textureFileName;  // from "metadata"; empty when the sheet names none
};

// Parses a whole sheet: an XML property list, or a binary one (binary_plist.h). Nothing, with one
// log line naming `nameForLog` and the place, when any part is malformed: broken XML, a missing
// "frames" dictionary, a frame without a rectangle, a value that does not parse, a negative or
// absurd size, more than kMaxSheetFrames frames.
std::optional<SheetContents> readSheet(std::string_view sheetFile, const std::string& nameForLog);

// Bounds that keep a hostile sheet from asking for unbounded work.
constexpr int kMaxSheetFrames = 65536;
constexpr float kMaxSheetSidePx = 16384;

}  // namespace stage
