// Reading the server's and the host's JSON texts safely: any length and any nesting depth
// (the parser keeps its own stack instead of recursing), and no member read that asserts on a
// type it did not expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <rapidjson/document.h>

// Parses NUL-terminated `text` into `document`; false on a parse error, whose text
// parseErrorText gives.
bool parseJsonText(const char* text, rapidjson::Document& document);
// The parser's description of the last error of `document` ("Invalid value.").
const char* parseErrorText(const rapidjson::Document& document);

// The member `name` of `object`, or null when `object` is not an object or has no such member.
const rapidjson::Value* findJsonMember(const rapidjson::Value& object, const char* name);
// The member as a 32-bit integer; nothing when it is absent or not an integer in that range.
std::optional<std::int32_t> jsonIntMember(const rapidjson::Value& object, const char* name);
// The member's text; nothing when it is absent or not a JSON string.
std::optional<std::string> jsonStringMember(const rapidjson::Value& object, const char* name);
