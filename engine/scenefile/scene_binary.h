// The binary scene-file codec: SceneDocument ⇄ the bytes of a ".ccbi" file.
//
// The layout is in docs/scene-format.md. Writing is deterministic (the same document always
// gives the same bytes), so compile → dump → compile reproduces a file exactly. Reading checks
// the length before every read, bounds every count by the bytes left, caps the tree depth and
// validates every index, code and number; a malformed file yields no document and one message
// naming what is wrong and where. Reading allocates at most a small multiple of the file size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scenefile/scene_document.h"

namespace stage {

constexpr char kSceneFileMagic[4] = {'W', 'B', 'S', 'C'};
constexpr std::uint16_t kSceneFileVersion = 1;
// Deeper trees are refused: no authored screen comes close, and it bounds the reader's stack.
constexpr int kSceneMaxTreeDepth = 64;
// Largest scene file (and scene source) the tools read, bytes: authored screens take a few kB.
constexpr std::size_t kSceneFileMaxBytes = 4 * 1024 * 1024;

// The bytes of `document`. Fails (nullopt, with `error` set) only for a document that the
// format cannot hold: a count, a string or a tree deeper than the limits.
std::optional<std::string> encodeSceneDocument(const SceneDocument& document,
                                               std::string* error = nullptr);

// The document in `bytes`, or nullopt with `error` describing the fault ("byte 52: string
// index 9 past the table of 4").
std::optional<SceneDocument> decodeSceneDocument(std::string_view bytes,
                                                 std::string* error = nullptr);

}  // namespace stage
