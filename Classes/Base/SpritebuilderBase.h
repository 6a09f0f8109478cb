// SpritebuilderBase: the base of every object the game reads from a scene file.
//
// This first cut carries the shared text splitter that the configuration readers use; the
// scene-file call-backs, the command queue and the effects build on it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/layer.h"

class SpritebuilderBase : public stage::Layer {
public:
    // Appends the pieces of `text` to `out`. Any character of `delimiters` separates pieces and
    // a run of them counts as one separator: "a;;b" gives a, b; "a;" gives a; ";a" gives an
    // empty piece, then a; the empty text gives one empty piece. `out` is not cleared.
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
};
