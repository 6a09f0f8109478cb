// BtnEffect: one decorative effect a scene file asks for on one of its nodes, by a member name
// "BtnEffect@0.5" (kind, "@", delay). Collected while the file is read, started each time a
// timeline reaches its "Start" call-back. A plain value, copied freely.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/core/node.h"

struct BtnEffect {
    // "BtnEffect", "BtnEffectCircle", "NodeFloatAnimation" or "NodeRotateAnimation".
    std::string name;
    // The node the effect animates, or null.
    stage::Node* node = nullptr;
    // Seconds before the effect begins.
    float delay = 0.2f;
    // Keeps `node` alive while a record names it, so that a record never outlives its node: an
    // owner keeps the records of a nested file's nodes after that file has closed, until its next
    // "Start" drops them (SpritebuilderBase::startEffects). Empty when the record names the object
    // that holds it, which would otherwise keep itself alive for ever.
    stage::RefPtr<stage::Node> keptNode;
};
