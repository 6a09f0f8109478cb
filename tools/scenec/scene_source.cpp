/*
 * Turns scene JSON into a SceneDocument and a SceneDocument back into JSON, for parseSceneSource
 * and writeSceneSource. Reading registers all timelines first, then walks the node tree, because
 * tracks sit under nodes in the JSON but are stored in the timelines and refer to them by name.
 * Reader and writer both number nodes in pre-order, and that number is the only link between a
 * track and its node, so the two walks must visit nodes in the same order. The first fault stops
 * the reading, and the half-built document is dropped.
 */
#include "tools/scenec/scene_source.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "engine/scenefile/scene_binary.h"

namespace stage {
namespace {

constexpr const char* kFormatName = "wingbeat-scene";

using Json = rapidjson::Value;

// ---- reading ----

class SourceReader {
  public:
    // The error pointer is borrowed and may be null, in which case faults are still detected but
    // no message is stored.
    SourceReader(const std::string& fileName, std::string* error)
        : m_fileName(fileName), m_error(error) {}

    // Order matters here: timeline names, then chains and callbacks, then the node tree, then
    // autoplay. The members are looked up by name, so their order in the JSON text is free. The
    // document is a local, so a caller gets either a complete one or nullopt.
    std::optional<SceneDocument> read(std::string_view source) {
        rapidjson::Document json;
        // Iterative, so that text nested without end cannot exhaust the stack.
        json.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                   rapidjson::kParseIterativeFlag>(source.data(), source.size());
        if (json.HasParseError()) {
            // A syntax error has no JSON path yet, so this calls report() directly with the byte
            // offset where fail() would need a path.
            report("JSON syntax error at byte " + std::to_string(json.GetErrorOffset()) + ": " +
                   rapidjson::GetParseError_En(json.GetParseError()));
            return std::nullopt;
        }
        if (!json.IsObject())
            return fail("$", "expected an object");
        if (!knownKeys(json, "$", {"format", "version", "root", "timelines", "autoplay"}))
            return std::nullopt;
        const Json* format = member(json, "format");
        if (!format || !format->IsString() ||
            std::string_view(format->GetString()) != kFormatName) {
            return fail("$.format", std::string("expected \"") + kFormatName + "\"");
        }
        const Json* version = member(json, "version");
        if (!version || !version->IsInt() || version->GetInt() != kSceneFileVersion) {
            return fail("$.version", "expected " + std::to_string(kSceneFileVersion));
        }

        SceneDocument document;
        // Timelines are optional, but when present they must be in the document before node()
        // runs, since tracks() rejects a timeline name it cannot find.
        if (const Json* timelines = member(json, "timelines")) {
            if (!timelines->IsArray())
                return fail("$.timelines", "expected an array");
            // The first pass adds only names and durations. It appends exactly one timeline per
            // array entry, so entry i of the JSON is also document.timelines[i].
            for (rapidjson::SizeType i = 0; i < timelines->Size(); ++i) {
                if (!timelineHead((*timelines)[i], "$.timelines[" + std::to_string(i) + "]",
                                  document))
                    return std::nullopt;
            }
            // The second pass resolves chains once every name is known, so timeline 0 may chain to
            // timeline 3, or to itself.
            for (rapidjson::SizeType i = 0; i < timelines->Size(); ++i) {
                if (!timelineTail((*timelines)[i], "$.timelines[" + std::to_string(i) + "]",
                                  document, i))
                    return std::nullopt;
            }
        }
        const Json* root = member(json, "root");
        if (!root)
            return fail("$", "no \"root\" node");
        if (!node(*root, "$.root", document.root, document, 0))
            return std::nullopt;
        if (const Json* autoplay = member(json, "autoplay")) {
            if (!autoplay->IsString())
                return fail("$.autoplay", "expected a timeline name");
            // Names become indexes into document.timelines; a negative result means the name was
            // not found.
            document.autoplayTimeline = document.timelineIndex(autoplay->GetString());
            if (document.autoplayTimeline < 0)
                return fail("$.autoplay",
                            std::string("no timeline called \"") + autoplay->GetString() + "\"");
        }
        return document;
    }

  private:
    // Returns nullopt so that functions with an optional result can return the call directly.
    // Those with a bool result write "return fail(...), false", where the comma operator discards
    // the nullopt.
    std::nullopt_t fail(const std::string& path, const std::string& what) {
        report(path + ": " + what);
        return std::nullopt;
    }
    void report(const std::string& what) {
        if (m_error)
            *m_error = m_fileName + ": " + what;
    }
    // Gives null for an absent member, which lets callers tell "not written" from "written with
    // the wrong type". The object must already be checked with IsObject().
    static const Json* member(const Json& object, const char* name) {
        const auto found = object.FindMember(name);
        return found == object.MemberEnd() ? nullptr : &found->value;
    }
    // Rejects misspelt keys instead of ignoring them: "childern" is an error and not a node that
    // silently lacks its children. A key added to the format has to be added to the list at the
    // matching call too.
    bool knownKeys(const Json& object, const std::string& path,
                   std::initializer_list<const char*> keys) {
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            // Compared with its full length, so a key with an embedded NUL does not pass for the
            // known key it starts with.
            const std::string_view key(it->name.GetString(), it->name.GetStringLength());
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
                fail(path, "unknown key \"" + std::string(key) + "\"");
                return false;
            }
        }
        return true;
    }
    // Accepts whole and fractional JSON numbers alike, so 160 and 160.0 both give 160. Where a
    // float is wanted, out is written only on success.
    bool number(const Json& v, const std::string& path, float& out) {
        if (!v.IsNumber())
            return fail(path, "expected a number"), false;
        const double d = v.GetDouble();
        // The range is tested on the double, before narrowing: 1e39 is a valid double but beyond
        // the largest float, and converting it would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return fail(path, "number out of range"), false;
        out = static_cast<float>(d);
        return true;
    }
    // IsInt() goes by how the number is written, so 255 passes while 256, -1 and 3.0 are refused.
    bool byte(const Json& v, const std::string& path, std::uint8_t& out) {
        if (!v.IsInt() || v.GetInt() < 0 || v.GetInt() > 255)
            return fail(path, "expected a whole number 0..255"), false;
        out = static_cast<std::uint8_t>(v.GetInt());
        return true;
    }
    // An absent target is no fault and leaves out as it was, so the caller's default stands. A
    // target that is present must be a string that sceneTargetFromName knows.
    bool target(const Json* v, const std::string& path, SceneTarget& out) {
        if (!v)
            return true;
        const auto parsed = v->IsString() ? sceneTargetFromName(v->GetString()) : std::nullopt;
        if (!parsed)
            return fail(path, "expected \"root\", \"owner\" or \"none\""), false;
        out = *parsed;
        return true;
    }

    // Reads a value whose type is dictated by the property, never guessed from the JSON. The type
    // is stored first, and then the one field of SceneValue that belongs to it; writeValue() picks
    // the field to write by the same type.
    bool value(const Json& v, const std::string& path, SceneValueType type, SceneValue& out) {
        out.type = type;
        switch (type) {
            case SceneValueType::Bool:
                if (!v.IsBool())
                    return fail(path, "expected true or false"), false;
                out.flag = v.GetBool();
                return true;
            case SceneValueType::Int:
                if (!v.IsInt())
                    return fail(path, "expected a whole number"), false;
                out.integer = v.GetInt();
                return true;
            case SceneValueType::Float:
                return number(v, path, out.number);
            case SceneValueType::Pair:
                if (!v.IsArray() || v.Size() != 2)
                    return fail(path, "expected [x, y]"), false;
                // The && stops at the first bad element, so the error names that one and is not
                // overwritten by a later one.
                return number(v[0], path + "[0]", out.pair.x) &&
                       number(v[1], path + "[1]", out.pair.y);
            case SceneValueType::Color:
                if (!v.IsArray() || v.Size() != 3)
                    return fail(path, "expected [red, green, blue]"), false;
                return byte(v[0], path + "[0]", out.color.r) &&
                       byte(v[1], path + "[1]", out.color.g) &&
                       byte(v[2], path + "[2]", out.color.b);
            // Range-checked as a byte but kept in the integer field, which is why writeValue() can
            // treat Int and Byte alike.
            case SceneValueType::Byte: {
                std::uint8_t b = 0;
                if (!byte(v, path, b))
                    return false;
                out.integer = b;
                return true;
            }
            case SceneValueType::Text:
                if (!v.IsString())
                    return fail(path, "expected a string"), false;
                out.text.assign(v.GetString(), v.GetStringLength());
                return true;
        }
        // Reached only with a type that no case names, since every case returns by itself.
        return false;
    }

    // First pass over one timeline: checks its shape and keys, and adds it with name and duration.
    // The keys "chain" and "callbacks" are accepted here but left to timelineTail(), which relies
    // on these checks and does not repeat them.
    bool timelineHead(const Json& v, const std::string& path, SceneDocument& document) {
        if (!v.IsObject())
            return fail(path, "expected an object"), false;
        if (!knownKeys(v, path, {"name", "duration", "chain", "callbacks"}))
            return false;
        SceneTimeline timeline;
        const Json* name = member(v, "name");
        if (!name || !name->IsString())
            return fail(path + ".name", "expected a string"), false;
        timeline.name = name->GetString();
        // Names have to be unique because chain, autoplay and tracks all refer to a timeline by
        // name alone.
        if (document.timelineIndex(timeline.name) >= 0)
            return fail(path + ".name", "a second timeline called \"" + timeline.name + "\""),
                   false;
        const Json* duration = member(v, "duration");
        if (!duration)
            return fail(path, "no \"duration\""), false;
        if (!number(*duration, path + ".duration", timeline.durationSec))
            return false;
        // Zero is allowed; the callbacks and keyframes of such a timeline can then only be at time
        // 0.
        if (timeline.durationSec < 0)
            return fail(path + ".duration", "negative duration"), false;
        document.timelines.push_back(std::move(timeline));
        return true;
    }

    // Second pass over one timeline: fills in what needs the full list of names, or the duration
    // read by the first pass. The index must be the position of v in the JSON array.
    bool timelineTail(const Json& v, const std::string& path, SceneDocument& document,
                      std::size_t index) {
        // The reference stays valid because nothing is added to document.timelines after the first
        // pass.
        SceneTimeline& timeline = document.timelines[index];
        if (const Json* chain = member(v, "chain")) {
            if (!chain->IsString())
                return fail(path + ".chain", "expected a timeline name"), false;
            timeline.chainedTimeline = document.timelineIndex(chain->GetString());
            if (timeline.chainedTimeline < 0)
                return fail(path + ".chain",
                            std::string("no timeline called \"") + chain->GetString() + "\""),
                       false;
        }
        if (const Json* callbacks = member(v, "callbacks")) {
            if (!callbacks->IsArray())
                return fail(path + ".callbacks", "expected an array"), false;
            for (rapidjson::SizeType i = 0; i < callbacks->Size(); ++i) {
                const std::string at = path + ".callbacks[" + std::to_string(i) + "]";
                const Json& c = (*callbacks)[i];
                if (!c.IsObject())
                    return fail(at, "expected an object"), false;
                if (!knownKeys(c, at, {"time", "name", "target"}))
                    return false;
                SceneCallbackKey key;
                const Json* time = member(c, "time");
                if (!time)
                    return fail(at, "no \"time\""), false;
                if (!number(*time, at + ".time", key.timeSec))
                    return false;
                // Both ends are included: with a duration of 2, times 0 and 2 pass and 2.5 fails.
                // Both numbers went through number(), so a time written exactly like the duration
                // compares equal after rounding to float.
                if (key.timeSec < 0 || key.timeSec > timeline.durationSec)
                    return fail(at + ".time", "outside the timeline"), false;
                const Json* name = member(c, "name");
                if (!name || !name->IsString())
                    return fail(at + ".name", "expected a string"), false;
                key.name = name->GetString();
                if (!target(member(c, "target"), at + ".target", key.target))
                    return false;
                timeline.callbacks.push_back(std::move(key));
            }
            // Authors may list callbacks in any order. The sort is stable, so callbacks at the
            // same time keep the order of the source.
            std::stable_sort(timeline.callbacks.begin(), timeline.callbacks.end(),
                             [](const SceneCallbackKey& a, const SceneCallbackKey& b) {
                                 return a.timeSec < b.timeSec;
                             });
        }
        return true;
    }

    // Reads a node's tracks, nested as timeline name, then property name, then keyframes, and
    // files each under its timeline with nodeIndex as the way back to the node. The path grows
    // along, as in "$.root.tracks.fly.position[0].time".
    bool tracks(const Json& v, const std::string& path, std::uint32_t nodeIndex,
                SceneDocument& document) {
        if (!v.IsObject())
            return fail(path, "expected an object of timelines"), false;
        for (auto t = v.MemberBegin(); t != v.MemberEnd(); ++t) {
            const std::string timelineName = t->name.GetString();
            const std::string at = path + "." + timelineName;
            const std::int32_t index = document.timelineIndex(timelineName);
            if (index < 0)
                return fail(at, "no timeline called \"" + timelineName + "\""), false;
            SceneTimeline& timeline = document.timelines[static_cast<std::size_t>(index)];
            if (!t->value.IsObject())
                return fail(at, "expected an object of properties"), false;
            for (auto p = t->value.MemberBegin(); p != t->value.MemberEnd(); ++p) {
                const std::string propertyName = p->name.GetString();
                const std::string pat = at + "." + propertyName;
                const ScenePropertyInfo* info = scenePropertyInfo(propertyName);
                if (!info)
                    return fail(pat, "unknown property"), false;
                if (!info->animatable)
                    return fail(pat, "this property cannot be animated"), false;
                // A JSON object may repeat a key, so the same property or timeline can turn up
                // twice under one node. One track per node and property is allowed in a timeline;
                // other nodes may animate the same property, since their index differs.
                for (const SceneTrack& other : timeline.tracks) {
                    if (other.nodeIndex == nodeIndex && other.property == info->id)
                        return fail(pat, "a second track"), false;
                }
                // An empty array is refused, so each stored track has at least one keyframe.
                if (!p->value.IsArray() || p->value.Empty())
                    return fail(pat, "expected an array of keyframes"), false;
                SceneTrack track;
                track.nodeIndex = nodeIndex;
                track.property = info->id;
                for (rapidjson::SizeType i = 0; i < p->value.Size(); ++i) {
                    const std::string kat = pat + "[" + std::to_string(i) + "]";
                    const Json& k = p->value[i];
                    if (!k.IsObject())
                        return fail(kat, "expected an object"), false;
                    if (!knownKeys(k, kat, {"time", "value", "easing"}))
                        return false;
                    SceneKeyframe key;
                    const Json* time = member(k, "time");
                    if (!time)
                        return fail(kat, "no \"time\""), false;
                    if (!number(*time, kat + ".time", key.timeSec))
                        return false;
                    if (key.timeSec < 0 || key.timeSec > timeline.durationSec)
                        return fail(kat + ".time", "outside the timeline"), false;
                    const Json* keyValue = member(k, "value");
                    if (!keyValue)
                        return fail(kat, "no \"value\""), false;
                    // The keyframe value must have the same type as the property itself, so a pair
                    // property needs [x, y] in each keyframe.
                    if (!value(*keyValue, kat + ".value", info->type, key.value))
                        return false;
                    // Without this key the keyframe keeps its default easing.
                    if (const Json* easing = member(k, "easing")) {
                        const auto parsed = easing->IsString()
                                                ? sceneEasingFromName(easing->GetString())
                                                : std::nullopt;
                        if (!parsed)
                            return fail(kat + ".easing", "unknown easing"), false;
                        key.easing = *parsed;
                    }
                    track.keyframes.push_back(std::move(key));
                }
                // Stable, so two keyframes at the same time stay in source order; swapping them
                // would change which value comes last at that moment.
                std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                                 [](const SceneKeyframe& a, const SceneKeyframe& b) {
                                     return a.timeSec < b.timeSec;
                                 });
                timeline.tracks.push_back(std::move(track));
            }
        }
        return true;
    }

    // Reads one node and, by recursion, everything below it into out. Tracks are the exception:
    // they go to the document's timelines. The depth is 0 for the root and grows by one per level.
    bool node(const Json& v, const std::string& path, SceneNodeRecord& out, SceneDocument& document,
              int depth) {
        // This bounds the recursion of this function, which the iterative JSON parse does not do.
        // The limit itself is still allowed, so a tree can have kSceneMaxTreeDepth + 1 levels
        // counting the root.
        if (depth > kSceneMaxTreeDepth)
            return fail(path, "nodes nested deeper than " + std::to_string(kSceneMaxTreeDepth)),
                   false;
        if (!v.IsObject())
            return fail(path, "expected a node object"), false;
        if (!knownKeys(
                v, path,
                {"class", "member", "properties", "custom", "selectors", "tracks", "children"}))
            return false;
        // Taken before the children are read, which makes the numbering pre-order: the root is 0,
        // its first child 1, that child's own child 2, and only then comes the root's second
        // child. writeNode() counts the same way.
        const std::uint32_t index = m_nextNodeIndex++;
        const Json* className = member(v, "class");
        if (!className || !className->IsString() || className->GetStringLength() == 0)
            return fail(path + ".class", "expected a class name"), false;
        out.className = className->GetString();

        if (const Json* m = member(v, "member")) {
            const std::string at = path + ".member";
            if (!m->IsObject())
                return fail(at, "expected {\"name\": ..., \"target\": ...}"), false;
            if (!knownKeys(*m, at, {"name", "target"}))
                return false;
            const Json* name = member(*m, "name");
            if (!name || !name->IsString() || name->GetStringLength() == 0)
                return fail(at + ".name", "expected a member name"), false;
            out.memberName = name->GetString();
            // Once a member is given, a missing target means the document root.
            out.memberTarget = SceneTarget::DocumentRoot;
            if (!target(member(*m, "target"), at + ".target", out.memberTarget))
                return false;
            // With the target "none" the name has no use and is dropped, though it still had to be
            // valid above. writeNode() leaves out the whole member for such a node, so the text
            // read back gives the same record.
            if (out.memberTarget == SceneTarget::None)
                out.memberName.clear();
        }
        if (const Json* properties = member(v, "properties")) {
            if (!properties->IsObject())
                return fail(path + ".properties", "expected an object"), false;
            for (auto p = properties->MemberBegin(); p != properties->MemberEnd(); ++p) {
                const std::string at = path + ".properties." + p->name.GetString();
                // The lookup by name also supplies the type that value() will insist on.
                // Properties keep the order of the source.
                const ScenePropertyInfo* info = scenePropertyInfo(p->name.GetString());
                if (!info)
                    return fail(at, "unknown property"), false;
                SceneProperty property{info->id, {}};
                if (!value(p->value, at, info->type, property.value))
                    return false;
                out.properties.push_back(std::move(property));
            }
        }
        if (const Json* custom = member(v, "custom")) {
            if (!custom->IsObject())
                return fail(path + ".custom", "expected an object"), false;
            for (auto c = custom->MemberBegin(); c != custom->MemberEnd(); ++c) {
                const std::string at = path + ".custom." + c->name.GetString();
                SceneCustomProperty property;
                property.name = c->name.GetString();
                const Json& cv = c->value;
                // Custom properties have no declared type, so the way the value is written
                // decides. IsInt() has to come before IsNumber(), which is true for integers as
                // well: 160 becomes an int and 160.0 a float. A whole number too big for an int,
                // such as 3000000000, also becomes a float.
                if (cv.IsBool()) {
                    property.value = SceneValue::ofBool(cv.GetBool());
                } else if (cv.IsInt()) {
                    property.value = SceneValue::ofInt(cv.GetInt());
                } else if (cv.IsNumber()) {
                    float f = 0;
                    if (!number(cv, at, f))
                        return false;
                    property.value = SceneValue::ofFloat(f);
                } else if (cv.IsString()) {
                    property.value =
                        SceneValue::ofText(std::string(cv.GetString(), cv.GetStringLength()));
                } else {
                    return fail(at, "expected true/false, a number or a string"), false;
                }
                out.customProperties.push_back(std::move(property));
            }
        }
        if (const Json* selectors = member(v, "selectors")) {
            if (!selectors->IsArray())
                return fail(path + ".selectors", "expected an array"), false;
            for (rapidjson::SizeType i = 0; i < selectors->Size(); ++i) {
                const std::string at = path + ".selectors[" + std::to_string(i) + "]";
                const Json& s = (*selectors)[i];
                if (!s.IsObject())
                    return fail(at, "expected an object"), false;
                if (!knownKeys(s, at, {"kind", "name", "target", "events"}))
                    return false;
                SceneSelector selector;
                // A selector without a kind keeps the default of SceneSelector; any kind that is
                // given must be one of the two names.
                if (const Json* kind = member(s, "kind")) {
                    const std::string k = kind->IsString() ? kind->GetString() : "";
                    if (k == "control") {
                        selector.kind = SceneSelectorKind::Control;
                    } else if (k == "menuItem") {
                        selector.kind = SceneSelectorKind::MenuItem;
                    } else {
                        return fail(at + ".kind", "expected \"control\" or \"menuItem\""), false;
                    }
                }
                const Json* name = member(s, "name");
                if (!name || !name->IsString())
                    return fail(at + ".name", "expected a selector name"), false;
                selector.name = name->GetString();
                if (!target(member(s, "target"), at + ".target", selector.target))
                    return false;
                if (const Json* events = member(s, "events")) {
                    if (!events->IsArray())
                        return fail(at + ".events", "expected an array of event names"), false;
                    // A given list replaces the default mask, so an empty array means no events,
                    // while leaving "events" out keeps the default.
                    selector.eventMask = 0;
                    const auto& names = sceneControlEventNames();
                    for (rapidjson::SizeType e = 0; e < events->Size(); ++e) {
                        const Json& ev = (*events)[e];
                        const auto found =
                            ev.IsString() ? std::find(names.begin(), names.end(), ev.GetString())
                                          : names.end();
                        if (found == names.end())
                            return fail(at + ".events[" + std::to_string(e) + "]", "unknown event"),
                                   false;
                        // The bit is the event's position in sceneControlEventNames(): events at
                        // positions 0 and 2 give 1 | 4 = 5. Naming an event twice changes nothing.
                        // Reordering that list would change the meaning of stored masks.
                        selector.eventMask |= 1u << (found - names.begin());
                    }
                }
                out.selectors.push_back(std::move(selector));
            }
        }
        if (const Json* t = member(v, "tracks")) {
            // Done before the children, so the tracks within a timeline end up in node order.
            if (!tracks(*t, path + ".tracks", index, document))
                return false;
        }
        if (const Json* children = member(v, "children")) {
            if (!children->IsArray())
                return fail(path + ".children", "expected an array"), false;
            // Sized once up front, so each child is filled in place and no record moves while the
            // recursion holds a reference to it.
            out.children.resize(children->Size());
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                if (!node((*children)[i], path + ".children[" + std::to_string(i) + "]",
                          out.children[i], document, depth + 1))
                    return false;
            }
        }
        return true;
    }

    // Used only as the prefix of error messages.
    std::string m_fileName;
    std::string* m_error;
    // Runs on through the whole tree and is never reset, so a reader serves for one document only.
    std::uint32_t m_nextNodeIndex = 0;
};

// ---- writing ----

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// The shortest decimal text that reads back as exactly `value` (a float), so that dumps stay
// readable: 0.1f is written 0.1, not 0.10000000149011612, and 160 as 160. Where the type is left
// open (custom properties) a whole number keeps a ".0" so that it reads back as a float.
enum class WholeNumbers { Plain, WithPoint };
// The value must be finite, as JSON has no way to write NaN or infinity; number() lets neither in.
void writeFloat(Writer& w, float value, WholeNumbers whole = WholeNumbers::Plain) {
    // At or above this limit the digit search below takes over, so 1e9 is written 1e+09. The
    // exponent makes it read back as a floating-point number even without a point.
    constexpr float kLargestPlainWhole =
        1e9f;  // beyond this, whole numbers read better as exponents
    char text[32];
    // Zero compares equal to minus zero, so only the sign bit tells them apart, and the
    // whole-number branch must not get this case first.
    if (value == 0 && std::signbit(value)) {
        std::snprintf(text, sizeof text, "-0.0");  // "-0" would read back as the integer 0
    } else if (value == std::trunc(value) && std::fabs(value) < kLargestPlainWhole) {
        // With a point 160 gives "160.0", without one "160".
        std::snprintf(text, sizeof text, whole == WholeNumbers::WithPoint ? "%.1f" : "%.0f",
                      static_cast<double>(value));
    } else {
        // Tries ever more digits until the text reads back as the same float: 0.1f stops at one
        // digit, a third at eight with 0.33333334. Nine significant digits are enough for any
        // float, so the loop always ends on an exact text.
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
            if (std::strtof(text, nullptr) == value)
                break;
        }
    }
    // Written raw because w.Double() would format the widened double and bring back the long
    // digits.
    w.RawValue(text, std::strlen(text), rapidjson::kNumberType);
}

// Passes the length along, so that embedded NULs survive; the writer does the escaping.
void text(Writer& w, const std::string& s) {
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}
void key(Writer& w, const std::string& s) {
    w.Key(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}

// The counterpart of SourceReader::value(). The whole argument matters only for a Float; the parts
// of a pair are read back as floats in any case and need no point.
void writeValue(Writer& w, const SceneValue& v, WholeNumbers whole = WholeNumbers::Plain) {
    switch (v.type) {
        case SceneValueType::Bool:
            w.Bool(v.flag);
            break;
        case SceneValueType::Int:
        case SceneValueType::Byte:
            w.Int(v.integer);
            break;
        case SceneValueType::Float:
            writeFloat(w, v.number, whole);
            break;
        case SceneValueType::Pair:
            w.StartArray();
            writeFloat(w, v.pair.x);
            writeFloat(w, v.pair.y);
            w.EndArray();
            break;
        case SceneValueType::Color:
            w.StartArray();
            w.Int(v.color.r);
            w.Int(v.color.g);
            w.Int(v.color.b);
            w.EndArray();
            break;
        case SceneValueType::Text:
            text(w, v.text);
            break;
    }
}

// Writes a node and its subtree, collecting its tracks from all timelines. The counter is shared
// by the whole recursion and must start at 0 for the root, or tracks would land on the wrong
// nodes.
void writeNode(Writer& w, const SceneNodeRecord& n, const SceneDocument& document,
               std::uint32_t& nextIndex) {
    const std::uint32_t index = nextIndex++;
    w.StartObject();
    w.Key("class");
    text(w, n.className);
    if (n.memberTarget != SceneTarget::None) {
        w.Key("member");
        w.StartObject();
        w.Key("name");
        text(w, n.memberName);
        w.Key("target");
        w.String(sceneTargetName(n.memberTarget));
        w.EndObject();
    }
    if (!n.properties.empty()) {
        w.Key("properties");
        w.StartObject();
        for (const auto& p : n.properties) {
            // The cast selects the lookup by id. The result is dereferenced at once, so the id
            // must be one that scenePropertyInfo() knows.
            w.Key(scenePropertyInfo(static_cast<std::uint8_t>(p.id))->sourceName);
            writeValue(w, p.value);
        }
        w.EndObject();
    }
    if (!n.customProperties.empty()) {
        w.Key("custom");
        w.StartObject();
        for (const auto& c : n.customProperties) {
            key(w, c.name);
            // Keeps the point on whole floats, since the reader would take a bare 160 for an int.
            writeValue(w, c.value, WholeNumbers::WithPoint);
        }
        w.EndObject();
    }
    if (!n.selectors.empty()) {
        w.Key("selectors");
        w.StartArray();
        for (const auto& s : n.selectors) {
            w.StartObject();
            w.Key("kind");
            w.String(s.kind == SceneSelectorKind::Control ? "control" : "menuItem");
            w.Key("name");
            text(w, s.name);
            w.Key("target");
            w.String(sceneTargetName(s.target));
            // Written even when the mask is 0: the empty array reads back as 0, whereas a missing
            // key would bring back the default mask.
            w.Key("events");
            w.StartArray();
            const auto& names = sceneControlEventNames();
            for (std::size_t bit = 0; bit < names.size(); ++bit) {
                if (s.eventMask & (1u << bit))
                    text(w, names[bit]);
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
    }
    // Looks ahead through the tracks of every timeline so that a node without any gets no empty
    // "tracks" object.
    bool anyTrack = false;
    for (const auto& timeline : document.timelines) {
        for (const auto& track : timeline.tracks) anyTrack = anyTrack || track.nodeIndex == index;
    }
    if (anyTrack) {
        w.Key("tracks");
        w.StartObject();
        for (const auto& timeline : document.timelines) {
            // Timelines that do not touch this node are skipped, again to avoid empty objects.
            const bool here =
                std::any_of(timeline.tracks.begin(), timeline.tracks.end(),
                            [&](const SceneTrack& t) { return t.nodeIndex == index; });
            if (!here)
                continue;
            key(w, timeline.name);
            w.StartObject();
            for (const auto& track : timeline.tracks) {
                if (track.nodeIndex != index)
                    continue;
                w.Key(scenePropertyInfo(static_cast<std::uint8_t>(track.property))->sourceName);
                w.StartArray();
                // Inside this loop the name key means the keyframe and hides the key() helper, so
                // the JSON keys go through w.Key().
                for (const auto& key : track.keyframes) {
                    w.StartObject();
                    w.Key("time");
                    writeFloat(w, key.timeSec);
                    w.Key("value");
                    writeValue(w, key.value);
                    // Linear is implied by leaving the key out, which requires that the default
                    // easing of SceneKeyframe is Linear.
                    if (key.easing != Easing::Linear) {
                        w.Key("easing");
                        w.String(sceneEasingName(key.easing));
                    }
                    w.EndObject();
                }
                w.EndArray();
            }
            w.EndObject();
        }
        w.EndObject();
    }
    if (!n.children.empty()) {
        w.Key("children");
        w.StartArray();
        // Follows the node's own tracks and passes the same counter on, giving the children the
        // numbers that node() gave them.
        for (const auto& child : n.children) writeNode(w, child, document, nextIndex);
        w.EndArray();
    }
    w.EndObject();
}

}  // namespace

// Creates a new reader for each call, so node numbering starts at 0. The error string is left
// untouched on success.
std::optional<SceneDocument> parseSceneSource(std::string_view source, const std::string& fileName,
                                              std::string* error) {
    return SourceReader(fileName, error).read(source);
}

// Timelines are written in document order, so their indexes come out the same when read back.
// Chained and autoplay indexes must be negative or lie within document.timelines, as they are used
// without a check.
std::string writeSceneSource(const SceneDocument& document) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    // Keeps arrays on one line, so a pair or a color does not spread over several.
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    w.Key("format");
    w.String(kFormatName);
    w.Key("version");
    w.Int(kSceneFileVersion);
    // The tree may come before the timelines it refers to, because read() looks up "timelines"
    // first whatever the order in the text.
    w.Key("root");
    std::uint32_t nextIndex = 0;
    writeNode(w, document.root, document, nextIndex);
    if (!document.timelines.empty()) {
        w.Key("timelines");
        w.StartArray();
        for (const auto& timeline : document.timelines) {
            w.StartObject();
            w.Key("name");
            text(w, timeline.name);
            w.Key("duration");
            writeFloat(w, timeline.durationSec);
            // A negative index stands for no chain. The index is turned back into a name, which is
            // how the source refers to timelines.
            if (timeline.chainedTimeline >= 0) {
                w.Key("chain");
                w.String(document.timelines[static_cast<std::size_t>(timeline.chainedTimeline)]
                             .name.c_str());
            }
            if (!timeline.callbacks.empty()) {
                w.Key("callbacks");
                w.StartArray();
                for (const auto& cb : timeline.callbacks) {
                    w.StartObject();
                    w.Key("time");
                    writeFloat(w, cb.timeSec);
                    w.Key("name");
                    text(w, cb.name);
                    w.Key("target");
                    w.String(sceneTargetName(cb.target));
                    w.EndObject();
                }
                w.EndArray();
            }
            w.EndObject();
        }
        w.EndArray();
    }
    if (document.autoplayTimeline >= 0) {
        w.Key("autoplay");
        w.String(
            document.timelines[static_cast<std::size_t>(document.autoplayTimeline)].name.c_str());
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace stage
