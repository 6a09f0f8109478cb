/*
 * Collects a pattern's collision sprites and brain holder while its scene file is read. Sprites
 * are picked by the shape of their member name, so new ones need no code as long as their names
 * fit.
 */
#include "Classes/game/Pillar.h"

#include <vector>

#include "engine/base/log.h"

namespace {

// Each of these characters cuts a member name; a collision sprite's name gives two pieces.
constexpr const char* kSpriteNameCuts = "hildSpr";
constexpr std::size_t kSpriteNamePieces = 2;

bool isCollisionSpriteName(const std::string& memberName) {
    std::vector<std::string> pieces;
    SpritebuilderBase::split(memberName, kSpriteNameCuts, pieces);
    std::size_t nonEmpty = 0;
    // Neighbouring cut characters leave empty pieces, which must not count. "ChildSpr1" leaves "C"
    // and "1" and qualifies; "brain" leaves "b", "a" and "n" and does not.
    for (const std::string& piece : pieces) {
        if (!piece.empty())
            ++nonEmpty;
    }
    return nonEmpty == kSpriteNamePieces;
}

}  // namespace

Pillar* Pillar::create() {
    return stage::createNode<Pillar>();
}

Pillar::~Pillar() = default;

bool Pillar::assignSceneMember(stage::Object* target, const std::string& memberName,
                               stage::Node* node) {
    if (target == this) {
        if (auto* sprite = dynamic_cast<stage::Sprite*>(node);
            sprite && isCollisionSpriteName(memberName)) {
            // No return here: a collision sprite is still passed on to the base below.
            m_childSprites[memberName] = sprite;
        }
        if (memberName == "brain") {
            if (!node)
                STAGE_LOG_ASSERT_LINE();
            // A missing node is stored as null, so the holder stays optional for callers.
            m_brainNode = node;
            return true;
        }
    }
    SpritebuilderBase::assignSceneMember(target, memberName, node);
    return false;
}
