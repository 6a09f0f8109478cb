#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>

#include "engine/audio/audio_backend.h"
#include "engine/base/main_thread.h"

namespace stage {
namespace {

constexpr int kSampleRateHz = 44100;
constexpr int kOutputChannels = 2;  // stereo
// Frames per mixing call: about 23 ms at 44.1 kHz, short enough that a flap sounds at once.
constexpr int kChunkFrames = 1024;
// Effects that can sound at the same time; a play beyond that is dropped by the mixer.
constexpr int kEffectChannels = 16;

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

class MixerAudioBackend;
// The open mixer, if any. Main thread only: only tasks posted to the main thread read it.
MixerAudioBackend* g_openMixer = nullptr;

void SDLCALL onMusicFinished();

class MixerAudioBackend final : public AudioBackend {
  public:
    MixerAudioBackend() {
        g_openMixer = this;
        Mix_AllocateChannels(kEffectChannels);
        Mix_HookMusicFinished(onMusicFinished);
    }

    ~MixerAudioBackend() override {
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        m_effects.clear();
        m_music.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_openMixer = nullptr;
    }

    bool loadEffect(const std::string& path, std::string& error) override {
        return effect(path, error) != nullptr;
    }

    bool playEffect(const std::string& path, std::string& error) override {
        Mix_Chunk* chunk = effect(path, error);
        if (!chunk)
            return false;
        // Every channel busy is not an error of the file: the effect is simply not heard.
        Mix_PlayChannel(-1, chunk, 0);
        return true;
    }

    bool loadMusic(const std::string& path, std::string& error) override {
        return music(path, error) != nullptr;
    }

    bool playMusic(const std::string& path, bool loop, std::string& error) override {
        Mix_Music* track = music(path, error);
        if (!track)
            return false;
        if (Mix_PlayMusic(track, loop ? -1 : 1) != 0) {
            error = Mix_GetError();
            m_musicPlaying = false;
            return false;
        }
        m_musicPlaying = true;
        return true;
    }

    void stopMusic() override {
        Mix_HaltMusic();
        m_musicPlaying = false;
    }

    bool isMusicPlaying() const override { return m_musicPlaying; }

    void setEffectsVolume(float volume01) override {
        Mix_Volume(-1, static_cast<int>(std::lround(volume01 * MIX_MAX_VOLUME)));
    }

    bool isSilent() const override { return false; }

    // A track ended on the mixer's thread some time before this task ran. Music started since
    // then is playing, so only the mixer's own answer can clear the flag.
    void musicFinished() {
        if (!Mix_PlayingMusic())
            m_musicPlaying = false;
    }

  private:
    Mix_Chunk* effect(const std::string& path, std::string& error) {
        auto found = m_effects.find(path);
        if (found != m_effects.end())
            return found->second.get();
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk(Mix_LoadWAV(path.c_str()));
        if (!chunk) {
            error = Mix_GetError();
            return nullptr;
        }
        return m_effects.emplace(path, std::move(chunk)).first->second.get();
    }

    Mix_Music* music(const std::string& path, std::string& error) {
        auto found = m_music.find(path);
        if (found != m_music.end())
            return found->second.get();
        std::unique_ptr<Mix_Music, MusicFree> track(Mix_LoadMUS(path.c_str()));
        if (!track) {
            error = Mix_GetError();
            return nullptr;
        }
        return m_music.emplace(path, std::move(track)).first->second.get();
    }

    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> m_effects;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicFree>> m_music;
    // The main thread's view of the music, changed only by calls and by posted finish tasks,
    // so it stays the same for the whole of a tick.
    bool m_musicPlaying = false;
};

// Runs on the mixer's thread (or inside Mix_HaltMusic on the caller's): it touches nothing of
// ours and only posts to the main thread.
void SDLCALL onMusicFinished() {
    runOnMainThread([] {
        if (g_openMixer)
            g_openMixer->musicFinished();
    });
}

}  // namespace

std::unique_ptr<AudioBackend> openMixerAudioBackend(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Ogg support missing is not fatal: WAV still plays, and each Ogg file then fails on load.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kSampleRateHz, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudioBackend>();
}

}  // namespace stage
