// The audio engine: one-shot sound effects and one background music track, for the whole
// process.
//
//   AudioEngine& audio = AudioEngine::shared();
//   audio.init();                                  // a window host; headless: useSilentBackend()
//   audio.setFileResolver(resolveResourcePath);    // relative names -> real paths
//   audio.preloadEffect("sounds/sfx_wing.ogg");
//   audio.playEffect("sounds/sfx_wing.ogg");       // also works without the preload
//   audio.playMusic("sounds/bg.ogg", true);
//
// Two back ends play the sound: the device (SDL's default audio device, fed by our own mixer,
// playing Ogg Vorbis files) and a silent one that checks files and tracks state but makes no
// noise, used when no device opens (headless runs, CI) or when a host asks for it. Both record the
// same trace events (event_trace.h), so a trace reads the same with or without a speaker:
//   "sound:FILE" for every playEffect, "music:play" for every playMusic, "music:stop" for every
//   stopMusic, "volume:V" for every setEffectsVolume (V as in "volume:0.5", "volume:1").
// Events carry the name the caller passed and are recorded whether or not the file could be
// played: the trace says what the game asked for.
//
// Files are read and decoded off the main thread (on the device back end's load worker; on the
// web, whose workers run on the main loop, between ticks), so no call here waits for the disk or
// the decoder. An effect played before it is decoded (one that
// was not preloaded, or whose preload has not finished) starts as soon as it is: a few
// milliseconds late on its first play, never lost. Music asked for before its file is read
// starts the same way, unless stopped or replaced meanwhile.
//
// A missing or unplayable file is logged once (per name) and then ignored: later calls with that
// name do nothing until the resolver or the back end changes. A file found unplayable off the
// main thread is logged at the start of the next tick. An effect not heard because every voice
// was busy is logged once per file.
//
// Main thread only. Loaded sounds stay loaded until shutdown().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/background_worker.h"

namespace stage {

class AudioBackend;

// Turns the name the game uses ("sounds/bg.ogg") into a path to open; empty means "not found".
using AudioFileResolver = std::function<std::string(const std::string& name)>;

struct AudioOptions {
    // Skip the audio device and use the silent back end.
    bool silent = false;
};

class AudioEngine {
  public:
    // The process's one engine; the audio device is process-wide, so there is no other.
    static AudioEngine& shared();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Opens the default audio device, or the silent back end when `options.silent` is set
    // or no device opens (one log line). Replaces an open back end. True when a device opened.
    // Called implicitly, with default options, by the first call that needs a back end.
    bool init(AudioOptions options = {});
    // Opens the device on a thread of its own, so that the first frame does not wait for the
    // device (with no sound card, ALSA's probe and its tear-down take about 105 ms). Until it is
    // open the silent back end stands in; effects and music preloaded meanwhile are handed to
    // the device's load worker as soon as it opens. Once open (handed over at the start of a
    // tick) the device takes over the music that is playing and both volumes. Effects played
    // meanwhile are not heard. No device: sound stays silent (one debug line).
    void openInBackground();
    // Switches to the silent back end (same as init({true})).
    void useSilentBackend();
    // Frees every loaded sound and closes the device, waiting for a background open to end
    // (call it before SDL_Quit). A later call opens a back end again.
    void shutdown();
    // True when the silent back end is in use (or none is open yet).
    bool isSilent() const;

    // Sets how names become paths; the default uses the name as it is.
    void setFileResolver(AudioFileResolver resolver);

    // Loads an effect so that its first play does not wait for the disk.
    void preloadEffect(const std::string& file);
    // Plays an effect once at the effects volume, loading it first if needed.
    void playEffect(const std::string& file);
    // Loads a music file so that playMusic starts at once.
    void preloadMusic(const std::string& file);
    // Starts `file` as the background music, replacing any playing music; `loop` repeats it
    // until stopMusic.
    void playMusic(const std::string& file, bool loop);
    // Stops the background music, keeping its data loaded.
    void stopMusic();
    // True from playMusic until stopMusic, or until a non-looping track ends (seen at the start
    // of the tick after it ends; the silent back end never ends a track by itself).
    bool isMusicPlaying() const;

    // Sets the volume of every effect, 0 (mute) to 1 (full); values outside are clamped.
    // Music keeps its own volume.
    void setEffectsVolume(float volume01);
    // The last effects volume set, 0..1; 1 before any call.
    float effectsVolume() const;
    // Sets the music's volume, 0 (mute) to 1 (full, the default); values outside are clamped.
    // Effects keep theirs.
    void setMusicVolume(float volume01);
    // The last music volume set, 0..1; 1 before any call.
    float musicVolume() const;

  private:
    AudioEngine();
    ~AudioEngine();

    AudioBackend& backend();
    // Hands `backend` the volumes and the failure listener, and makes it the one in use.
    void use(std::unique_ptr<AudioBackend> backend);
    // A file the back end found unplayable after the call that named it returned.
    void loadFailed(const std::string& path, const char* what, const std::string& error);
    // The path `file` resolves to, remembered so that a later failure names the file.
    std::string resolveNamed(const std::string& file);
    std::string resolve(const std::string& file) const;
    // Logs the first failure for `file` and remembers it so later calls skip the name.
    void reportFailure(const std::string& file, const char* what, const std::string& error);
    bool hasFailed(const std::string& file) const;

    // Ends a background open, dropping a device it opened that was not handed over yet.
    void joinOpener();
    // Main thread: takes the device the background open made, or logs why there is none.
    void adoptOpenedDevice(const std::string& openError);

    std::unique_ptr<AudioBackend> m_backend;
    // Hands a preloaded file to a background open that still takes them.
    void handToOpener(const std::string& path, bool music);

    // A file preloaded while the device opens, for the opener to load into it.
    struct Preload {
        std::string path;
        bool music = false;
    };

    // The background open: its worker (background_worker.h), and under the mutex what it made
    // (until handed over) and the preloads it is still to load.
    std::unique_ptr<BackgroundWorker> m_opener;
    std::mutex m_openedMutex;
    std::unique_ptr<AudioBackend> m_opened;
    std::vector<Preload> m_preloadsForOpener;
    bool m_openerTakesPreloads = false;
    // The music asked for last (file, loop), for a device that opens while it plays.
    std::optional<std::pair<std::string, bool>> m_music;
    AudioFileResolver m_resolver;
    std::set<std::string> m_failedFiles;
    // The name each path was asked for by.
    std::map<std::string, std::string> m_nameOfPath;
    float m_effectsVolume = 1.0f;
    float m_musicVolume = 1.0f;
};

}  // namespace stage
