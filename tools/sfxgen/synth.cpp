/*
 * Turns a JSON recipe into mono samples by adding voices into one buffer and scaling the sum at
 * the end. `render` checks the recipe and sizes the buffer, then mixes the "voices" entries itself
 * and hands each of the "tracks" to `renderTrack`, which makes one voice per note. Both routes end
 * in `mixVoice`, where oscillator, filters and envelope run sample by sample. A single `Noise`
 * generator passes through all of them, so the order of voices and tracks affects the noise they
 * get.
 */
#include "tools/sfxgen/synth.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace sfx {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Recipes longer than this are refused: a typo should not fill the disk.
constexpr double kMaxDurationSec = 120;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One sound to mix. Zero in `freqEndHz`, `lowpassHz`, `highpassHz` or `vibratoHz` switches that
// feature off. The release comes after `lengthSec`, so a voice lasts for the sum of both.
struct Voice {
    Wave wave = Wave::Sine;
    double startSec = 0, lengthSec = 0.1;
    double freqHz = 440, freqEndHz = 0;
    double gain = 0.5, attackSec = 0.005, releaseSec = 0.05;
    double lowpassHz = 0, highpassHz = 0;
    double vibratoHz = 0, vibratoDepth = 0;
};

// A value of the wrong type counts as missing and gives `fallback`. `object` must be a JSON
// object, which callers check first.
double number(const rapidjson::Value& object, const char* key, double fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

// A missing or non-string "wave" means sine; only an unknown string is an error.
bool parseWave(const rapidjson::Value& object, Wave& wave, std::string& error) {
    auto it = object.FindMember("wave");
    const std::string name =
        it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "sine";
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
    for (const auto& [text, value] : kWaves) {
        if (name == text) {
            wave = value;
            return true;
        }
    }
    error = "unknown wave \"" + name + "\"";
    return false;
}

// Reads the settings that voices and tracks have in common; start, length and pitch are left to
// the caller. Gain, attack and release fall back to what `voice` already holds, so a caller can
// set its own defaults beforehand.
bool parseVoiceShape(const rapidjson::Value& object, Voice& voice, std::string& error) {
    if (!parseWave(object, voice.wave, error))
        return false;
    voice.gain = number(object, "gain", voice.gain);
    voice.attackSec = number(object, "attack", voice.attackSec);
    voice.releaseSec = number(object, "release", voice.releaseSec);
    voice.lowpassHz = number(object, "lowpass", 0);
    voice.highpassHz = number(object, "highpass", 0);
    voice.vibratoHz = number(object, "vibratoHz", 0);
    voice.vibratoDepth = number(object, "vibratoDepth", 0);
    return true;
}

// A small linear congruential generator: the same recipe always gives the same bytes.
struct Noise {
    std::uint32_t state = 0x12345678u;
    double next() {
        // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // The low 8 bits repeat quickly in such a generator, so they are dropped. The other 24
        // give 0 to 16777215, which maps to -1 up to just under 1.
        return (state >> 8) / double(1 << 23) - 1.0;
    }
};

// `phase` counts whole cycles, and only its fraction matters. The triangle gives -1 at 0, 0 at
// 0.25, 1 at 0.5 and 0 at 0.75. Noise ignores the phase and advances the shared generator once per
// call.
double oscillator(Wave wave, double phase, Noise& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square:
            return p < 0.5 ? 0.7 : -0.7;
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Noise:
            return noise.next();
    }
    return 0;
}

// Adds `voice` into `out`; samples past the end wrap round when `wrap` is set (loops).
void mixVoice(const Voice& voice, std::vector<float>& out, bool wrap, Noise& noise) {
    const auto total = static_cast<std::int64_t>(out.size());
    const auto first = static_cast<std::int64_t>(voice.startSec * kSampleRate);
    // Covers the release tail too, so a voice can run past its nominal length and past the end of
    // `out`.
    const auto count =
        static_cast<std::int64_t>((voice.lengthSec + voice.releaseSec) * kSampleRate);
    double phase = 0, low = 0, highIn = 0, highOut = 0;
    // One-pole coefficient: 4000 Hz gives about 0.43. With no low-pass it is 1, which makes `low`
    // follow the input directly.
    const double lowAlpha =
        voice.lowpassHz > 0 ? 1 - std::exp(-kTwoPi * voice.lowpassHz / kSampleRate) : 1;
    const double highAlpha =
        voice.highpassHz > 0 ? 1 / (1 + kTwoPi * voice.highpassHz / kSampleRate) : 0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t at = first + i;
        if (at >= total) {
            // The test for an empty buffer also keeps the modulo below from dividing by zero. When
            // wrapping in 44100 samples, index 44150 lands on 50.
            if (!wrap || total == 0)
                break;
            at %= total;
        }
        const double t = double(i) / kSampleRate;
        double freq = voice.freqHz;
        // Exponential sweep with equal ratios in equal times: 880 to 440 Hz over 0.2 s passes 622
        // Hz at 0.1 s. The cap at 1 holds the end pitch during the release.
        if (voice.freqEndHz > 0 && voice.lengthSec > 0) {
            freq = voice.freqHz *
                   std::pow(voice.freqEndHz / voice.freqHz, std::min(1.0, t / voice.lengthSec));
        }
        // The depth is a fraction of the pitch: 0.02 at 440 Hz swings between 431.2 and 448.8 Hz.
        if (voice.vibratoHz > 0)
            freq *= 1 + voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoHz * t);
        // Summing small steps keeps the waveform continuous while `freq` changes; computing `freq
        // * t` would make the phase jump.
        phase += freq / kSampleRate;
        double envelope = 1;
        if (voice.attackSec > 0 && t < voice.attackSec)
            envelope = t / voice.attackSec;
        // Linear fall from 1 once the length is over: with length 0.2 and release 0.1, the
        // envelope at 0.25 s is 0.5.
        if (t > voice.lengthSec)
            envelope = voice.releaseSec > 0
                           ? std::max(0.0, 1 - (t - voice.lengthSec) / voice.releaseSec)
                           : 0;
        double sample = oscillator(voice.wave, phase, noise);
        low += lowAlpha * (sample - low);
        sample = low;
        if (voice.highpassHz > 0) {
            // Needs the previous input as well as the previous output, so `highIn` may be updated
            // only after this line.
            highOut = highAlpha * (highOut + sample - highIn);
            highIn = sample;
            sample = highOut;
        }
        // Nothing is clamped here: overlapping voices may exceed 1 until `render` scales the whole
        // buffer.
        out[static_cast<std::size_t>(at)] += static_cast<float>(sample * envelope * voice.gain);
    }
}

// "C4", "F#3", "Bb5" → Hz (A4 = 440); false for anything else.
bool noteFrequency(const std::string& name, double& hz) {
    // Octave numbers change at C, so A and B sit 9 and 11 semitones above the C of their own
    // octave.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return false;
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one digit from 0 to 8 must follow and end the name, so "C#" and "C10" both fail.
    if (i >= name.size() || name[i] < '0' || name[i] > '8' || i + 1 != name.size())
        return false;
    const int octave = name[i] - '0';
    // C4 gives -9, about 261.6 Hz; Bb5 gives 12 + 10 - 9 = 13, about 932.3 Hz. Cb4 gives -10, the
    // same as B3.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    hz = 440.0 * std::pow(2.0, fromA4 / 12.0);
    return true;
}

// Plays the notes one after another, keeping the position in beats and mixing each note as soon as
// it is read. An error in a later word therefore leaves the earlier notes in `out`.
bool renderTrack(const rapidjson::Value& track, double secPerBeat, std::vector<float>& out,
                 Noise& noise, std::string& error) {
    Voice shape;
    // Must precede `parseVoiceShape`, which keeps this value when the track has no "release".
    shape.releaseSec = 0.08;
    if (!parseVoiceShape(track, shape, error))
        return false;
    auto notes = track.FindMember("notes");
    if (notes == track.MemberEnd() || !notes->value.IsString()) {
        error = "a track needs \"notes\"";
        return false;
    }
    std::istringstream words(notes->value.GetString());
    std::string word;
    double beat = 0;
    while (words >> word) {
        const auto colon = word.find(':');
        const std::string name = word.substr(0, colon);
        // No colon means one beat. Text that is not a number reads as 0 and is rejected below.
        const double beats = colon == std::string::npos ? 1 : std::atof(word.c_str() + colon + 1);
        if (beats <= 0) {
            error = "note \"" + word + "\" has no length";
            return false;
        }
        if (name != "-") {
            Voice voice = shape;
            if (!noteFrequency(name, voice.freqHz)) {
                error = "unknown note \"" + name + "\"";
                return false;
            }
            voice.startSec = beat * secPerBeat;
            // Shortened by half the release, so the tail overlaps the next note by the other half.
            // At 0.5 s per beat, half a beat with release 0.08 gives 0.25 - 0.04 = 0.21 s and
            // fades out at 0.29 s.
            voice.lengthSec = std::max(0.01, beats * secPerBeat - voice.releaseSec * 0.5);
            mixVoice(voice, out, true, noise);
        }
        beat += beats;
    }
    return true;
}

}  // namespace

// Pass `error` in empty, since the track loop uses emptiness to tell which check failed. After a
// failure `samples` may hold a partial mix.
bool render(const std::string& recipeJson, std::vector<float>& samples, std::string& error) {
    rapidjson::Document doc;
    // The iterative parser keeps nesting on the heap, so a deeply nested recipe does not use up
    // the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(recipeJson.c_str(), recipeJson.size());
    if (doc.HasParseError()) {
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                " at byte " + std::to_string(doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        error = "the recipe must be a JSON object";
        return false;
    }
    const double tempo = number(doc, "tempo", 0);
    const double beats = number(doc, "beats", 0);
    const bool isScore = tempo > 0 && beats > 0;
    // A positive tempo and beat count override "duration": 8 beats at 120 per minute give 4 s.
    const double durationSec = isScore ? beats * 60 / tempo : number(doc, "duration", 0);
    if (durationSec <= 0 || durationSec > kMaxDurationSec) {
        error = "\"duration\" (or tempo and beats) must give 0 to 120 seconds";
        return false;
    }
    // Comes after the range check, which limits the buffer to 5292000 samples.
    samples.assign(static_cast<std::size_t>(durationSec * kSampleRate), 0.0f);
    Noise noise;
    if (auto voices = doc.FindMember("voices"); voices != doc.MemberEnd()) {
        if (!voices->value.IsArray()) {
            error = "\"voices\" must be an array";
            return false;
        }
        for (const auto& v : voices->value.GetArray()) {
            if (!v.IsObject()) {
                error = "each voice must be an object";
                return false;
            }
            Voice voice;
            if (!parseVoiceShape(v, voice, error))
                return false;
            voice.startSec = number(v, "start", 0);
            // Without a "length" the voice lasts until the end of the sound, and its release then
            // falls beyond it: cut off in a plain sound, wrapped to the start in a score.
            voice.lengthSec = number(v, "length", durationSec - voice.startSec);
            voice.freqHz = number(v, "freq", 440);
            voice.freqEndHz = number(v, "freqEnd", 0);
            mixVoice(voice, samples, isScore, noise);
        }
    }
    if (auto tracks = doc.FindMember("tracks"); tracks != doc.MemberEnd()) {
        if (!isScore || !tracks->value.IsArray()) {
            error = "\"tracks\" need \"tempo\" and \"beats\" and must be an array";
            return false;
        }
        for (const auto& track : tracks->value.GetArray()) {
            if (!track.IsObject() || !renderTrack(track, 60 / tempo, samples, noise, error)) {
                if (error.empty())
                    error = "each track must be an object";
                return false;
            }
        }
    }
    // Normalise to a common loudness so no sound clips and all sit at the same level.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Since the loudest sample ends up at this value, voice gains set only the balance between
    // voices. A mix peaking at 1.6 is halved to reach 0.8, and a silent one is left alone to avoid
    // dividing by zero.
    const float targetPeak = static_cast<float>(number(doc, "peak", 0.8));
    if (peak > 0) {
        for (float& s : samples) s *= targetPeak / peak;
    }
    return true;
}

}  // namespace sfx
