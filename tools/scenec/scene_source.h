// The JSON source of a scene file, as authors write it, ⇄ SceneDocument.
//
// The layout is in docs/scene-format.md. Reading checks everything the binary reader checks, so
// a source that reads compiles to a file that loads; a fault names the file, the JSON path and
// what is wrong ("Bird.json: $.root.children[0].properties.position: expected [x, y]").
// Writing gives the source back in a canonical layout that reads to the same document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scenefile/scene_document.h"

namespace stage {

// The document described by the JSON text `source`; nullopt with `error` set on a fault.
std::optional<SceneDocument> parseSceneSource(std::string_view source, const std::string& fileName,
                                              std::string* error);

// `document` as JSON source text, indented, ending with a newline.
std::string writeSceneSource(const SceneDocument& document);

}  // namespace stage
