// What the audio engine needs from a back end. Internal to engine/audio: the game talks to
// AudioEngine (audio_engine.h), which resolves names, records trace events and logs failures.
//
// Paths are already resolved. A back end keeps what it loads until it is destroyed. Every call
// is made on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace stage {

// Told on the main thread of a file that failed to load after the call that asked for it
// returned: `what` is "effect" or "music".
using LoadFailureListener =
    std::function<void(const std::string& path, const char* what, const std::string& error)>;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Each returns false with `error` set when the file is known not to open or decode. A back
    // end that loads off the main thread returns true for a file it has not read yet, and tells
    // the listener if it then fails.
    virtual bool loadEffect(const std::string& path, std::string& error) = 0;
    virtual bool playEffect(const std::string& path, std::string& error) = 0;
    virtual bool loadMusic(const std::string& path, std::string& error) = 0;
    virtual bool playMusic(const std::string& path, bool loop, std::string& error) = 0;
    virtual void setLoadFailureListener(LoadFailureListener listener) = 0;

    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // 0..1, already clamped.
    virtual void setEffectsVolume(float volume01) = 0;
    virtual void setMusicVolume(float volume01) = 0;
    // True for the back end that makes no sound.
    virtual bool isSilent() const = 0;
};

// Checks that files exist and are readable, tracks whether music "plays", makes no sound.
std::unique_ptr<AudioBackend> makeSilentAudioBackend();

// Opens SDL's default audio device (SDL_AUDIODRIVER picks the driver) and mixes into it; null
// with `error` set when no device opens. Plays Ogg Vorbis files, read and decoded on a thread of
// its own (a stage::BackgroundWorker: engine/base/background_worker.h). An effect played before it is decoded starts once it is; music
// asked for before it is read starts once it is, unless stopped or replaced meanwhile.
std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& error);

}  // namespace stage
