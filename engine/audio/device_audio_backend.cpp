#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/audio/device_format.h"
#include "engine/base/background_worker.h"
#include "engine/audio/sound_decoding.h"
#include "engine/audio/voice_mixer.h"
#include "engine/base/log.h"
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

// SDL's own audio device, fed by a call-back that runs the mixer on SDL's audio thread. Files
// are read and decoded by the load worker; what it made waits on the shelf.
class DeviceAudioBackend final : public AudioBackend {
  public:
    DeviceAudioBackend() = default;

    ~DeviceAudioBackend() override {
        // The worker's jobs use the device and the shelf: they end first.
        m_worker.stop();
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
        return requestEffect(path, false, error);
    }

    bool playEffect(const std::string& path, std::string& error) override {
        return requestEffect(path, true, error);
    }

    bool loadMusic(const std::string& path, std::string& error) override {
        std::lock_guard<std::mutex> lock(m_shelfMutex);
        auto [entry, added] = m_music.try_emplace(path);
        if (added)
            m_worker.post([this, path] { loadMusicFile(path); });
        return !failed(entry->second, error);
    }

    bool playMusic(const std::string& path, bool loop, std::string& error) override {
        if (!loadMusic(path, error))
            return false;
        const std::uint64_t number = g_nextTrack++;
        {
            DeviceLock lock(m_device);
            m_wantedTrack = number;
        }
        // After the load (the worker keeps order): the track opens where the file was decoded.
        m_worker.post([this, path, loop, number] { startTrack(path, loop, number); });
        m_view->playing = true;
        m_view->track = number;
        return true;
    }

    void setLoadFailureListener(LoadFailureListener listener) override {
        m_listener = std::make_shared<LoadFailureListener>(std::move(listener));
    }

    void stopMusic() override {
        std::unique_ptr<MusicSource> stopped;
        {
            DeviceLock lock(m_device);
            m_wantedTrack = 0;
            stopped = m_mixer.stopMusic();
        }
        m_view->playing = false;
    }

    bool isMusicPlaying() const override { return m_view->playing; }

    void setEffectsVolume(float volume01) override {
        DeviceLock lock(m_device);
        m_mixer.setEffectsVolume(volume01);
    }

    void setMusicVolume(float volume01) override {
        DeviceLock lock(m_device);
        m_mixer.setMusicVolume(volume01);
    }

    bool isSilent() const override { return false; }

  private:
    // What the worker made of a file; `error` set when it failed, `ready` once it is done.
    struct Effect {
        std::shared_ptr<const PcmSound> sound;
        std::string error;
        bool ready = false;
        // A play asked for before the effect was ready: it starts once it is.
        bool playWhenReady = false;
    };
    struct Music {
        std::shared_ptr<const CheckedMusic> music;
        std::string error;
        bool ready = false;
    };

    template <class Entry>
    static bool failed(const Entry& entry, std::string& error) {
        if (!entry.ready || entry.error.empty())
            return false;
        error = entry.error;
        return true;
    }

    // Main thread. Queues the file's decoding the first time it is named; plays it at once when
    // it is decoded, or once it is when `play`.
    bool requestEffect(const std::string& path, bool play, std::string& error) {
        std::shared_ptr<const PcmSound> sound;
        {
            std::lock_guard<std::mutex> lock(m_shelfMutex);
            auto [entry, added] = m_effects.try_emplace(path);
            if (added)
                m_worker.post([this, path] { decodeEffectFile(path); });
            Effect& effect = entry->second;
            if (failed(effect, error))
                return false;
            if (!play)
                return true;
            if (!effect.ready) {
                effect.playWhenReady = true;
                return true;
            }
            sound = effect.sound;
        }
        startEffect(path, std::move(sound));
        return true;
    }

    // Any thread. Every voice busy is not an error of the file: the effect is not heard, and
    // that is said once for each file.
    void startEffect(const std::string& path, std::shared_ptr<const PcmSound> sound) {
        bool started = false;
        {
            DeviceLock lock(m_device);
            started = m_mixer.playEffect(std::move(sound));
        }
        if (started)
            return;
        std::lock_guard<std::mutex> lock(m_shelfMutex);
        if (m_droppedReported.insert(path).second)
            logWarning("audio: effect \"%s\" not heard: all %zu voices were busy (said once)",
                       path.c_str(), VoiceMixer::kMaxVoices);
    }

    // The worker.
    void decodeEffectFile(const std::string& path) {
        std::string error;
        std::shared_ptr<const std::string> bytes = readSoundFile(path, error);
        std::shared_ptr<const PcmSound> sound =
            bytes ? decodeEffect(std::move(bytes), error) : nullptr;
        bool play = false;
        {
            std::lock_guard<std::mutex> lock(m_shelfMutex);
            Effect& effect = m_effects[path];
            effect.sound = sound;
            effect.error = sound ? std::string() : error;
            effect.ready = true;
            play = std::exchange(effect.playWhenReady, false) && sound;
        }
        if (!sound)
            tellFailure(path, "effect", error);
        else if (play)
            startEffect(path, std::move(sound));
    }

    // The worker.
    void loadMusicFile(const std::string& path) {
        std::string error;
        std::shared_ptr<const std::string> bytes = readSoundFile(path, error);
        std::shared_ptr<const CheckedMusic> music =
            bytes ? checkMusic(std::move(bytes), error) : nullptr;
        {
            std::lock_guard<std::mutex> lock(m_shelfMutex);
            Music& entry = m_music[path];
            entry.music = music;
            entry.error = music ? std::string() : error;
            entry.ready = true;
        }
        if (!music)
            tellFailure(path, "music", error);
    }

    // The worker: opens the track asked for as `number` and starts it, unless another track was
    // asked for or the music stopped meanwhile.
    void startTrack(const std::string& path, bool loop, std::uint64_t number) {
        std::shared_ptr<const CheckedMusic> music;
        {
            std::lock_guard<std::mutex> lock(m_shelfMutex);
            music = m_music[path].music;
        }
        std::string error;
        std::unique_ptr<MusicSource> track = music ? openMusic(std::move(music), error) : nullptr;
        if (!track) {
            if (!error.empty())
                tellFailure(path, "music", error);
            return;  // a file that failed to load has said so
        }
        std::unique_ptr<MusicSource> replaced;
        {
            DeviceLock lock(m_device);
            if (m_wantedTrack != number)
                return;
            replaced = m_mixer.playMusic(std::move(track), loop);
            m_playingTrack = number;
        }
    }

    // Any thread: the listener hears of it on the main thread, if the back end is still there.
    void tellFailure(const std::string& path, const char* what, const std::string& error) {
        runOnMainThread([listener = std::weak_ptr<LoadFailureListener>(m_listener), path, what,
                         error] {
            if (std::shared_ptr<LoadFailureListener> tell = listener.lock(); tell && *tell)
                (*tell)(path, what, error);
        });
    }

    // SDL's audio thread, with the device's lock held.
    static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<DeviceAudioBackend*>(self);
        const auto frames = static_cast<std::size_t>(bytes) / kDeviceFrameBytes;
        backend->m_mixer.mix(reinterpret_cast<DeviceSample*>(stream), frames);
        if (backend->m_mixer.takeMusicEnded()) {
            // The notice holds the view weakly: the back end may be gone when it runs.
            runOnMainThread([view = std::weak_ptr<MusicView>(backend->m_view),
                             track = backend->m_playingTrack] {
                if (std::shared_ptr<MusicView> music = view.lock(); music && music->track == track)
                    music->playing = false;
            });
        }
    }

    static std::shared_ptr<const std::string> readSoundFile(const std::string& path,
                                                            std::string& error) {
        BoundedRead read = readBoundedFile(path, kMaxSoundFileBytes);
        if (!read.contents) {
            error = read.error;
            return nullptr;
        }
        return std::make_shared<const std::string>(std::move(*read.contents));
    }

    bool m_audioStarted = false;
    SDL_AudioDeviceID m_device = 0;
    // The call-back's own: changed only under the device's lock, as are the two track numbers
    // (the one asked for last, 0 when stopped, and the one the mixer plays).
    VoiceMixer m_mixer;
    std::uint64_t m_wantedTrack = 0;
    std::uint64_t m_playingTrack = 0;
    // The main thread's.
    std::shared_ptr<MusicView> m_view = std::make_shared<MusicView>();
    std::shared_ptr<LoadFailureListener> m_listener = std::make_shared<LoadFailureListener>();
    // The shelf: what the worker made, by path, under its mutex.
    std::mutex m_shelfMutex;
    std::map<std::string, Effect> m_effects;
    std::map<std::string, Music> m_music;
    std::set<std::string> m_droppedReported;
    // Last, so that it is made after everything its jobs use (and stopped first, by hand).
    // SDL keeps per-thread state (its error text, set by the converter) that it frees only for
    // threads it made.
    BackgroundWorker m_worker{[] { SDL_TLSCleanup(); }};
};

}  // namespace

std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& error) {
    auto backend = std::make_unique<DeviceAudioBackend>();
    if (!backend->open(error))
        return nullptr;
    return backend;
}

}  // namespace stage
