// Brain: the collectable placed on some pillar patterns, read from "naozi.ccbi" (class name
// "BrainLayer"). Inside a pattern's brain holder it carries the tag kBrainTag.
//
// The node named "collision" gives its box: five key points, the box's centre and corners, are
// what the bird's circle is tested against. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/base/geometry.h"

class Brain : public SpritebuilderBase {
  public:
    // The tag that marks the brain among its holder's children.
    static constexpr int kBrainTag = 115;

    // A brain, autoreleased; null when the layer cannot initialise.
    static Brain* create();
    ~Brain() override;

    // Takes "collision" (a missing node is stored too, and logged); every other name goes to
    // the base and answers false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;

    // Appends the five key points in the brain's parent space (the holder's): the collision
    // node's position c, then c + (-w/2, h/2), (w/2, h/2), (-w/2, -h/2), (w/2, -h/2) for its
    // content size (w, h). Nothing without a collision node.
    void getKeyPositions(std::vector<stage::Vec2>& out) const;

    stage::Node* m_collision = nullptr;  // borrowed: a child of this file's tree
};

using BrainLoader = SceneObjectLoader<Brain>;
