/*
 * Parses a scene source as JSON and picks out the sprites to trace. String lookups share one
 * helper that turns an absent or mistyped value into an empty string, so an unsuitable child is
 * skipped, while unparsable text or a missing root object is an error.
 */
#include "tools/outline-trace/pattern_sprites.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace outline {
namespace {

// The class of the game's pattern loader.
constexpr char kPatternClass[] = "BlockLayer";

std::string stringAt(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return {};
    auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString()
                                                                  : std::string();
}

}  // namespace

bool readPatternSprites(const std::string& json, bool& isPattern,
                        std::vector<PatternSprite>& sprites, std::string& error) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(
        json.c_str(), json.size());
    if (document.HasParseError()) {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) +
                " at byte " + std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject() || !document.HasMember("root") || !document["root"].IsObject()) {
        error = "no \"root\" object";
        return false;
    }
    const rapidjson::Value& root = document["root"];
    isPattern = stringAt(root, "class") == kPatternClass;
    // Reached only once the root is found, so a failed call leaves the caller's earlier sprites
    // and isPattern untouched.
    sprites.clear();
    if (!isPattern || !root.HasMember("children") || !root["children"].IsArray())
        return true;
    for (const rapidjson::Value& child : root["children"].GetArray()) {
        // The class test must come first: a match proves that child is an object, which HasMember
        // requires.
        if (stringAt(child, "class") != "Sprite" || !child.HasMember("member") ||
            !child.HasMember("properties"))
            continue;
        const rapidjson::Value& member = child["member"];
        const std::string name = stringAt(member, "name");
        const std::string frame = stringAt(child["properties"], "spriteFrame");
        // A member that is not an object gives an empty name and is dropped here, as is {"name":
        // "A", "target": "owner"}, whose target is not the root.
        if (name.empty() || frame.empty() || stringAt(member, "target") != "root")
            continue;
        sprites.push_back({name, frame});
    }
    return true;
}

}  // namespace outline
