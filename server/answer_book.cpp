/*
 * Turns a JSON answers file into checked, read-only data and builds response bodies from it.
 * Loading reads the bounded file and passes its text to the parser, which validates the shape once
 * and keeps the whole document. The answer methods then look values up in that document and rely
 * on those checks when they call typed getters. Inner data is written as a JSON string, so it is
 * encoded twice.
 */
#include "server/answer_book.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/files/bounded_file.h"

namespace server {
namespace {

using rapidjson::Value;
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string toJson(const Value& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

// The inner JSON text that travels in "data": a string stays as it is, anything else becomes
// its JSON text.
std::string dataText(const Value* data) {
    // Absent data becomes an empty object's text, so the outer answer still carries a string.
    if (!data)
        return "{}";
    if (data->IsString())
        return {data->GetString(), data->GetStringLength()};
    return toJson(*data);
}

// Gives null both when `object` is not an object and when the name is absent, which lets callers
// skip a type test before the lookup. A member whose value is JSON null still gives a non-null
// pointer. The pointer refers into the document and is valid only while that stays unchanged.
const Value* member(const Value& object, const char* name) {
    if (!object.IsObject())
        return nullptr;
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// How deeply arrays and objects nest in `root` (a scalar is depth 0), counted without recursion.
std::size_t depthOf(const Value& root) {
    // Each pending entry pairs a value with its own depth. For {"a": [1]} the root is 0, the array
    // 1 and the number 2, so the result is 2.
    std::size_t deepest = 0;
    std::vector<std::pair<const Value*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (value->IsObject()) {
            for (const auto& member : value->GetObject())
                pending.emplace_back(&member.value, depth + 1);
        } else if (value->IsArray()) {
            for (const Value& item : value->GetArray()) pending.emplace_back(&item, depth + 1);
        }
    }
    return deepest;
}

// Writes `error` only on failure and hands the condition back, so a caller can test and return in
// one statement.
bool check(bool condition, const std::string& message, std::string& error) {
    if (!condition)
        error = message;
    return condition;
}

}  // namespace

std::optional<AnswerBook> AnswerBook::load(const std::string& path, std::string& error) {
    const stage::BoundedRead file = stage::readBoundedFile(path, kMaxAnswersFileBytes);
    if (!file.contents) {
        error = "answers file \"" + path + "\": " + file.error;
        return std::nullopt;
    }
    auto book = parse(*file.contents, error);
    // The parser knows no file name, so its reason is prefixed here, as in: answers file "a.json":
    // the root is not an object.
    if (!book)
        error = "answers file \"" + path + "\": " + error;
    return book;
}

std::optional<AnswerBook> AnswerBook::parse(const std::string& json, std::string& error) {
    AnswerBook book;
    // Iterative: the parser's own stack is on the heap, so no nesting overflows the thread's.
    rapidjson::ParseResult parsed =
        book.m_answers.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (!parsed) {
        error = std::string("not JSON (") + rapidjson::GetParseError_En(parsed.Code()) +
                " at byte " + std::to_string(parsed.Offset()) + ")";
        return std::nullopt;
    }
    const Value& root = book.m_answers;
    // Answers are written out again (recursively) for every request, so their depth is bounded.
    if (!check(depthOf(root) <= kMaxAnswerDepth,
               "values nest deeper than the answers allow (" + std::to_string(kMaxAnswerDepth) +
                   " levels)",
               error)) {
        return std::nullopt;
    }
    if (!check(root.IsObject(), "the root is not an object", error))
        return std::nullopt;

    if (const Value* time = member(root, "serverTime")) {
        if (!check(time->IsObject(), "\"serverTime\" is not an object", error))
            return std::nullopt;
        const Value* timestamp = member(*time, "timestamp");
        // Null counts as absent here, leaving the fixed time unset. A number written with a
        // fraction or exponent, such as 1e3, parses as a double and is refused.
        if (timestamp && !timestamp->IsNull()) {
            if (!check(timestamp->IsInt64(), "\"serverTime.timestamp\" is not an integer", error)) {
                return std::nullopt;
            }
            book.m_fixedTimestampMs = timestamp->GetInt64();
        }
    }
    if (const Value* ads = member(root, "adSettings")) {
        if (!check(ads->IsObject(), "\"adSettings\" is not an object", error))
            return std::nullopt;
        const Value* method = member(*ads, "method");
        // Absent is fine, but an explicit null is refused, since it is present and not a string.
        // The same holds for the status below.
        if (!check(!method || method->IsString(), "\"adSettings.method\" is not a string", error)) {
            return std::nullopt;
        }
        const Value* status = member(*ads, "status");
        if (!check(!status || status->IsInt(), "\"adSettings.status\" is not an integer", error)) {
            return std::nullopt;
        }
    }
    if (const Value* commands = member(root, "commands")) {
        if (!check(commands->IsObject(), "\"commands\" is not an object", error)) {
            return std::nullopt;
        }
    }
    return book;
}

std::string AnswerBook::serverTimeAnswer(std::int64_t nowMs) const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("timestamp");
    // The fixed time wins over the caller's clock whenever the file gave one.
    writer.Int64(m_fixedTimestampMs.value_or(nowMs));
    writer.EndObject();
    return buffer.GetString();
}

std::string AnswerBook::adSettingsAnswer() const {
    // Stands in for a missing "adSettings", so every lookup below misses and the defaults apply:
    // method "getAdString", status 1, data "{}".
    static const Value kEmpty(rapidjson::kObjectType);
    const Value* ads = member(m_answers, "adSettings");
    if (!ads)
        ads = &kEmpty;
    const Value* method = member(*ads, "method");
    const Value* status = member(*ads, "status");
    std::string data = dataText(member(*ads, "data"));

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("method");
    // The typed getters here and for the status need no test of their own, because parsing refused
    // other types.
    writer.String(method ? method->GetString() : "getAdString");
    writer.Key("status");
    writer.Int(status ? status->GetInt() : 1);
    writer.Key("data");
    // Written as a string, not as raw JSON, so the writer escapes it: {"a":1} goes out as
    // "{\"a\":1}".
    writer.String(data.c_str(), static_cast<rapidjson::SizeType>(data.size()));
    writer.EndObject();
    return buffer.GetString();
}

std::optional<std::string> AnswerBook::commandAnswer(const std::string& method,
                                                     const std::string& uid) const {
    const Value* commands = member(m_answers, "commands");
    if (!commands)
        return std::nullopt;
    // Searching needs an object, which parsing ensured for "commands". The temporary key refers to
    // the characters of `method` without copying them, and is used only for this lookup.
    auto found = commands->FindMember(
        Value(method.c_str(), static_cast<rapidjson::SizeType>(method.size())));
    if (found == commands->MemberEnd())
        return std::nullopt;

    std::string data = dataText(&found->value);
    // Only data given as an object can have its uid replaced; data given as a string goes out
    // untouched even if its text contains one.
    if (found->value.IsObject() && found->value.HasMember("uid") && !uid.empty()) {
        // The change is made on a deep copy, so the stored answers stay as loaded for the next
        // user. The new uid is always a string: with uid "42", {"uid": 7} becomes {"uid":"42"}.
        rapidjson::Document copy;
        copy.CopyFrom(found->value, copy.GetAllocator());
        copy["uid"].SetString(uid.c_str(), static_cast<rapidjson::SizeType>(uid.size()),
                              copy.GetAllocator());
        data = toJson(copy);
    }

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("method");
    writer.String(method.c_str(), static_cast<rapidjson::SizeType>(method.size()));
    writer.Key("data");
    writer.String(data.c_str(), static_cast<rapidjson::SizeType>(data.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace server
