// Mixes the effects that sound and the one music track into the device's frames. There is no
// device in it: the device back end calls mix() from the device's call-back and changes the rest
// under the device's lock; tests mix known buffers.
//
//   VoiceMixer mixer;
//   mixer.playEffect(wing);                   // a decoded PcmSound
//   mixer.playMusic(std::move(track), true);  // loops until stopped
//   mixer.mix(frames, 512);                   // 512 stereo frames, overwritten
//
// Effects sound at the effects volume, the music at the music volume. Where the sum stays inside
// 16 bits it comes out exactly (a single effect at full volume is its decoded samples); where it
// would go past, a limiter turns the whole mix down at once, just enough, and lets it back up
// over kLimiterReleaseSec, so loud moments are softened, never clipped. At most kMaxVoices
// effects sound at once: a play beyond that is not heard (playEffect says so).
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "engine/audio/device_format.h"
#include "engine/audio/music_source.h"
#include "engine/audio/pcm_sound.h"

namespace stage {

class VoiceMixer {
  public:
    static constexpr std::size_t kMaxVoices = 16;

    // Starts `sound` at the next frame mixed; false when every voice is busy (or no sound).
    bool playEffect(std::shared_ptr<const PcmSound> sound);
    // 0 (mute) to 1 (as decoded); values outside are clamped.
    void setEffectsVolume(float volume01);
    void setMusicVolume(float volume01);
    std::size_t voicesPlaying() const;

    // Starts `music` from where it stands, replacing the track that plays. Gives back the track
    // it replaced, so that the caller lets it go outside the device's lock.
    std::unique_ptr<MusicSource> playMusic(std::unique_ptr<MusicSource> music, bool loop);
    std::unique_ptr<MusicSource> stopMusic();
    // From playMusic until stopMusic, or until a track that does not loop ends.
    bool isMusicPlaying() const { return m_musicPlaying; }
    // True once after a track ended by itself (the end of a track that does not loop, a loop
    // that cannot rewind, damaged data), false otherwise.
    bool takeMusicEnded();

    // Overwrites `frames` stereo frames at `out` with the mix, moving every voice on.
    void mix(DeviceSample* out, std::size_t frames);

    // How long the limiter takes to let the mix back up after a loud moment (the time constant,
    // seconds): long enough not to pump on every beat, short enough that the next flap is whole.
    static constexpr double kLimiterReleaseSec = 0.1;
    // The limiter's gain now: 1 while nothing went past 16 bits lately.
    float limiterGain() const { return 1.0f - m_limiterCut; }

  private:
    struct Voice {
        std::shared_ptr<const PcmSound> sound;
        std::size_t frame = 0;  // the next frame to mix
    };
    // Frames mixed in one pass, so the sums fit a buffer on the stack.
    static constexpr std::size_t kBlockFrames = 256;

    void mixBlock(DeviceSample* out, std::size_t frames);
    // Writes the sums (in 1/kUnityGain steps) as 16-bit samples through the limiter.
    void limit(const int* sum, DeviceSample* out, std::size_t frames);
    // Adds the music's next `frames` frames to `sum`, looping or ending the track at its end.
    void addMusic(int* sum, std::size_t frames);

    std::array<Voice, kMaxVoices> m_voices{};
    // The effects volume as a gain in 1/kUnityGain steps: unity leaves samples as decoded.
    static constexpr int kUnityGain = 256;
    int m_effectsGain = kUnityGain;
    int m_musicGain = kUnityGain;
    // The limiter's gain is 1 - m_limiterCut.
    float m_limiterCut = 0.0f;
    std::unique_ptr<MusicSource> m_music;
    bool m_loop = false;
    bool m_musicPlaying = false;
    bool m_musicEnded = false;
};

}  // namespace stage
