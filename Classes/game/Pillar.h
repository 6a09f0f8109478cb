// Pillar: one pillar pattern of the course, read from its own scene file (class name
// "BlockLayer").
//
// The file hands over the sprites whose outlines collide, under names that split at the
// characters of "hildSpr" into exactly two pieces ("ChildSpr1" qualifies, "ChildSpr" and
// "brain" do not), and the holder in which a brain may be placed, under "brain". Moving pillars
// are timelines of the file. Main thread only.
#pragma once

#include <map>
#include <string>

#include "Classes/Base/SceneObjectReading.h"
#include "Classes/Base/SpritebuilderBase.h"
#include "engine/base/ref_ptr.h"
#include "engine/sprite/sprite.h"

class Pillar : public SpritebuilderBase {
  public:
    // A pattern, autoreleased; null when the layer cannot initialise.
    static Pillar* create();
    ~Pillar() override;

    // Records qualifying sprites in m_childSprites (a later one of the same name replaces the
    // earlier) and takes "brain" (true; a missing node is logged). Everything else goes to the
    // base and answers false.
    bool assignSceneMember(stage::Object* target, const std::string& memberName,
                           stage::Node* node) override;

    // The brain holder, or null when the file has none.
    stage::Node* getBrainNode() const { return m_brainNode; }

    // The sprites whose outlines are tested, by member name; retained.
    std::map<std::string, stage::RefPtr<stage::Sprite>> m_childSprites;
    // Base name of the scene file this pattern was read from: the key of its outline points.
    std::string m_ccbName;
    stage::Node* m_brainNode = nullptr;  // borrowed: a child of this file's tree
    bool m_isBrainEaten = false;
};

using PillarLoader = SceneObjectLoader<Pillar>;
