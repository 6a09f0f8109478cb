// What the audio engine needs from a back end. Internal to engine/audio: the game talks to
// AudioEngine (audio_engine.h), which resolves names, records trace events and logs failures.
//
// Paths are already resolved. A back end keeps what it loads until it is destroyed.
#pragma once

#include <memory>
#include <string>

namespace stage {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Each returns false with `error` set when the file cannot be opened or decoded.
    virtual bool loadEffect(const std::string& path, std::string& error) = 0;
    virtual bool playEffect(const std::string& path, std::string& error) = 0;
    virtual bool loadMusic(const std::string& path, std::string& error) = 0;
    virtual bool playMusic(const std::string& path, bool loop, std::string& error) = 0;

    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // 0..1, already clamped.
    virtual void setEffectsVolume(float volume01) = 0;
    // True for the back end that makes no sound.
    virtual bool isSilent() const = 0;
};

// Checks that files exist and are readable, tracks whether music "plays", makes no sound.
std::unique_ptr<AudioBackend> makeSilentAudioBackend();

// Opens SDL's default audio device (SDL_AUDIODRIVER picks the driver) and mixes into it; null
// with `error` set when no device opens. Plays Ogg Vorbis files.
std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& error);

}  // namespace stage
