/*
 * Turns the bytes of a binary property list into the text of an XML one, or into a sentence saying
 * why it was refused. binaryPlistToXml checks the header and hands the bytes to a Converter used
 * once. The converter reads the trailer at the end of the file first, because the widths and table
 * position found there are needed to locate any object. It then walks from the top object through
 * references, appending XML to one string as it goes. A problem at any depth is thrown as a
 * Failure, which drops the partial text and becomes the caller's problem message.
 */
#include "engine/resources/binary_plist.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/base/decimal_text.h"

namespace stage {
namespace {

constexpr std::string_view kMagic = "bplist00";
// The fields read from it end exactly at its last byte: two one-byte widths at 6 and 7, then three
// 8-byte numbers at 8, 16 and 24.
constexpr std::size_t kTrailerBytes = 32;
// Dates count seconds from 2001-01-01T00:00:00Z; this is that moment in Unix time.
constexpr double kPlistEpochUnixSec = 978307200;

// Object kinds: the high four bits of an object's first byte.
enum Kind : std::uint8_t {
    kSimple = 0x0,  // low bits: 0x8 false, 0x9 true (0x0 null, 0xF fill are refused)
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kSet = 0xC,
    kDictionary = 0xD,
};
// A low nibble of 0xF: the count follows as an integer object.
constexpr std::uint8_t kCountFollows = 0xF;

// Carries the message from wherever fail() is called, through the recursion, to the catch in
// binaryPlistToXml.
struct Failure {
    std::string problem;
};

// Indexed by a six-bit value, so the order of the characters is the encoding itself.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Holds a view of the input, so the bytes must outlive it. Good for one run(), which moves the
// output away and leaves the counters advanced.
class Converter {
  public:
    explicit Converter(std::string_view bytes) : m_bytes(bytes) {}

    // readTrailer() must come first: it sets the table position, the widths and the end of the
    // objects that all later reads are checked against.
    std::string run() {
        readTrailer();
        m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
        writeObject(m_topObject, 0);
        m_out += "</plist>\n";
        return std::move(m_out);
    }

  private:
    [[noreturn]] static void fail(const std::string& problem) { throw Failure{problem}; }

    // `width` bytes at `at`, big-endian; the caller has checked that they are in the file.
    std::uint64_t unsignedAt(std::size_t at, std::size_t width) const {
        // Each step shifts in one more byte, whatever the host's byte order: 0x01 0x02 gives 1,
        // then 1 * 256 + 2 = 258. A width above 8 would push the first bytes out, so callers limit
        // it.
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(m_bytes[at + i]);
        return value;
    }

    void requireInObjects(std::size_t at, std::size_t length, const char* what) const {
        // Compares by subtraction because at + length could wrap round for a huge length; the
        // first test keeps the subtraction from going below zero. A length of 0 exactly at the end
        // passes, so an empty string may be the last object.
        if (at > m_objectsEnd || length > m_objectsEnd - at)
            fail(std::string(what) + " at offset " + std::to_string(at) + " runs past the objects");
    }

    void readTrailer() {
        // Without this the subtraction below would wrap for a short file. The least size accepted
        // here is 8 + 32 = 40 bytes.
        if (m_bytes.size() < kMagic.size() + kTrailerBytes)
            fail("shorter than a header and a trailer");
        const std::size_t trailer = m_bytes.size() - kTrailerBytes;
        m_offsetWidth = static_cast<std::uint8_t>(m_bytes[trailer + 6]);
        m_referenceWidth = static_cast<std::uint8_t>(m_bytes[trailer + 7]);
        const std::uint64_t objects = unsignedAt(trailer + 8, 8);
        const std::uint64_t top = unsignedAt(trailer + 16, 8);
        const std::uint64_t table = unsignedAt(trailer + 24, 8);
        if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_referenceWidth < 1 || m_referenceWidth > 8)
            fail("the trailer's offset or reference width is not 1 to 8 bytes");
        if (objects == 0 || objects > kMaxPlistObjects)
            fail("the trailer's object count is 0 or above the limit");
        if (top >= objects)
            fail("the top object is not one of the objects");
        // The tests run left to right: table > trailer has to be ruled out before trailer - table
        // is computed. With the trailer at 68, the table at 60 and one-byte offsets, at most 8
        // objects fit.
        if (table < kMagic.size() || table > trailer || objects * m_offsetWidth > trailer - table) {
            fail("the offset table is not between the header and the trailer");
        }
        m_objectCount = static_cast<std::size_t>(objects);
        m_topObject = static_cast<std::size_t>(top);
        m_tableAt = static_cast<std::size_t>(table);
        // Object data must stop where the table begins, so a string or list cannot extend into the
        // offsets.
        m_objectsEnd = m_tableAt;
    }

    // Where object `index` starts.
    std::size_t offsetOf(std::size_t index) const {
        // Needs index < m_objectCount, since readTrailer() checked the table for just that many
        // entries. Both sources of an index, the top object and referenceAt(), ensure it.
        const std::uint64_t offset = unsignedAt(m_tableAt + index * m_offsetWidth, m_offsetWidth);
        // Passing this means that at least the object's first byte can be read without another
        // check.
        if (offset < kMagic.size() || offset >= m_objectsEnd)
            fail("object " + std::to_string(index) + " has an offset outside the objects");
        return static_cast<std::size_t>(offset);
    }

    // The count in the low nibble of the byte at `at`, or the integer object after it; `at`
    // moves past what was read.
    std::size_t countAt(std::size_t& at, std::uint8_t nibble) const {
        // On entry `at` is the object's first byte; on return it is the first byte of the
        // contents. For 0x5F 0x10 0x14 the nibble is 0xF, the next byte announces an integer of 1
        // << 0 = 1 byte, and the count is 0x14 = 20, so `at` has moved by 3.
        ++at;
        if (nibble != kCountFollows)
            return nibble;
        requireInObjects(at, 1, "a count");
        const std::uint8_t marker = static_cast<std::uint8_t>(m_bytes[at]);
        // The low bits are the power of two of the width. They are at most 15, so the shift is
        // well defined even before the marker is checked.
        const std::size_t width = std::size_t{1} << (marker & 0x0F);
        if ((marker >> 4) != kInteger || width > 8)
            fail("a count at offset " + std::to_string(at) + " is not an integer");
        requireInObjects(at + 1, width, "a count");
        const std::uint64_t count = unsignedAt(at + 1, width);
        at += 1 + width;
        // No count can exceed the bytes that would hold its items.
        if (count > m_objectsEnd)
            fail("a count at offset " + std::to_string(at) + " is larger than the file");
        return static_cast<std::size_t>(count);
    }

    // The object index of reference `i` of the list at `at`.
    std::size_t referenceAt(std::size_t at, std::size_t i) const {
        // The caller has checked the whole list with requireInObjects, so just the value of the
        // reference is tested here.
        const std::uint64_t index = unsignedAt(at + i * m_referenceWidth, m_referenceWidth);
        if (index >= m_objectCount)
            fail("a reference at offset " + std::to_string(at) + " names no object");
        return static_cast<std::size_t>(index);
    }

    void writeEscaped(std::string_view text) {
        for (const char c : text) {
            // Where char is signed, the bytes of a multi-byte UTF-8 character would be negative
            // and be taken for control characters without this cast.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r')
                fail("a string holds a control character");
            switch (c) {
                case '&':
                    m_out += "&amp;";
                    break;
                case '<':
                    m_out += "&lt;";
                    break;
                case '>':
                    m_out += "&gt;";
                    break;
                default:
                    m_out += c;
            }
        }
    }

    // Converts the units to UTF-8 in a local string and then escapes that, so markup and control
    // characters are treated as in an ASCII string. The caller has checked that 2 * units bytes
    // are there.
    void writeUtf16(std::size_t at, std::size_t units) {
        std::string text;
        for (std::size_t i = 0; i < units; ++i) {
            std::uint32_t code = static_cast<std::uint32_t>(unsignedAt(at + 2 * i, 2));
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units) {
                const auto low = static_cast<std::uint32_t>(unsignedAt(at + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half of the pair brings ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400
                    // + 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            // Catches a high surrogate at the end, a high one without a low one after it, and a
            // low one by itself. A joined pair is 0x10000 or more and passes.
            if (code >= 0xD800 && code <= 0xDFFF)
                fail("a UTF-16 string holds a lone surrogate");
            // The size of the code decides between one and four bytes; the first byte takes the
            // top bits and each later one six more. 0xE9 becomes 0xC3 0xA9.
            if (code < 0x80) {
                text += static_cast<char>(code);
            } else if (code < 0x800) {
                text += static_cast<char>(0xC0 | (code >> 6));
                text += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                text += static_cast<char>(0xE0 | (code >> 12));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (code >> 18));
                text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        writeEscaped(text);
    }

    void writeBase64(std::size_t at, std::size_t length) {
        for (std::size_t i = 0; i < length; i += 3) {
            const std::size_t left = length - i;
            // Missing bytes of the last group count as zero and are not read, since they may lie
            // past the data. A single byte 0x4D gives the indexes 19 and 16 and so "TQ==".
            const std::uint32_t chunk = (static_cast<std::uint32_t>(unsignedAt(at + i, 1)) << 16) |
                                        (left > 1 ? unsignedAt(at + i + 1, 1) << 8 : 0) |
                                        (left > 2 ? unsignedAt(at + i + 2, 1) : 0);
            m_out += kBase64[(chunk >> 18) & 0x3F];
            m_out += kBase64[(chunk >> 12) & 0x3F];
            m_out += left > 1 ? kBase64[(chunk >> 6) & 0x3F] : '=';
            m_out += left > 2 ? kBase64[chunk & 0x3F] : '=';
        }
    }

    // A real of `width` bytes at `at` (4 or 8), as IEEE 754 big-endian.
    double realAt(std::size_t at, std::size_t width) const {
        const std::uint64_t bits = unsignedAt(at, width);
        if (width == 4) {
            // Narrowing the number before copying its bytes picks the right four bytes on a host
            // of either byte order.
            const auto narrow = static_cast<std::uint32_t>(bits);
            float value;
            std::memcpy(&value, &narrow, sizeof value);
            return value;
        }
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    void writeReal(double value) {
        if (!std::isfinite(value))
            fail("a real is not finite");
        // Shortest text that reads back the same, with a "." whatever the locale.
        m_out += "<real>" + writeDecimal(value) + "</real>";
    }

    // Writes one object and, for containers, everything below it by recursion. Nothing is
    // remembered about objects already written, so one that is referenced twice is written twice.
    void writeObject(std::size_t index, int depth) {
        // This also ends a cycle: an array that contains itself goes one level deeper on each
        // visit until it is refused.
        if (depth > kMaxPlistDepth)
            fail("containers nest deeper than " + std::to_string(kMaxPlistDepth));
        // The depth limit alone does not bound the work: if each of 20 nested arrays names the
        // next one twice, the innermost object is reached 2^20 times. The text's size is looked at
        // on entering an object, not while its contents are written.
        if (++m_objectsWritten > kMaxPlistObjectsWritten || m_out.size() > kMaxPlistXmlBytes)
            fail("the objects, counted each time they are reached, are above the limit");
        std::size_t at = offsetOf(index);
        const auto marker = static_cast<std::uint8_t>(m_bytes[at]);
        const std::uint8_t kind = marker >> 4;
        const std::uint8_t nibble = marker & 0x0F;
        switch (kind) {
            case kSimple:
                if (nibble == 0x8 || nibble == 0x9) {
                    m_out += nibble == 0x9 ? "<true/>" : "<false/>";
                    return;
                }
                fail("object " + std::to_string(index) + " is a null or a fill byte");
            case kInteger: {
                // Low bits 0 to 3 give 1, 2, 4 and 8 bytes; 4 would give 16 and is refused.
                const std::size_t width = std::size_t{1} << nibble;
                if (width > 8)
                    fail("an integer wider than 8 bytes at offset " + std::to_string(at));
                requireInObjects(at + 1, width, "an integer");
                const std::uint64_t bits = unsignedAt(at + 1, width);
                // Only the 8-byte form is signed; the narrower ones are unsigned.
                m_out += "<integer>";
                // Eight bytes of 0xFF are written as -1, a single 0xFF as 255.
                m_out += width == 8 ? std::to_string(static_cast<std::int64_t>(bits))
                                    : std::to_string(bits);
                m_out += "</integer>";
                return;
            }
            case kReal: {
                const std::size_t width = std::size_t{1} << nibble;
                if (width != 4 && width != 8)
                    fail("a real of neither 4 nor 8 bytes at offset " + std::to_string(at));
                requireInObjects(at + 1, width, "a real");
                writeReal(realAt(at + 1, width));
                return;
            }
            case kDate: {
                if (nibble != 3)
                    fail("a date of other than 8 bytes at offset " + std::to_string(at));
                requireInObjects(at + 1, 8, "a date");
                const double unixSec = kPlistEpochUnixSec + realAt(at + 1, 8);
                // Years 1 to 9999, what the XML form's four-digit years can say.
                if (!std::isfinite(unixSec) || unixSec < -62135596800.0 || unixSec > 253402300799.0)
                    fail("a date outside the years 1 to 9999");
                // Rounds to the earlier second on both sides of 1970: -0.5 becomes -1, which is
                // 23:59:59 on 1969-12-31, where a plain cast would give 0.
                const std::time_t whole = static_cast<std::time_t>(std::floor(unixSec));
                std::tm utc{};
                gmtime_r(&whole, &utc);
                char text[32];
                std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
                m_out += "<date>";
                m_out += text;
                m_out += "</date>";
                return;
            }
            case kData: {
                // countAt() moves `at` to the first data byte, so it must run before `at` is used
                // for the range check and the contents. The other kinds with a count rely on this
                // too.
                const std::size_t length = countAt(at, nibble);
                requireInObjects(at, length, "data");
                m_out += "<data>";
                writeBase64(at, length);
                m_out += "</data>";
                return;
            }
            case kAsciiString: {
                const std::size_t length = countAt(at, nibble);
                requireInObjects(at, length, "a string");
                m_out += "<string>";
                writeEscaped(m_bytes.substr(at, length));
                m_out += "</string>";
                return;
            }
            case kUtf16String: {
                const std::size_t units = countAt(at, nibble);
                // Dividing the limit, not multiplying the count, keeps 2 * units below from
                // wrapping. Arrays and dictionaries are guarded the same way.
                if (units > m_objectsEnd / 2)
                    fail("a UTF-16 string longer than the file");
                requireInObjects(at, 2 * units, "a UTF-16 string");
                m_out += "<string>";
                writeUtf16(at, units);
                m_out += "</string>";
                return;
            }
            case kArray: {
                const std::size_t count = countAt(at, nibble);
                if (count > m_objectsEnd / m_referenceWidth)
                    fail("an array longer than the file");
                requireInObjects(at, count * m_referenceWidth, "an array");
                m_out += "<array>";
                for (std::size_t i = 0; i < count; ++i) writeObject(referenceAt(at, i), depth + 1);
                m_out += "</array>";
                return;
            }
            case kDictionary: {
                const std::size_t count = countAt(at, nibble);
                if (count > m_objectsEnd / (2 * m_referenceWidth))
                    fail("a dictionary longer than the file");
                requireInObjects(at, 2 * count * m_referenceWidth, "a dictionary");
                // The references to all keys come first, then those to all values in the same
                // order. With 2 entries, one-byte references and `at` = 20, the keys are at 20 and
                // 21 and the values at 22 and 23.
                const std::size_t valuesAt = at + count * m_referenceWidth;
                m_out += "<dict>";
                for (std::size_t i = 0; i < count; ++i) {
                    // Entries keep the file's order, and a key that occurs twice is written twice.
                    writeKey(referenceAt(at, i), depth + 1);
                    writeObject(referenceAt(valuesAt, i), depth + 1);
                }
                m_out += "</dict>";
                return;
            }
            // UIDs and sets end like the unlisted kinds: the whole conversion fails, rather than
            // the object being left out.
            case kUid:
            case kSet:
            default:
                fail("object " + std::to_string(index) + " at offset " + std::to_string(at) +
                     " is of a kind an XML property list cannot hold");
        }
    }

    // A dictionary key: a string object, written as <key>.
    void writeKey(std::size_t index, int depth) {
        // Checked before anything is written, because the tag replacement below counts on
        // writeObject() having produced a <string> element.
        const std::uint8_t kind = static_cast<std::uint8_t>(m_bytes[offsetOf(index)]) >> 4;
        if (kind != kAsciiString && kind != kUtf16String)
            fail("a dictionary key is not a string");
        const std::size_t start = m_out.size();
        // Going through writeObject() gives keys the same escaping and makes them count towards
        // the same limits as values.
        writeObject(index, depth);
        constexpr std::string_view kOpen = "<string>", kClose = "</string>";
        // The two tags are found by position, at the end of the output and at `start`, not by
        // searching: <string>a</string> becomes <string>a</key>, then <key>a</key>. This holds for
        // an empty key as well.
        m_out.replace(m_out.size() - kClose.size(), kClose.size(), "</key>");
        m_out.replace(start, kOpen.size(), "<key>");
    }

    std::string_view m_bytes;
    std::string m_out;
    std::uint8_t m_offsetWidth = 0;
    std::uint8_t m_referenceWidth = 0;
    std::size_t m_objectCount = 0;
    std::size_t m_topObject = 0;
    std::size_t m_tableAt = 0;
    std::size_t m_objectsEnd = 0;  // objects lie between the header and the offset table
    // Counts visits, keys included, so it can exceed m_objectCount when objects are shared.
    std::size_t m_objectsWritten = 0;
};

}  // namespace

bool isBinaryPlist(std::string_view bytes) {
    // For input shorter than the header, substr returns what there is, which then compares
    // unequal, so empty input is simply false.
    return bytes.substr(0, kMagic.size()) == kMagic;
}

// `problem` is written when the result is empty and left as it was on success.
std::optional<std::string> binaryPlistToXml(std::string_view bytes, std::string& problem) {
    if (!isBinaryPlist(bytes)) {
        problem = "no \"bplist00\" header";
        return std::nullopt;
    }
    try {
        return Converter(bytes).run();
    } catch (const Failure& failure) {
        problem = failure.problem;
        return std::nullopt;
    }
}

}  // namespace stage
