// Ogg Vorbis files made ready for the mixer, in the device's format (device_format.h): an effect
// decoded whole, once; music decoded as it plays, from the file's bytes kept in memory (a
// track's compressed bytes are a tenth of its decoded frames, and the device's call-back never
// waits for the disk).
//
//   std::string error;
//   auto wing = decodeEffect(bytes, error);           // null: `error` says why
//   auto music = checkMusic(sharedBytes, error);       // paged and checked once, at load
//   auto track = openMusic(music, error);              // a MusicSource for the mixer, per play
//
// Other rates and mono are converted by SDL's audio stream. Errors follow the file's name:
// "is cut short: its stream does not end", "lasts longer than 30 s, the longest effect".
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/music_source.h"
#include "engine/audio/ogg_vorbis_decoder.h"
#include "engine/audio/pcm_sound.h"

namespace stage {

// The largest sound file read, effect or music: 32 MiB, about half an hour of stereo music.
inline constexpr std::size_t kMaxSoundFileBytes = 32u << 20;
// An effect decodes whole into memory, so it may last this long at most (about 5 MB decoded).
inline constexpr int kMaxEffectSeconds = 30;

std::shared_ptr<const PcmSound> decodeEffect(std::shared_ptr<const std::string> bytes,
                                             std::string& error);

// A music file paged through and checked when it loads, played from any number of times.
using CheckedMusic = OggVorbisDecoder::File;

// Checks the file as openMusic does; null with `error` set.
std::shared_ptr<const CheckedMusic> checkMusic(std::shared_ptr<const std::string> bytes,
                                               std::string& error);
// A track of music checked before: its pages are not read again.
std::unique_ptr<MusicSource> openMusic(std::shared_ptr<const CheckedMusic> music,
                                       std::string& error);
// checkMusic, then openMusic.
std::unique_ptr<MusicSource> openMusic(std::shared_ptr<const std::string> bytes,
                                       std::string& error);

}  // namespace stage
