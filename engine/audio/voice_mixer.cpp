/*
 * Adds the playing effects and the one music track into integer sums, block by block, then scales
 * and clips them to device samples. A voice is free exactly when its `sound` is null: playEffect
 * fills the first free one, and mixBlock clears it after the last frame. Music is pulled from its
 * source by addMusic, which rewinds it or marks it ended. A track that ended stays in m_music
 * until playMusic or stopMusic hands it back.
 */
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

void VoiceMixer::setEffectsVolume(float volume01) {
    // NaN is caught first because std::clamp would pass it through to lround. A volume of 0.5
    // gives a gain of 128, so a sample of 1000 adds 128000 and comes out as 500.
    const float clamped = std::isnan(volume01) ? 0.0f : std::clamp(volume01, 0.0f, 1.0f);
    m_effectsGain = static_cast<int>(std::lround(clamped * kUnityGain));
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
    const std::size_t samples = frames * kDeviceChannels;
    if (m_musicPlaying)
        addMusic(sum, frames);
    for (Voice& voice : m_voices) {
        if (!voice.sound)
            continue;
        // `voice.frame` stays below frames() while a voice is busy, so the subtraction cannot
        // wrap. A sound of 300 frames gives 256, then 44, and then frees its voice.
        const std::size_t count = std::min(frames, voice.sound->frames() - voice.frame);
        const DeviceSample* from = voice.sound->samples.data() + voice.frame * kDeviceChannels;
        for (std::size_t i = 0; i < count * kDeviceChannels; ++i) sum[i] += from[i] * m_effectsGain;
        voice.frame += count;
        if (voice.frame == voice.sound->frames())
            voice.sound.reset();
    }
    constexpr int kLowest = std::numeric_limits<DeviceSample>::min();
    constexpr int kHighest = std::numeric_limits<DeviceSample>::max();
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<DeviceSample>(std::clamp(sum[i] / kUnityGain, kLowest, kHighest));
}

void VoiceMixer::addMusic(int* sum, std::size_t frames) {
    DeviceSample music[kBlockFrames * kDeviceChannels];
    std::size_t filled = 0;
    // A track that gives nothing right after a rewind is empty: it ends instead of spinning.
    bool justRewound = false;
    while (filled < frames) {
        // A read may give fewer frames than asked; only 0 means the end. With 256 wanted and 100
        // left, a looping track gives 100, then 0, is rewound, and fills the other 156 from its
        // start.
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
    // Only the filled part is added, since the rest of `music` was never written.
    for (std::size_t i = 0; i < filled * kDeviceChannels; ++i) sum[i] += music[i] * kUnityGain;
}

}  // namespace stage
