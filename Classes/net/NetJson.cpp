/*
 * Wraps RapidJSON parsing and member lookup so that an absent member or an unexpected type comes
 * back as null or nullopt instead of tripping a library assertion.
 */
#include "Classes/net/NetJson.h"

#include <rapidjson/error/en.h>

bool parseJsonText(const char* text, rapidjson::Document& document) {
    document.Parse<rapidjson::kParseIterativeFlag>(text ? text : "");
    return !document.HasParseError();
}

const char* parseErrorText(const rapidjson::Document& document) {
    return rapidjson::GetParseError_En(document.GetParseError());
}

const rapidjson::Value* findJsonMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    // With duplicate names the first match is returned. The pointer leads into `object` and is
    // valid only while that stays unchanged.
    auto member = object.FindMember(name);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

std::optional<std::int32_t> jsonIntMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findJsonMember(object, name);
    // 2147483648, 1.5 and "5" all give nothing.
    if (!value || !value->IsInt())
        return std::nullopt;
    return value->GetInt();
}

std::optional<std::string> jsonStringMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findJsonMember(object, name);
    if (!value || !value->IsString())
        return std::nullopt;
    return std::string(value->GetString(), value->GetStringLength());
}
