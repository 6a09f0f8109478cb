// The sound synthesiser behind sfxgen: turns a recipe (a few layered voices, or a note score)
// into mono samples at 44.1 kHz, -1..1.
//
// Recipe JSON (times in seconds, frequencies in Hz, gains 0..1):
//   { "duration": 0.2,
//     "voices": [ { "wave": "sine|square|triangle|saw|noise", "start": 0, "length": 0.2,
//                   "freq": 880, "freqEnd": 440,          // exponential sweep (optional)
//                   "gain": 0.5, "attack": 0.005, "release": 0.1,
//                   "lowpass": 4000, "highpass": 200,      // one-pole filters (optional)
//                   "vibratoHz": 6, "vibratoDepth": 0.02 } ] }
// A score adds a looping tune: "tempo" (beats per minute), "beats" (loop length) and
// "tracks": [ { "wave": ..., "gain": ..., "attack": ..., "release": ..., "notes": "C4:1 E4:0.5
// -:0.5" } ] where each note is NAME+OCTAVE (or "-" for a rest) and its length in beats. Notes that
// ring past the loop's end wrap round to its start, so the loop joins without a click.
#pragma once

#include <string>
#include <vector>

namespace sfx {

constexpr int kSampleRate = 44100;

// Parses `recipeJson` and renders it; on a bad recipe returns false with `error` set.
bool render(const std::string& recipeJson, std::vector<float>& samples, std::string& error);

}  // namespace sfx
