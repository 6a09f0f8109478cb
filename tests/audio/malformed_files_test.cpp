// Damaged, cut and foreign files given to the decoder: each is refused with its own reason,
// none is half played, none crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/sound_decoding.h"
#include "tests/audio/ogg_tone.h"

namespace stage {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;

// The build has to define AUDIO_FIXTURES_DIR. The folder it names holds good.ogg and the malformed
// subfolder, both read below.
const fs::path kFixtures = AUDIO_FIXTURES_DIR;

// Every file of the malformed folder (make_malformed.py writes them) and why it is refused.
const std::map<std::string, std::string> kReasons = {
    {"empty.ogg", "is empty"},
    {"text.ogg", "is not an Ogg Vorbis file"},
    {"riff_wave.ogg", "is not an Ogg Vorbis file"},
    {"cut_inside_a_page.ogg", "is cut short: its stream does not end"},
    {"cut_at_a_page_boundary.ogg", "is cut short: its stream does not end"},
    {"headers_only.ogg", "is cut short: its stream does not end"},
    {"page_checksum_fails.ogg", "is damaged: a page is broken or fails its checksum"},
    {"bytes_after_the_end.ogg", "holds data after the end of its stream"},
    {"two_chained_streams.ogg", "holds data after the end of its stream"},
    {"interleaved_foreign_page.ogg", "holds more than one stream; a sound has one"},
    {"not_vorbis.ogg", "is not an Ogg Vorbis file"},
    {"vorbis_header_broken.ogg", "is damaged: its Vorbis headers are broken"},
    {"no_first_page.ogg", "is damaged: it does not begin with a stream's first page"},
};

TEST(MalformedSoundFiles, EachIsRefusedAsEffectAndAsMusicWithItsReason) {
    // Counts the .ogg files met, so that an entry of kReasons whose file is missing is noticed
    // too; the lookup below catches only the opposite case, a file without an entry.
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(kFixtures / "malformed")) {
        if (entry.path().extension() != ".ogg")
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++seen;
        const auto reason = kReasons.find(name);
        // Has to stop the test here, because reason->second may not be read from the end iterator.
        ASSERT_NE(reason, kReasons.end()) << "a malformed file without an expected reason";
        const auto bytes = readBytes(entry.path());
        // Two strings, so that a reason left by decodeEffect cannot pass for the one openMusic
        // owes.
        std::string effectError, musicError;
        EXPECT_EQ(decodeEffect(bytes, effectError), nullptr);
        EXPECT_EQ(effectError, reason->second);
        EXPECT_EQ(openMusic(bytes, musicError), nullptr);
        EXPECT_EQ(musicError, reason->second);
    }
    EXPECT_EQ(seen, static_cast<int>(kReasons.size()));
}

TEST(MalformedSoundFiles, EveryTruncationOfAGoodFileIsRefused) {
    const auto good = readBytes(kFixtures / "good.ogg");
    std::string error;
    // The whole file must decode first; otherwise the loop would also pass for a file that is
    // refused at every length.
    ASSERT_NE(decodeEffect(good, error), nullptr) << error;
    // Runs from 0 bytes, the empty file, to one byte short of the whole, which is the only length
    // that may decode.
    for (std::size_t length = 0; length < good->size(); ++length) {
        // A message left from the previous length would hide a refusal that gives no reason.
        error.clear();
        EXPECT_EQ(decodeEffect(std::make_shared<const std::string>(good->substr(0, length)), error),
                  nullptr)
            << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

TEST(MalformedSoundFiles, AnySingleByteChangeIsRefusedOrDecodedWithoutHarm) {
    const auto good = readBytes(kFixtures / "good.ogg");
    for (std::size_t at = 0; at < good->size(); ++at) {
        // Each byte is tried as 0x00 and as 0xff. A byte that already holds one of them is tried
        // only with the other, since the file would be unchanged.
        for (const unsigned char changed : {0x00, 0xff}) {
            std::string bytes = *good;
            if (static_cast<unsigned char>(bytes[at]) == changed)
                continue;
            bytes[at] = static_cast<char>(changed);
            std::string error;
            const auto sound = decodeEffect(std::make_shared<const std::string>(bytes), error);
            // Either outcome is accepted, but never a mix: a sound comes with an empty error, a
            // null with a message.
            EXPECT_EQ(sound == nullptr, !error.empty()) << at;
        }
    }
}

}  // namespace
}  // namespace stage
