// The built-in loaders of the engine's drawn node kinds: sprites, bitmap-font labels, control
// buttons and progress bars. Each applies its kind's own properties and hands the rest to the
// plain node loader. They are registered in every registry made with its built-ins.
#pragma once

#include "engine/scenefile/node_loader.h"

namespace stage {

// "Sprite": the frame of "spriteFrame" from the sprite-frame cache, or the whole image of
// "spriteImage". A missing frame or image leaves an empty sprite (one log line).
class SpriteLoader : public NodeLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    bool applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) override;
    static SpriteLoader* loader();

  protected:
    SpriteLoader() = default;
};

// "Label": the text of "text" in the bitmap font of "font", aligned by "textAlign" and wrapped
// at "lineWidth".
class LabelLoader : public NodeLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    bool applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) override;
    static LabelLoader* loader();

  protected:
    LabelLoader() = default;
};

// "ControlButton": background frames per state; its "name" carries its command string.
class ControlButtonLoader : public NodeLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    bool applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) override;
    static ControlButtonLoader* loader();

  protected:
    ControlButtonLoader() = default;
};

// "ProgressBar": a bar over the frame of "barFrame", at "percent".
class ProgressBarLoader : public NodeLoader {
  public:
    Node* createNode(Node* parent, SceneReader& reader) override;
    bool applyProperty(Node* node, const SceneProperty& property, SceneReader& reader) override;
    static ProgressBarLoader* loader();

  protected:
    ProgressBarLoader() = default;
};

}  // namespace stage
