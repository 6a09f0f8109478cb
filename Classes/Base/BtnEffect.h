// BtnEffect: one decorative effect a scene file asks for on one of its nodes, by a member name
// "BtnEffect@0.5" (kind, "@", delay). Collected while the file is read, started each time a
// timeline reaches its "Start" call-back. A plain value, copied freely.
#pragma once

#include <string>

namespace stage {
class Node;
}

struct BtnEffect {
    // "BtnEffect", "BtnEffectCircle", "NodeFloatAnimation" or "NodeRotateAnimation".
    std::string name;
    // Borrowed: a node of the scene graph, which owns it.
    stage::Node* node = nullptr;
    // Seconds before the effect begins.
    float delay = 0.2f;
};
