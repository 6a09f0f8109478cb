#include <SDL.h>

#include <atomic>
#include <map>

#include "engine/audio/audio_backend.h"
#include "engine/audio/device_format.h"
#include "engine/audio/sound_decoding.h"
#include "engine/audio/voice_mixer.h"
#include "engine/base/main_thread.h"
#include "engine/files/bounded_file.h"

namespace stage {
namespace {

// Every track started gets a number of its own, across back ends, so that the notice of a
// track's end names the track and cannot be mistaken for the one after it.
std::atomic<std::uint64_t> g_nextTrack{1};

// The main thread's view of the music. The device's call-back only posts a notice that names
// the track; the notice, run on the main thread, is the only other thing that changes this,
// so the view stays the same for the whole of a tick.
struct MusicView {
    bool playing = false;
    std::uint64_t track = 0;
};

// Holds the device's lock for a scope: the call-back does not run meanwhile.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : m_device(device) {
        SDL_LockAudioDevice(device);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(m_device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID m_device;
};

// SDL's own audio device, fed by a call-back that runs the mixer on SDL's audio thread.
class DeviceAudioBackend final : public AudioBackend {
  public:
    DeviceAudioBackend() = default;

    ~DeviceAudioBackend() override {
        // Closing waits for the call-back to return; what it mixed goes after that.
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        if (m_audioStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Starts the audio subsystem and the default device; false with `error` set.
    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        m_audioStarted = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kDeviceRateHz;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kDeviceChannels;
        wanted.samples = kDevicePeriodFrames;
        wanted.callback = &DeviceAudioBackend::fill;
        wanted.userdata = this;
        // No changes allowed: SDL converts to whatever the hardware plays.
        SDL_AudioSpec obtained{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    bool loadEffect(const std::string& path, std::string& error) override {
        return effect(path, error) != nullptr;
    }

    bool playEffect(const std::string& path, std::string& error) override {
        std::shared_ptr<const PcmSound> sound = effect(path, error);
        if (!sound)
            return false;
        // Every voice busy is not an error of the file: the effect is simply not heard.
        DeviceLock lock(m_device);
        m_mixer.playEffect(std::move(sound));
        return true;
    }

    bool loadMusic(const std::string& path, std::string& error) override {
        return musicBytes(path, error) != nullptr;
    }

    bool playMusic(const std::string& path, bool loop, std::string& error) override {
        std::shared_ptr<const std::string> bytes = musicBytes(path, error);
        std::unique_ptr<MusicSource> track = bytes ? openMusic(bytes, error) : nullptr;
        if (!track)
            return false;
        const std::uint64_t number = g_nextTrack++;
        std::unique_ptr<MusicSource> replaced;
        {
            DeviceLock lock(m_device);
            replaced = m_mixer.playMusic(std::move(track), loop);
            m_playingTrack = number;
        }
        m_music->playing = true;
        m_music->track = number;
        return true;
    }

    void stopMusic() override {
        std::unique_ptr<MusicSource> stopped;
        {
            DeviceLock lock(m_device);
            stopped = m_mixer.stopMusic();
        }
        m_music->playing = false;
    }

    bool isMusicPlaying() const override { return m_music->playing; }

    void setEffectsVolume(float volume01) override {
        DeviceLock lock(m_device);
        m_mixer.setEffectsVolume(volume01);
    }

    bool isSilent() const override { return false; }

  private:
    // SDL's audio thread, with the device's lock held.
    static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<DeviceAudioBackend*>(self);
        const auto frames = static_cast<std::size_t>(bytes) / kDeviceFrameBytes;
        backend->m_mixer.mix(reinterpret_cast<DeviceSample*>(stream), frames);
        if (backend->m_mixer.takeMusicEnded()) {
            // The notice holds the view weakly: the back end may be gone when it runs.
            runOnMainThread([view = std::weak_ptr<MusicView>(backend->m_music),
                             track = backend->m_playingTrack] {
                if (std::shared_ptr<MusicView> music = view.lock(); music && music->track == track)
                    music->playing = false;
            });
        }
    }

    std::shared_ptr<const std::string> readSoundFile(const std::string& path, std::string& error) {
        BoundedRead read = readBoundedFile(path, kMaxSoundFileBytes);
        if (!read.contents) {
            error = read.error;
            return nullptr;
        }
        return std::make_shared<const std::string>(std::move(*read.contents));
    }

    std::shared_ptr<const PcmSound> effect(const std::string& path, std::string& error) {
        auto found = m_effects.find(path);
        if (found != m_effects.end())
            return found->second;
        std::shared_ptr<const std::string> bytes = readSoundFile(path, error);
        std::shared_ptr<const PcmSound> sound =
            bytes ? decodeEffect(std::move(bytes), error) : nullptr;
        if (sound)
            m_effects.emplace(path, sound);
        return sound;
    }

    std::shared_ptr<const std::string> musicBytes(const std::string& path, std::string& error) {
        auto found = m_musicFiles.find(path);
        if (found != m_musicFiles.end())
            return found->second;
        std::shared_ptr<const std::string> bytes = readSoundFile(path, error);
        if (!bytes || !checkMusic(bytes, error))
            return nullptr;
        m_musicFiles.emplace(path, bytes);
        return bytes;
    }

    bool m_audioStarted = false;
    SDL_AudioDeviceID m_device = 0;
    // The call-back's own: changed only under the device's lock.
    VoiceMixer m_mixer;
    std::uint64_t m_playingTrack = 0;
    // The main thread's.
    std::shared_ptr<MusicView> m_music = std::make_shared<MusicView>();
    std::map<std::string, std::shared_ptr<const PcmSound>> m_effects;
    // Music files' bytes, which a playing track decodes from.
    std::map<std::string, std::shared_ptr<const std::string>> m_musicFiles;
};

}  // namespace

std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& error) {
    auto backend = std::make_unique<DeviceAudioBackend>();
    if (!backend->open(error))
        return nullptr;
    return backend;
}

}  // namespace stage
