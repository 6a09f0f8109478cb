#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace stage {

bool VoiceMixer::playEffect(std::shared_ptr<const PcmSound> sound) {
    if (!sound || sound->frames() == 0)
        return false;
    for (Voice& voice : m_voices) {
        if (!voice.sound) {
            voice.sound = std::move(sound);
            voice.frame = 0;
            return true;
        }
    }
    return false;
}

namespace {

// 0..1 as a gain in 1/unity steps; NaN is silence.
int gainOf(float volume01, int unity) {
    const float clamped = std::isnan(volume01) ? 0.0f : std::clamp(volume01, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * static_cast<float>(unity)));
}

// What is left of the limiter's cut after one frame of release.
const float kLimiterCutKeptPerFrame =
    static_cast<float>(std::exp(-1.0 / (VoiceMixer::kLimiterReleaseSec * kDeviceRateHz)));
// A cut this small changes no 16-bit sample by a quarter step (32768 × 2^-17): the mix is exact
// again.
constexpr float kLimiterCutGone = 1.0f / 131072.0f;

}  // namespace

void VoiceMixer::setEffectsVolume(float volume01) {
    m_effectsGain = gainOf(volume01, kUnityGain);
}

void VoiceMixer::setMusicVolume(float volume01) {
    m_musicGain = gainOf(volume01, kUnityGain);
}

std::size_t VoiceMixer::voicesPlaying() const {
    return static_cast<std::size_t>(std::count_if(
        m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.sound != nullptr; }));
}

std::unique_ptr<MusicSource> VoiceMixer::playMusic(std::unique_ptr<MusicSource> music, bool loop) {
    std::unique_ptr<MusicSource> replaced = std::move(m_music);
    m_music = std::move(music);
    m_loop = loop;
    m_musicPlaying = m_music != nullptr;
    // An end that nobody took yet belongs to the old track and must not be reported for the new
    // one.
    m_musicEnded = false;
    return replaced;
}

std::unique_ptr<MusicSource> VoiceMixer::stopMusic() {
    m_musicPlaying = false;
    m_musicEnded = false;
    return std::move(m_music);
}

bool VoiceMixer::takeMusicEnded() {
    return std::exchange(m_musicEnded, false);
}

void VoiceMixer::mix(DeviceSample* out, std::size_t frames) {
    // 600 frames are mixed as blocks of 256, 256 and 88.
    while (frames > 0) {
        const std::size_t block = std::min(frames, kBlockFrames);
        mixBlock(out, block);
        out += block * kDeviceChannels;
        frames -= block;
    }
}

void VoiceMixer::mixBlock(DeviceSample* out, std::size_t frames) {
    // Sums in 1/kUnityGain steps; seventeen full-scale sources stay far inside an int.
    int sum[kBlockFrames * kDeviceChannels] = {};
    if (m_musicPlaying)
        addMusic(sum, frames);
    for (Voice& voice : m_voices) {
        if (!voice.sound)
            continue;
        const std::size_t count = std::min(frames, voice.sound->frames() - voice.frame);
        const DeviceSample* from = voice.sound->samples.data() + voice.frame * kDeviceChannels;
        for (std::size_t i = 0; i < count * kDeviceChannels; ++i) sum[i] += from[i] * m_effectsGain;
        voice.frame += count;
        if (voice.frame == voice.sound->frames())
            voice.sound.reset();
    }
    limit(sum, out, frames);
}

void VoiceMixer::limit(const int* sum, DeviceSample* out, std::size_t frames) {
    constexpr int kLowest = std::numeric_limits<DeviceSample>::min();
    constexpr int kHighest = std::numeric_limits<DeviceSample>::max();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const int* in = sum + frame * kDeviceChannels;
        DeviceSample* to = out + frame * kDeviceChannels;
        // The gain that brings this frame inside 16 bits; both channels get the same, so the
        // sound stays where it was between them.
        float needed = 1.0f;
        for (int c = 0; c < kDeviceChannels; ++c) {
            const int value = in[c] / kUnityGain;
            if (value > kHighest)
                needed = std::min(needed, static_cast<float>(kHighest) / static_cast<float>(value));
            else if (value < kLowest)
                needed = std::min(needed, static_cast<float>(kLowest) / static_cast<float>(value));
        }
        // The cut (1 - gain) decays rather than the gain rising: a float gain just below 1 would
        // stop short of it.
        m_limiterCut = std::max(m_limiterCut * kLimiterCutKeptPerFrame, 1.0f - needed);
        if (m_limiterCut <= kLimiterCutGone) {
            m_limiterCut = 0.0f;
            for (int c = 0; c < kDeviceChannels; ++c)
                to[c] = static_cast<DeviceSample>(in[c] / kUnityGain);
            continue;
        }
        for (int c = 0; c < kDeviceChannels; ++c) {
            // Rounding may step a sample just past the limit; the clamp takes it back.
            const long scaled = std::lround(static_cast<float>(in[c] / kUnityGain) * (1.0f - m_limiterCut));
            to[c] = static_cast<DeviceSample>(std::clamp<long>(scaled, kLowest, kHighest));
        }
    }
}

void VoiceMixer::addMusic(int* sum, std::size_t frames) {
    DeviceSample music[kBlockFrames * kDeviceChannels];
    std::size_t filled = 0;
    // A track that gives nothing right after a rewind is empty: it ends instead of spinning.
    bool justRewound = false;
    while (filled < frames) {
        const std::size_t got = m_music->read(music + filled * kDeviceChannels, frames - filled);
        filled += got;
        if (got > 0) {
            justRewound = false;
            continue;
        }
        if (!m_loop || justRewound || !m_music->rewind()) {
            m_musicPlaying = false;
            m_musicEnded = true;
            break;
        }
        justRewound = true;
    }
    for (std::size_t i = 0; i < filled * kDeviceChannels; ++i) sum[i] += music[i] * m_musicGain;
}

}  // namespace stage
