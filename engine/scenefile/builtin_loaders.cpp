/*
 * Builds sprites, labels, buttons and progress bars from the records of a scene file. The work has
 * two steps: createNode() looks ahead in the reader's current record for values the node needs at
 * construction, and applyProperty() then takes one property at a time. ownKind() picks out the
 * properties that belong to the kind itself, which go to the node's setters; the rest go to
 * NodeLoader. A property used up at creation is still answered with true, though nothing is done
 * for it.
 */
#include "engine/scenefile/builtin_loaders.h"

#include <algorithm>
#include <initializer_list>

#include "engine/scenefile/scene_reader.h"
#include "engine/sprite/progress_bar.h"
#include "engine/sprite/sprite.h"
#include "engine/text/label.h"
#include "engine/ui/control_button.h"

namespace stage {
namespace {

// Checked at compile time so that the two sets of constants cannot drift apart: changing a bit on
// one side alone stops the build.
static_assert(kSceneEventTouchDown == toMask(ControlEvent::TouchDown) &&
                  kSceneEventTouchUpInside == toMask(ControlEvent::TouchUpInside) &&
                  kSceneEventTouchUpOutside == toMask(ControlEvent::TouchUpOutside) &&
                  kSceneEventValueChanged == toMask(ControlEvent::ValueChanged) &&
                  kSceneEventAll == kAllControlEvents,
              "the file's event bits are the button's events");

// Looks up a property of the node being read before its turn in applyProperty() comes. Null means
// that there is no record or that it lacks the property; a text that is present but empty still
// gives a pointer. The pointer leads into the record, so it must not outlive it.
const std::string* textOf(const SceneReader& reader, ScenePropertyId id) {
    const SceneNodeRecord* record = reader.nodeBeingRead();
    const SceneValue* value = record ? record->property(id) : nullptr;
    return value ? &value->text : nullptr;
}

// `node` as the kind K when `property` is one of K's own (listed); null otherwise, so that the
// common properties go to the plain node loader without a run-time type test. A game loader
// that makes some other kind of node under a built-in name gets the common properties only.
template <class K>
K* ownKind(Node* node, const SceneProperty& property, std::initializer_list<ScenePropertyId> own) {
    // The list must name every property that the caller's switch handles. One that has a case but
    // is not listed never reaches it, since the null returned here sends it to NodeLoader.
    if (std::find(own.begin(), own.end(), property.id) == own.end())
        return nullptr;
    return dynamic_cast<K*>(node);
}

// Code 0, which LabelLoader also uses when the record gives none, falls to Left together with
// every unknown code: 7 is Left too.
TextAlignment alignmentOf(std::int32_t code) {
    switch (code) {
        case 1:
            return TextAlignment::Center;
        case 2:
            return TextAlignment::Right;
        default:
            return TextAlignment::Left;
    }
}

}  // namespace

Node* SpriteLoader::createNode(Node*, SceneReader& reader) {
    // The image has to be looked up here because applyProperty() does not load it. When it is
    // absent or gives no sprite, a plain sprite is made instead, so that the record's other
    // properties still have a node to go to.
    if (const std::string* image = textOf(reader, ScenePropertyId::SpriteImage)) {
        if (Sprite* sprite = Sprite::fromImage(*image))
            return sprite;
    }
    return Sprite::create();
}

bool SpriteLoader::applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) {
    Sprite* sprite = ownKind<Sprite>(node, property,
                                     {ScenePropertyId::SpriteFrame, ScenePropertyId::SpriteImage,
                                      ScenePropertyId::FlipX, ScenePropertyId::FlipY});
    // Null covers two cases, a property outside the list and a node that is not a Sprite; in both
    // the base loader decides the result.
    if (!sprite)
        return NodeLoader::applyProperty(node, property, reader);
    switch (property.id) {
        case ScenePropertyId::SpriteFrame:
            sprite->setFrame(property.value.text);
            return true;
        case ScenePropertyId::SpriteImage:
            return true;  // shown since creation
        case ScenePropertyId::FlipX:
            sprite->setFlipX(property.value.flag);
            return true;
        case ScenePropertyId::FlipY:
            sprite->setFlipY(property.value.flag);
            return true;
        default:
            return NodeLoader::applyProperty(node, property, reader);
    }
}

// Autoreleased, so a caller that keeps the loader must retain it; the other loader() functions
// here work the same way.
SpriteLoader* SpriteLoader::loader() {
    return autoreleased(new SpriteLoader);
}

Node* LabelLoader::createNode(Node*, SceneReader& reader) {
    const std::string* font = textOf(reader, ScenePropertyId::LabelFont);
    const std::string* text = textOf(reader, ScenePropertyId::LabelText);
    const SceneNodeRecord* record = reader.nodeBeingRead();
    const SceneValue* align = record ? record->property(ScenePropertyId::TextAlign) : nullptr;
    const SceneValue* width = record ? record->property(ScenePropertyId::LineWidth) : nullptr;
    // Missing values become an empty font name, an empty text, code 0 (Left) and width 0. The font
    // can be given only here, since applyProperty() passes it to no setter; the other three can be
    // set again later.
    return Label::create(font ? *font : std::string(), text ? *text : std::string(),
                         alignmentOf(align ? align->integer : 0), width ? width->number : 0);
}

bool LabelLoader::applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) {
    Label* label = ownKind<Label>(node, property,
                                  {ScenePropertyId::LabelText, ScenePropertyId::LabelFont,
                                   ScenePropertyId::TextAlign, ScenePropertyId::LineWidth});
    if (!label)
        return NodeLoader::applyProperty(node, property, reader);
    switch (property.id) {
        case ScenePropertyId::LabelText:
            label->setText(property.value.text);
            return true;
        case ScenePropertyId::LabelFont:
            return true;  // chosen at creation
        case ScenePropertyId::TextAlign:
            // Goes through the same mapping as createNode(), so that a code means the same
            // alignment on both paths.
            label->setAlignment(alignmentOf(property.value.integer));
            return true;
        case ScenePropertyId::LineWidth:
            label->setLineWidth(property.value.number);
            return true;
        default:
            return NodeLoader::applyProperty(node, property, reader);
    }
}

LabelLoader* LabelLoader::loader() {
    return autoreleased(new LabelLoader);
}

Node* ControlButtonLoader::createNode(Node*, SceneReader&) {
    // Nothing is read ahead: the button's own properties all have setters, so one that the record
    // leaves out keeps what create() gave it.
    return ControlButton::create();
}

bool ControlButtonLoader::applyProperty(Node* node, const SceneProperty& property,
                                        SceneReader& reader) {
    ControlButton* button = ownKind<ControlButton>(
        node, property,
        {ScenePropertyId::NormalFrame, ScenePropertyId::HighlightedFrame,
         ScenePropertyId::DisabledFrame, ScenePropertyId::Enabled, ScenePropertyId::Selected});
    if (!button)
        return NodeLoader::applyProperty(node, property, reader);
    switch (property.id) {
        case ScenePropertyId::NormalFrame:
            button->setBackgroundFrame(ControlState::Normal, property.value.text);
            return true;
        case ScenePropertyId::HighlightedFrame:
            button->setBackgroundFrame(ControlState::Highlighted, property.value.text);
            return true;
        case ScenePropertyId::DisabledFrame:
            button->setBackgroundFrame(ControlState::Disabled, property.value.text);
            return true;
        case ScenePropertyId::Enabled:
            button->setEnabled(property.value.flag);
            return true;
        case ScenePropertyId::Selected:
            button->setSelected(property.value.flag);
            return true;
        default:
            return NodeLoader::applyProperty(node, property, reader);
    }
}

ControlButtonLoader* ControlButtonLoader::loader() {
    return autoreleased(new ControlButtonLoader);
}

Node* ProgressBarLoader::createNode(Node*, SceneReader& reader) {
    Sprite* sprite = nullptr;
    // The bar gets its sprite only here; applyProperty() does not change it. Without a frame name,
    // or with one that gives no sprite, a plain sprite is passed instead of null.
    if (const std::string* frame = textOf(reader, ScenePropertyId::BarFrame))
        sprite = Sprite::fromFrameName(*frame);
    return ProgressBar::create(sprite ? sprite : Sprite::create());
}

bool ProgressBarLoader::applyProperty(Node* node, const SceneProperty& property,
                                      SceneReader& reader) {
    ProgressBar* bar =
        ownKind<ProgressBar>(node, property,
                             {ScenePropertyId::BarFrame, ScenePropertyId::Percent,
                              ScenePropertyId::Midpoint, ScenePropertyId::BarChangeRate});
    if (!bar)
        return NodeLoader::applyProperty(node, property, reader);
    switch (property.id) {
        case ScenePropertyId::BarFrame:
            return true;  // chosen at creation
        case ScenePropertyId::Percent:
            // The number goes through unscaled: 50 in the record reaches the bar as 50.
            bar->setPercent(property.value.number);
            return true;
        case ScenePropertyId::Midpoint:
            bar->setMidpoint(property.value.pair);
            return true;
        case ScenePropertyId::BarChangeRate:
            bar->setBarChangeRate(property.value.pair);
            return true;
        default:
            return NodeLoader::applyProperty(node, property, reader);
    }
}

ProgressBarLoader* ProgressBarLoader::loader() {
    return autoreleased(new ProgressBarLoader);
}

}  // namespace stage
