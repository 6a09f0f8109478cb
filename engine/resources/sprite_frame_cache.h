// SpriteFrameCache: the process-wide store of sprite frames by frame name, filled from sprite
// sheets.
//
// A sheet is an XML property list (".plist") in the layout the common sheet packers write:
// a "frames" dictionary of frame name → frame dictionary, and a "metadata" dictionary with
// "format" and "textureFileName". Frame keys, formats 1 and 2: "frame" "{{x,y},{w,h}}",
// "offset" "{x,y}", "rotated" <true/>/<false/>, "sourceSize" "{w,h}", "sourceColorRect";
// format 3: "textureRect", "spriteOffset", "textureRotated", "spriteSourceSize". A sheet that is
// malformed or truncated anywhere adds nothing and writes one log line naming the file and the
// place; a sheet is read whole or not at all.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/sprite_frame.h"

namespace stage {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& shared();

    // Adds the frames of sheet `plistName` over `texture`. A null texture (an image that failed
    // to load) still adds the frames, with their sizes, drawing nothing. A frame name already
    // present is replaced. False when the sheet cannot be read.
    bool addSheet(const std::string& plistName, Texture* texture);
    // The same with the texture loaded through the texture cache from `textureName`.
    bool addSheet(const std::string& plistName, const std::string& textureName);
    // The same with the texture named by the sheet's "textureFileName" (relative to the sheet's
    // folder), or the sheet's name with ".png" in place of ".plist" when it names none.
    bool addSheet(const std::string& plistName);
    // Removes the frames that sheet `plistName` added (those another sheet replaced stay).
    void removeSheet(const std::string& plistName);
    void removeAll();

    // The frame called `name`, or null. Borrowed: retain it to keep it past a removal.
    SpriteFrame* frame(const std::string& name) const;
    // Names of the frames `plistName` added, in the sheet's order.
    std::vector<std::string> framesOfSheet(const std::string& plistName) const;

    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

  private:
    SpriteFrameCache();
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace stage
