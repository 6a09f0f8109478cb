/*
 * Converts a SceneDocument to and from a little-endian byte format: header, string table, node
 * tree with parents before children, timelines, autoplay index. Writer collects strings while it
 * writes the body, so the table is put in front only after the body is complete. Reader walks the
 * same layout with one cursor, one allocation budget and a failure flag that stays set. Nodes come
 * before timelines because tracks are checked against the node count. The field order of the two
 * classes must change together.
 */
#include "engine/scenefile/scene_binary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace stage {
namespace {

// Binary codes of the easing curves are the enumeration's values; a change of the enumeration
// would change the format, so pin them.
static_assert(static_cast<int>(Easing::Linear) == 0 && static_cast<int>(Easing::Hold) == 9,
              "easing codes are part of the scene-file format");
// An easing byte is checked with one comparison against this, which relies on Hold keeping the
// highest code.
constexpr std::uint8_t kLastEasingCode = static_cast<std::uint8_t>(Easing::Hold);

constexpr std::size_t kHeaderBytes = 12;  // magic, version, flags, body length
constexpr std::size_t kMaxCount16 = std::numeric_limits<std::uint16_t>::max();

// The fewest bytes each element can take in a file: a count larger than the bytes left divided
// by these cannot be genuine, so no vector ever grows past what the file could hold.
constexpr std::size_t kMinStringBytes = 4;
// Class-name index 4, member target 1, and four 2-byte counts make 13; the member name is absent
// when there is no target.
constexpr std::size_t kMinNodeBytes = 13;
// A code byte and the smallest value, one byte for a flag.
constexpr std::size_t kMinPropertyBytes = 2;
// Name index 4, type 1, smallest value 1.
constexpr std::size_t kMinCustomBytes = 6;
// Kind 1, name index 4, target 1, event mask 4.
constexpr std::size_t kMinSelectorBytes = 10;
// Name index 4, duration 4, chained timeline 4, and two 2-byte counts.
constexpr std::size_t kMinTimelineBytes = 16;
// Node index 4, property code 1, keyframe count 2.
constexpr std::size_t kMinTrackBytes = 7;
// Time 4, easing 1, smallest value 1.
constexpr std::size_t kMinKeyframeBytes = 6;
// Time 4, name index 4, target 1.
constexpr std::size_t kMinCallbackBytes = 9;

// Decoding may allocate this many bytes per byte of file (plus a fixed allowance): the records
// of the model are larger than their encodings, and strings of the table are copied where they
// are used. A file that references one long string thousands of times runs out of it.
constexpr std::size_t kDecodeBytesPerFileByte = 48;
// The fixed part gives small files headroom: a 100-byte file may spend 100 * 48 + 65536 = 70336
// bytes.
constexpr std::size_t kDecodeAllowanceBytes = 64 * 1024;

// ---- writing ----

class Writer {
  public:
    std::string body;
    std::vector<std::string> strings;
    // Maps a string to its position in `strings`; the two must grow together, or written indexes
    // would name the wrong string.
    std::map<std::string, std::uint32_t, std::less<>> index;
    std::string error;

    void u8(std::uint8_t v) { body.push_back(static_cast<char>(v)); }
    // The low byte goes first whatever the host's byte order, so 0x1234 is written as 34 12.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xff));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) {
        static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "IEEE floats");
        std::uint32_t bits;
        // Copying the bit pattern preserves the exact value, and u32 then settles the byte order.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // Writes an index into the string table instead of the characters. The first use of a string
    // appends it to the table: "a", "b", "a" writes 0, 1, 0 and leaves two entries.
    void text(const std::string& s) {
        auto it = index.find(s);
        if (it == index.end()) {
            it = index.emplace(s, static_cast<std::uint32_t>(strings.size())).first;
            strings.push_back(s);
        }
        u32(it->second);
    }
    // Without this check the cast would wrap, and 65536 elements would be written as a count of 0.
    // On false nothing is written for the count and `error` is set; the body is then incomplete
    // and must be dropped.
    bool count16(std::size_t n, const char* what) {
        if (n > kMaxCount16) {
            error = std::string("too many ") + what + " (" + std::to_string(n) + ", at most 65535)";
            return false;
        }
        u16(static_cast<std::uint16_t>(n));
        return true;
    }

    // Writes the bare value without its type. The reader takes the type from the property code, or
    // from the type byte that custom properties put in front, so v.type must match what the code
    // implies or every later field is read out of step.
    void value(const SceneValue& v) {
        switch (v.type) {
            case SceneValueType::Bool:
                u8(v.flag ? 1 : 0);
                break;
            case SceneValueType::Int:
                i32(v.integer);
                break;
            case SceneValueType::Float:
                f32(v.number);
                break;
            case SceneValueType::Pair:
                f32(v.pair.x);
                f32(v.pair.y);
                break;
            case SceneValueType::Color:
                u8(v.color.r);
                u8(v.color.g);
                u8(v.color.b);
                break;
            case SceneValueType::Byte:
                u8(static_cast<std::uint8_t>(v.integer));
                break;
            case SceneValueType::Text:
                text(v.text);
                break;
        }
    }

    // The root has depth 0 and a depth equal to the limit is still accepted, the same test as on
    // reading. The node's own fields go out before its children, so the tree needs no end markers:
    // the counts alone tell where each node stops.
    bool node(const SceneNodeRecord& n, int depth) {
        if (depth > kSceneMaxTreeDepth) {
            error = "the node tree is deeper than " + std::to_string(kSceneMaxTreeDepth);
            return false;
        }
        text(n.className);
        u8(static_cast<std::uint8_t>(n.memberTarget));
        // The name is present only with a target; the reader decides from the target byte whether
        // to expect it.
        if (n.memberTarget != SceneTarget::None)
            text(n.memberName);
        if (!count16(n.properties.size(), "properties"))
            return false;
        for (const auto& p : n.properties) {
            u8(static_cast<std::uint8_t>(p.id));
            value(p.value);
        }
        if (!count16(n.customProperties.size(), "custom properties"))
            return false;
        for (const auto& c : n.customProperties) {
            text(c.name);
            // No property table describes a custom property, so its type has to travel with it.
            u8(static_cast<std::uint8_t>(c.value.type));
            value(c.value);
        }
        if (!count16(n.selectors.size(), "selectors"))
            return false;
        for (const auto& s : n.selectors) {
            u8(static_cast<std::uint8_t>(s.kind));
            text(s.name);
            u8(static_cast<std::uint8_t>(s.target));
            u32(s.eventMask);
        }
        if (!count16(n.children.size(), "children"))
            return false;
        for (const auto& child : n.children) {
            if (!node(child, depth + 1))
                return false;
        }
        return true;
    }

    // Writes the timeline's fixed fields, its tracks and then its call-backs. Keyframe values
    // carry no type of their own; it follows from the property code of their track.
    bool timeline(const SceneTimeline& t) {
        text(t.name);
        f32(t.durationSec);
        i32(t.chainedTimeline);
        if (!count16(t.tracks.size(), "tracks"))
            return false;
        for (const auto& track : t.tracks) {
            u32(track.nodeIndex);
            u8(static_cast<std::uint8_t>(track.property));
            if (!count16(track.keyframes.size(), "keyframes"))
                return false;
            for (const auto& key : track.keyframes) {
                f32(key.timeSec);
                u8(static_cast<std::uint8_t>(key.easing));
                value(key.value);
            }
        }
        if (!count16(t.callbacks.size(), "call-back keyframes"))
            return false;
        for (const auto& cb : t.callbacks) {
            f32(cb.timeSec);
            text(cb.name);
            u8(static_cast<std::uint8_t>(cb.target));
        }
        return true;
    }
};

// ---- reading ----

class Reader {
  public:
    // The budget is fixed once from the input size and only shrinks: 1000 bytes of input give 1000
    // * 48 + 65536 = 113536 bytes to spend.
    Reader(std::string_view bytes, std::string* error) : m_bytes(bytes), m_error(error) {
        m_budget = bytes.size() * kDecodeBytesPerFileByte + kDecodeAllowanceBytes;
    }

    std::optional<SceneDocument> document() {
        SceneDocument result = readDocument();
        // Faults do not unwind the reading methods, so the flag is tested once here and a partly
        // filled document never leaves the class.
        if (m_failed)
            return std::nullopt;
        return result;
    }

  private:
    // After the first fault every read comes back empty and every count as 0, so the loops in
    // progress run out at once; only the first fault is reported.
    void fail(const std::string& what) { failAt(m_pos, what); }
    void failAt(std::size_t at, const std::string& what) {
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = "byte " + std::to_string(at) + ": " + what;
        // With the cursor at the end, left() is 0, so later reads of a number find too few bytes
        // and return 0.
        m_pos = m_bytes.size();
    }
    std::size_t left() const { return m_pos < m_bytes.size() ? m_bytes.size() - m_pos : 0; }
    bool need(std::size_t n, const char* what) {
        // Compares with the bytes left instead of adding n to the position, so a large n cannot
        // overflow the test.
        if (__builtin_expect(left() >= n, 1))
            return true;
        failShort(n, what);
        return false;
    }
    // Builds the message out of line, so that the reads on the good path stay small enough to
    // inline.
    template <class... Parts>
    [[gnu::noinline]] void failWith(std::size_t at, const Parts&... parts) {
        std::string message;
        (append(message, parts), ...);
        failAt(at, message);
    }
    static void append(std::string& to, const char* part) { to += part; }
    static void append(std::string& to, const std::string& part) { to += part; }
    static void append(std::string& to, std::size_t number) { to += std::to_string(number); }
    void failShort(std::size_t n, const char* what) {
        failWith(m_pos, "file ends inside ", what, " (", n, " bytes needed, ", left(), " left)");
    }
    // Takes `bytes` from the budget, or records a fault and leaves the budget as it was. Comparing
    // before subtracting keeps the unsigned budget from wrapping round.
    bool spend(std::size_t bytes) {
        if (bytes <= m_budget) {
            m_budget -= bytes;
            return true;
        }
        failWith(m_pos, "the file unpacks to more than ", kDecodeBytesPerFileByte,
                 " times its size");
        return false;
    }

    std::uint8_t u8(const char* what) {
        if (!need(1, what))
            return 0;
        return static_cast<std::uint8_t>(m_bytes[m_pos++]);
    }
    std::uint16_t u16(const char* what) {
        if (!need(2, what))
            return 0;
        // Unsigned bytes keep values of 0x80 and above from being sign-extended, and assembling
        // them by shifts works at any alignment and byte order.
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
        m_pos += 2;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32(const char* what) {
        if (!need(4, what))
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
        m_pos += 4;
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::int32_t i32(const char* what) { return static_cast<std::int32_t>(u32(what)); }
    float f32(const char* what) {
        // The position is saved before the read so that the message names the start of the field,
        // not the byte after it.
        const std::size_t at = m_pos;
        const std::uint32_t bits = u32(what);
        float v;
        std::memcpy(&v, &bits, 4);
        // Infinities and NaN stop here. The range checks on times depend on it, because every
        // ordered comparison with NaN is false and would let it through.
        if (__builtin_expect(std::isfinite(v), 1))
            return v;
        failWith(at, what, " is not a finite number");
        return 0;
    }
    // A count of elements that take at least `minBytes` each.
    std::size_t count16(const char* what, std::size_t minBytes) {
        const std::size_t at = m_pos;
        const std::size_t n = u16(what);
        // Dividing avoids an overflowing product. With 26 bytes left and 13-byte nodes, a count of
        // 2 passes and 3 is a fault.
        if (__builtin_expect(n <= left() / minBytes, 1))
            return n;
        failWith(at, n, " ", what, " cannot fit in the ", left(), " bytes left");
        return 0;
    }
    // Returns a view into the input, which costs no budget; text() is what copies and charges for
    // it.
    std::string_view stringRef(const char* what) {
        const std::size_t at = m_pos;
        const std::uint32_t i = u32(what);
        if (__builtin_expect(i < m_strings.size(), 1))
            return m_strings[i];
        failWith(at, what, ": string index ", std::size_t{i}, " past the table of ",
                 m_strings.size());
        return {};
    }
    std::string text(const char* what) {
        const std::string_view s = stringRef(what);
        // Each use of a string is charged, not each string: one of 1000 characters used 100 times
        // costs 100000 bytes.
        if (!spend(s.size()))
            return {};
        return std::string(s);
    }
    // Reserves room for `n` elements, charged to the budget; false (and no room) past it.
    template <class V>
    bool grow(V& vector, std::size_t n) {
        // Charged before reserving, so a refused request allocates nothing.
        if (!spend(n * sizeof(typename V::value_type)))
            return false;
        // Reserving the whole count at once means that filling the vector needs no further
        // allocation beyond what was charged.
        vector.reserve(n);
        return true;
    }

    SceneTarget target(const char* what) {
        const std::size_t at = m_pos;
        const std::uint8_t code = u8(what);
        // One upper bound covers the check because Owner is taken as the last target code.
        if (code <= static_cast<std::uint8_t>(SceneTarget::Owner))
            return static_cast<SceneTarget>(code);
        failAt(at, std::string(what) + ": unknown target " + std::to_string(code));
        return SceneTarget::None;
    }

    // Reads a value of `type` into `v` (in place: the records are built where they stay).
    void value(SceneValue& v, SceneValueType type, const char* what) {
        // The type is stored with the value so that code using the record, the encoder included,
        // can pick the field that was filled.
        v.type = type;
        switch (type) {
            case SceneValueType::Bool: {
                const std::size_t at = m_pos;
                const std::uint8_t b = u8(what);
                // Other non-zero bytes are refused, so a flag has exactly one encoding for each
                // state.
                if (b > 1)
                    failAt(at,
                           std::string(what) + ": a flag must be 0 or 1, not " + std::to_string(b));
                v.flag = b == 1;
                break;
            }
            case SceneValueType::Int:
                v.integer = i32(what);
                break;
            case SceneValueType::Float:
                v.number = f32(what);
                break;
            case SceneValueType::Pair:
                v.pair.x = f32(what);
                v.pair.y = f32(what);
                break;
            case SceneValueType::Color:
                v.color.r = u8(what);
                v.color.g = u8(what);
                v.color.b = u8(what);
                break;
            case SceneValueType::Byte:
                v.integer = u8(what);
                break;
            case SceneValueType::Text:
                v.text = text(what);
                break;
        }
    }

    // Looks up the property that a code byte stands for; the entry also gives the type, and with
    // it the number of bytes that the value takes.
    const ScenePropertyInfo& propertyCode(const char* what) {
        const std::size_t at = m_pos;
        const std::uint8_t code = u8(what);
        if (const ScenePropertyInfo* info = scenePropertyInfo(code))
            return *info;
        failAt(at, std::string(what) + ": unknown property code " + std::to_string(code));
        // A reference must be returned even after a fault, so the entry of Position stands in; the
        // failure flag makes sure the result is discarded.
        return *scenePropertyInfo(static_cast<std::uint8_t>(ScenePropertyId::Position));
    }

    // Fills `n` in place and recurses for its children. The depth test comes before anything is
    // read, which bounds the recursion whatever the file claims.
    void node(SceneNodeRecord& n, int depth) {
        if (depth > kSceneMaxTreeDepth) {
            fail("the node tree is deeper than " + std::to_string(kSceneMaxTreeDepth));
            return;
        }
        // Tracks are checked against this total later. A root with two children gives 3, so track
        // node indexes 0 to 2 are accepted.
        ++m_nodeCount;
        const std::size_t classAt = m_pos;
        n.className = text("class name");
        if (n.className.empty())
            failAt(classAt, "empty class name");
        n.memberTarget = target("member target");
        if (n.memberTarget != SceneTarget::None) {
            const std::size_t at = m_pos;
            n.memberName = text("member name");
            if (n.memberName.empty())
                failAt(at, "empty member name");
        }
        const std::size_t properties = count16("properties", kMinPropertyBytes);
        // The result can be ignored: a refused grow sets m_failed, and the loop condition then
        // stops before the first element.
        grow(n.properties, properties);
        for (std::size_t i = 0; i < properties && !m_failed; ++i) {
            // The code must be read first, since the value's size depends on it and the file
            // stores no length to skip by.
            const ScenePropertyInfo& info = propertyCode("property");
            SceneProperty& property = n.properties.emplace_back();
            property.id = info.id;
            value(property.value, info.type, info.sourceName);
        }
        const std::size_t customs = count16("custom properties", kMinCustomBytes);
        grow(n.customProperties, customs);
        for (std::size_t i = 0; i < customs && !m_failed; ++i) {
            SceneCustomProperty c;
            c.name = text("custom property name");
            const std::size_t at = m_pos;
            const std::uint8_t type = u8("custom property type");
            // Pairs, colours and bytes are valid value types elsewhere but not for custom
            // properties, so the four allowed ones are listed instead of tested as a range.
            if (type != static_cast<std::uint8_t>(SceneValueType::Bool) &&
                type != static_cast<std::uint8_t>(SceneValueType::Int) &&
                type != static_cast<std::uint8_t>(SceneValueType::Float) &&
                type != static_cast<std::uint8_t>(SceneValueType::Text)) {
                failAt(at, "custom property type " + std::to_string(type) +
                               " is not bool, int, float or text");
            }
            // Reached even after a bad type; the cursor is then at the end of the input, so
            // nothing more is consumed.
            value(c.value, static_cast<SceneValueType>(type), "custom property value");
            n.customProperties.push_back(std::move(c));
        }
        const std::size_t selectors = count16("selectors", kMinSelectorBytes);
        grow(n.selectors, selectors);
        for (std::size_t i = 0; i < selectors && !m_failed; ++i) {
            SceneSelector s;
            const std::size_t at = m_pos;
            const std::uint8_t kind = u8("selector kind");
            if (kind != static_cast<std::uint8_t>(SceneSelectorKind::Control) &&
                kind != static_cast<std::uint8_t>(SceneSelectorKind::MenuItem)) {
                failAt(at, "unknown selector kind " + std::to_string(kind));
            }
            s.kind = static_cast<SceneSelectorKind>(kind);
            s.name = text("selector name");
            s.target = target("selector target");
            const std::size_t maskAt = m_pos;
            s.eventMask = u32("selector events");
            // Any bit outside kSceneEventAll is a fault rather than being dropped silently.
            if ((s.eventMask & ~static_cast<std::uint32_t>(kSceneEventAll)) != 0)
                failAt(maskAt, "selector events name unknown event bits");
            n.selectors.push_back(std::move(s));
        }
        const std::size_t children = count16("children", kMinNodeBytes);
        grow(n.children, children);
        for (std::size_t i = 0; i < children && !m_failed; ++i) {
            n.children.emplace_back();
            // The child is built inside the vector, so a deep subtree is not copied on the way
            // back up.
            node(n.children.back(), depth + 1);
        }
    }

    // Reads the keyframes of one track, at least one, with values of the type that `info` gives.
    // Times must lie between 0 and the duration and must not decrease, though equal times are
    // allowed: with a duration of 2, the times 0, 1, 1, 2 pass, while 0, 1.5, 1 fails at the
    // third.
    void keyframes(SceneTrack& track, const ScenePropertyInfo& info, float durationSec) {
        const std::size_t count = count16("keyframes", kMinKeyframeBytes);
        if (count == 0)
            fail("a track with no keyframes");
        grow(track.keyframes, count);
        // Starting at 0 lets the order test below refuse negative times as well.
        float previous = 0;
        for (std::size_t i = 0; i < count && !m_failed; ++i) {
            SceneKeyframe& key = track.keyframes.emplace_back();
            const std::size_t at = m_pos;
            key.timeSec = f32("keyframe time");
            if (key.timeSec < previous || key.timeSec > durationSec) {
                failAt(at, "keyframe time " + std::to_string(key.timeSec) +
                               " out of order or past the timeline's end");
            }
            previous = key.timeSec;
            const std::size_t easingAt = m_pos;
            const std::uint8_t easing = u8("keyframe easing");
            if (easing > kLastEasingCode)
                failAt(easingAt, "unknown easing code " + std::to_string(easing));
            key.easing = static_cast<Easing>(easing);
            value(key.value, info.type, info.sourceName);
        }
    }

    // `timelineCount` is the total announced by the file, not the number read so far, so a
    // timeline may chain to one that comes later or to itself.
    void timeline(SceneTimeline& t, std::size_t timelineCount) {
        t.name = text("timeline name");
        const std::size_t durationAt = m_pos;
        t.durationSec = f32("timeline duration");
        if (t.durationSec < 0)
            failAt(durationAt, "negative timeline duration");
        const std::size_t chainAt = m_pos;
        t.chainedTimeline = i32("chained timeline");
        // With three timelines, -1 to 2 are accepted. The count is cast to a signed type because
        // comparing -1 with an unsigned size would turn it into a huge number and refuse it.
        if (t.chainedTimeline < -1 ||
            t.chainedTimeline >= static_cast<std::int64_t>(timelineCount)) {
            failAt(chainAt, "chained timeline " + std::to_string(t.chainedTimeline) +
                                " is not one of the " + std::to_string(timelineCount) +
                                " timelines");
        }
        const std::size_t tracks = count16("tracks", kMinTrackBytes);
        grow(t.tracks, tracks);
        for (std::size_t i = 0; i < tracks && !m_failed; ++i) {
            SceneTrack& track = t.tracks.emplace_back();
            const std::size_t nodeAt = m_pos;
            track.nodeIndex = u32("track node");
            // The whole tree has been read by now, so m_nodeCount is final.
            if (track.nodeIndex >= m_nodeCount) {
                failAt(nodeAt, "track node " + std::to_string(track.nodeIndex) +
                                   " is not one of the " + std::to_string(m_nodeCount) + " nodes");
            }
            const std::size_t propertyAt = m_pos;
            const ScenePropertyInfo& info = propertyCode("track property");
            if (!info.animatable)
                failAt(propertyAt,
                       std::string("property ") + info.sourceName + " cannot be animated");
            track.property = info.id;
            // The duration is passed down because it is the upper limit for the keyframe times,
            // which is why it precedes the tracks in the file.
            keyframes(track, info, t.durationSec);
        }
        const std::size_t callbacks = count16("call-back keyframes", kMinCallbackBytes);
        grow(t.callbacks, callbacks);
        float previous = 0;
        for (std::size_t i = 0; i < callbacks && !m_failed; ++i) {
            SceneCallbackKey cb;
            const std::size_t at = m_pos;
            cb.timeSec = f32("call-back time");
            // The same time rule as for keyframes, but a timeline may have no call-backs at all.
            if (cb.timeSec < previous || cb.timeSec > t.durationSec) {
                failAt(at, "call-back time " + std::to_string(cb.timeSec) +
                               " out of order or past the timeline's end");
            }
            previous = cb.timeSec;
            cb.name = text("call-back name");
            cb.target = target("call-back target");
            t.callbacks.push_back(std::move(cb));
        }
    }

    // Timelines are found by name, so two of one name are a fault. A file has a handful, compared
    // pairwise; many are sorted, so that a hostile count costs n log n.
    void checkNamesDiffer(const std::vector<SceneTimeline>& timelines) {
        // At this size the pairwise search makes at most 16 * 15 / 2 = 120 comparisons and
        // allocates nothing.
        constexpr std::size_t kComparedPairwise = 16;
        const SceneTimeline* twice = nullptr;
        if (timelines.size() <= kComparedPairwise) {
            for (std::size_t i = 0; i < timelines.size() && !twice; ++i) {
                for (std::size_t j = i + 1; j < timelines.size() && !twice; ++j) {
                    if (timelines[i].name == timelines[j].name)
                        twice = &timelines[i];
                }
            }
        } else {
            std::vector<const SceneTimeline*> sorted;
            // The pointer list is charged to the budget like the records themselves.
            if (!grow(sorted, timelines.size()))
                return;
            // Pointers are sorted, not the timelines, whose positions are what the chained and
            // autoplay indexes refer to.
            for (const SceneTimeline& t : timelines) sorted.push_back(&t);
            const auto byName = [](const SceneTimeline* a, const SceneTimeline* b) {
                return a->name < b->name;
            };
            std::sort(sorted.begin(), sorted.end(), byName);
            // Sorting has put equal names next to each other, so comparing neighbours finds any
            // duplicate.
            const auto same = std::adjacent_find(
                sorted.begin(), sorted.end(),
                [](const SceneTimeline* a, const SceneTimeline* b) { return a->name == b->name; });
            if (same != sorted.end())
                twice = *same;
        }
        // If an earlier fault already stopped the reading, fail() keeps that message and ignores
        // this one.
        if (twice)
            fail("two timelines called \"" + twice->name + "\"");
    }

    // Reads header, string table, nodes, timelines and autoplay index in that order. It may return
    // a partly filled document after a fault; document() tests the flag before passing it on.
    SceneDocument readDocument() {
        // This also guarantees that subtracting kHeaderBytes from the input size further down
        // cannot wrap below zero.
        if (!need(kHeaderBytes, "the header"))
            return {};
        // Tested before the version, so input of another kind is reported as such and not as an
        // unknown version.
        if (std::memcmp(m_bytes.data(), kSceneFileMagic, 4) != 0) {
            failAt(0, "not a scene file (wrong magic)");
            return {};
        }
        m_pos = 4;
        const std::uint16_t version = u16("version");
        if (version != kSceneFileVersion) {
            failAt(4, "format version " + std::to_string(version) + ", this reader knows " +
                          std::to_string(kSceneFileVersion));
        }
        if (u16("flags") != 0)
            failAt(6, "unknown flags");
        const std::uint32_t bodyBytes = u32("body length");
        // The length must match exactly, so both a truncated file and one with extra bytes are
        // refused here.
        if (bodyBytes != m_bytes.size() - kHeaderBytes) {
            failAt(8, "body length " + std::to_string(bodyBytes) + " but " +
                          std::to_string(m_bytes.size() - kHeaderBytes) +
                          " bytes follow the header");
        }

        const std::size_t tableAt = m_pos;
        const std::uint32_t strings = u32("string count");
        // The count is 32 bits wide and so cannot go through count16; the same division test is
        // made before any room is reserved.
        if (strings > left() / kMinStringBytes) {
            failAt(tableAt, std::to_string(strings) + " strings cannot fit in the file");
            return {};
        }
        grow(m_strings, strings);
        for (std::uint32_t i = 0; i < strings && !m_failed; ++i) {
            const std::size_t at = m_pos;
            const std::uint32_t length = u32("string length");
            // Comparing with left() needs no addition, so a length near 4 GiB cannot overflow.
            if (length > left()) {
                failAt(at, "string of " + std::to_string(length) + " bytes runs past the end");
                break;
            }
            // Only a view is kept, so strings that nothing refers to are never copied.
            m_strings.push_back(m_bytes.substr(m_pos, length));
            m_pos += length;
        }

        SceneDocument document;
        // The string table must be complete first, because nodes name their strings by index.
        node(document.root, 0);

        const std::size_t timelines = count16("timelines", kMinTimelineBytes);
        grow(document.timelines, timelines);
        for (std::size_t i = 0; i < timelines && !m_failed; ++i) {
            document.timelines.emplace_back();
            timeline(document.timelines.back(), timelines);
        }
        checkNamesDiffer(document.timelines);
        const std::size_t autoplayAt = m_pos;
        document.autoplayTimeline = i32("autoplay timeline");
        // -1 is accepted besides the indexes of the timelines just read, so a document without
        // timelines can only hold -1.
        if (document.autoplayTimeline < -1 ||
            document.autoplayTimeline >= static_cast<std::int64_t>(timelines)) {
            failAt(autoplayAt, "autoplay timeline " + std::to_string(document.autoplayTimeline) +
                                   " is not one of the " + std::to_string(timelines) +
                                   " timelines");
        }
        // The body length was checked against the input, not against the content, so bytes that no
        // record claims show up only here.
        if (left() != 0)
            fail(std::to_string(left()) + " bytes after the end of the document");
        return document;
    }

    std::string_view m_bytes;
    std::string* m_error;
    std::size_t m_pos = 0;
    std::size_t m_budget = 0;
    std::size_t m_nodeCount = 0;
    bool m_failed = false;
    std::vector<std::string_view> m_strings;  // into m_bytes, which outlives the reader
};

}  // namespace

// Encoding fails on the limits of the format: tree depth, 16-bit counts and the 32-bit body
// length. `error` may be null and is written only on failure.
std::optional<std::string> encodeSceneDocument(const SceneDocument& document, std::string* error) {
    Writer w;
    // The && chain and the loop condition stop at the first failure, so w.error holds the message
    // that belongs to it.
    bool ok = w.node(document.root, 0) && w.count16(document.timelines.size(), "timelines");
    for (std::size_t i = 0; ok && i < document.timelines.size(); ++i)
        ok = w.timeline(document.timelines[i]);
    if (!ok) {
        if (error)
            *error = w.error;
        return std::nullopt;
    }
    w.i32(document.autoplayTimeline);

    // A second Writer is needed because the table and the total size are known only now; just its
    // number writers and body are used.
    Writer out;
    out.body.append(kSceneFileMagic, 4);
    out.u16(kSceneFileVersion);
    out.u16(0);
    // Four bytes for the string count, then for each string its length field and its characters. A
    // table holding only "Node" takes 4 + 4 + 4 = 12 bytes.
    std::size_t tableBytes = 4;
    for (const auto& s : w.strings) tableBytes += 4 + s.size();
    const std::size_t bodyBytes = tableBytes + w.body.size();
    // Tested in the wider type before the cast below, which would otherwise cut the length down to
    // 32 bits.
    if (bodyBytes > std::numeric_limits<std::uint32_t>::max()) {
        if (error)
            *error = "the document is larger than 4 GiB";
        return std::nullopt;
    }
    out.u32(static_cast<std::uint32_t>(bodyBytes));
    out.u32(static_cast<std::uint32_t>(w.strings.size()));
    for (const auto& s : w.strings) {
        out.u32(static_cast<std::uint32_t>(s.size()));
        out.body += s;
    }
    out.body += w.body;
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // file would be copied.
    return std::move(out.body);
}

// `bytes` has to stay valid only during this call: the reader's string views point into it, but
// text() copies whatever goes into the document.
std::optional<SceneDocument> decodeSceneDocument(std::string_view bytes, std::string* error) {
    return Reader(bytes, error).document();
}

}  // namespace stage
