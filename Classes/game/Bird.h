// Bird: the player's figure, read from "Bird.ccbi" (class name "BirdLayer").
//
// The file animates the wings with its looping timeline kFlyTimeline; the gameplay layer moves
// the node. The node named "collision" gives the body: its width is the diameter of the
// collision circle, centred on the bird's position, and its height minus 50 the ground line.
// Main thread only.
#pragma once

#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/base/geometry.h"

class Bird : public SpritebuilderBase {
  public:
    // The file's looping wing-beat timeline.
    static constexpr const char* kFlyTimeline = "RedBirdFly";

    // A bird, autoreleased; null when the layer cannot initialise.
    static Bird* create();
    ~Bird() override;

    // Takes "collision" (a missing node is stored too, and logged); every other name goes to
    // the base and answers false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;
    // Logs a file that handed over no "collision" node.
    void onSceneNodeLoaded(stage::Node* node) override;

    // True when `point` (the play layer's space, design points) lies within the collision
    // circle or on its edge. Rotation and scale do not change the circle.
    bool checkCollision(stage::Vec2 point) const;
    // The circle's radius: half the collision node's width; 0 without one.
    float collisionRadius() const;
    // Height of the collision node, design points; 0 without one.
    float bodyHeight() const;

    stage::Node* m_collision = nullptr;  // borrowed: a child of this file's tree
};

using BirdLoader = SceneObjectLoader<Bird>;
