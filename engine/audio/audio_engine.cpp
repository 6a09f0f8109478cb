#include "engine/audio/audio_engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_backend.h"
#include "engine/base/event_trace.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace stage {
namespace {

// "volume:0.5", "volume:1", "volume:0": the shortest text that reads back as the same float.
std::string volumeEvent(float volume01) {
    // The prefix takes 7 characters and %g at most 11 for a value in 0..1, as in 1.23457e-05, so
    // 32 bytes hold it with the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "volume:%g", static_cast<double>(volume01));
    return text;
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    requireMainThread("AudioEngine::shared");
    // Never destroyed: the device closes through shutdown(), not during static destruction.
    static AudioEngine* engine = new AudioEngine;
    return *engine;
}

AudioEngine::AudioEngine() = default;
// Defined here because destroying the unique_ptr members needs the complete AudioBackend, which
// the header only forward-declares.
AudioEngine::~AudioEngine() = default;

bool AudioEngine::init(AudioOptions options) {
    requireMainThread("AudioEngine::init");
    // A background open must end first, or its device could later replace the back end chosen
    // here. The old back end then goes before a new device is opened, and names that failed on it
    // get another try.
    joinOpener();
    m_backend.reset();
    m_failedFiles.clear();
    std::unique_ptr<AudioBackend> device;
    if (!options.silent) {
        std::string error;
        device = openDeviceAudioBackend(error);
        if (!device)
            logDebug("audio: no audio device (%s); sound stays silent", error.c_str());
    }
    // device is still null both when silence was asked for and when no device opened, so either
    // case ends with the silent back end.
    use(device ? std::move(device) : makeSilentAudioBackend());
    return !m_backend->isSilent();
}

void AudioEngine::use(std::unique_ptr<AudioBackend> backend) {
    // A fresh back end knows nothing of earlier calls, so it gets the stored volumes before it is
    // asked to play. The listener may hold a bare this because the engine is never destroyed.
    m_backend = std::move(backend);
    m_backend->setEffectsVolume(m_effectsVolume);
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setLoadFailureListener(
        [this](const std::string& path, const char* what, const std::string& error) {
            loadFailed(path, what, error);
        });
}

void AudioEngine::loadFailed(const std::string& path, const char* what,
                             const std::string& error) {
    // The back end reports paths while failures are kept by name. A path missing from the map, for
    // example after setFileResolver cleared it, stands for itself.
    auto named = m_nameOfPath.find(path);
    const std::string file = named != m_nameOfPath.end() ? named->second : path;
    // Music that cannot play is not playing, as when the failure is known at once.
    if (std::string(what) == "music" && m_music && m_music->first == file)
        m_backend->stopMusic();
    reportFailure(file, what, error);
}

void AudioEngine::useSilentBackend() {
    requireMainThread("AudioEngine::useSilentBackend");
    init(AudioOptions{true});
}

void AudioEngine::openInBackground() {
    requireMainThread("AudioEngine::openInBackground");
    init(AudioOptions{true});  // the stand-in, at once
    {
        std::lock_guard<std::mutex> lock(m_openedMutex);
        m_preloadsForOpener.clear();
        // Set before the worker is posted: if the opener found it false at its first check, it
        // would publish the device without taking a preload.
        m_openerTakesPreloads = true;
    }
    // SDL keeps per-thread state (its error text) that it frees only for threads it made.
    m_opener = std::make_unique<BackgroundWorker>([] { SDL_TLSCleanup(); });
    m_opener->post([this] {
        std::string error;
        std::unique_ptr<AudioBackend> device = openDeviceAudioBackend(error);
        // What was preloaded meanwhile is decoded here, one file at a time, until none is left.
        for (;;) {
            Preload next;
            {
                // Seeing the queue empty, refusing more and publishing the device happen under one
                // lock, so a preload is either queued in time or refused, never left behind in the
                // list. The lock is released while a file loads, so handToOpener does not wait for
                // that.
                std::lock_guard<std::mutex> lock(m_openedMutex);
                if (!device || !m_openerTakesPreloads || m_preloadsForOpener.empty()) {
                    m_openerTakesPreloads = false;
                    m_preloadsForOpener.clear();
                    m_opened = std::move(device);
                    break;
                }
                next = std::move(m_preloadsForOpener.front());
                m_preloadsForOpener.erase(m_preloadsForOpener.begin());
            }
            // Queued on the device's load worker; a file that fails is logged by the main thread.
            std::string ignored;
            if (next.music)
                device->loadMusic(next.path, ignored);
            else
                device->loadEffect(next.path, ignored);
        }
        // The log and the back ends belong to the main thread: it hears the outcome.
        runOnMainThread([error] { AudioEngine::shared().adoptOpenedDevice(error); });
    });
}

void AudioEngine::handToOpener(const std::string& path, bool music) {
    // Outside a background open the flag is false and this does nothing, so the preload calls need
    // not check. A preload refused between publishing and adoption is loaded by the device when
    // first played.
    std::lock_guard<std::mutex> lock(m_openedMutex);
    if (m_openerTakesPreloads)
        m_preloadsForOpener.push_back({path, music});
}

void AudioEngine::adoptOpenedDevice(const std::string& openError) {
    if (!m_opener)
        return;  // replaced or shut down meanwhile
    m_opener.reset();
    std::unique_ptr<AudioBackend> device;
    {
        std::lock_guard<std::mutex> lock(m_openedMutex);
        device = std::move(m_opened);
    }
    if (!device) {
        logDebug("audio: no audio device (%s); sound stays silent", openError.c_str());
        return;
    }
    const bool musicPlaying = isMusicPlaying();
    use(std::move(device));
    std::string error;
    if (musicPlaying && m_music && !hasFailed(m_music->first) &&
        !m_backend->playMusic(resolve(m_music->first), m_music->second, error))
        reportFailure(m_music->first, "music", error);
}

void AudioEngine::joinOpener() {
    {
        // The lock is held only to clear the flag. The worker needs the same mutex to finish, so
        // waiting for it with the lock held would deadlock.
        std::lock_guard<std::mutex> lock(m_openedMutex);
        m_openerTakesPreloads = false;  // it stops after the file it is loading
    }
    m_opener.reset();
    std::lock_guard<std::mutex> lock(m_openedMutex);
    // Only after the worker has ended can no device arrive here any more, so this drop is final.
    m_opened.reset();
}

void AudioEngine::shutdown() {
    requireMainThread("AudioEngine::shutdown");
    joinOpener();
    // Volumes, the resolver and the last music request survive, so a back end opened later starts
    // with the same volumes.
    m_backend.reset();
    m_failedFiles.clear();
}

bool AudioEngine::isSilent() const {
    requireMainThread("AudioEngine::isSilent");
    // Asking never opens a back end, unlike the calls that go through backend().
    return !m_backend || m_backend->isSilent();
}

void AudioEngine::setFileResolver(AudioFileResolver resolver) {
    requireMainThread("AudioEngine::setFileResolver");
    m_resolver = std::move(resolver);
    // Both records rest on the old resolver: a name that failed may now lead to a good file, and
    // an old path may belong to another name.
    m_failedFiles.clear();
    m_nameOfPath.clear();
}

void AudioEngine::preloadEffect(const std::string& file) {
    requireMainThread("AudioEngine::preloadEffect");
    if (hasFailed(file))
        return;
    std::string error;
    const std::string path = resolveNamed(file);
    // The back end in use checks the file first, so one it rejects at once is reported and never
    // queued for the opener.
    if (!backend().loadEffect(path, error)) {
        reportFailure(file, "effect", error);
        return;
    }
    handToOpener(path, false);
}

void AudioEngine::playEffect(const std::string& file) {
    requireMainThread("AudioEngine::playEffect");
    recordEvent("sound:" + file);
    if (hasFailed(file))
        return;
    std::string error;
    if (!backend().playEffect(resolveNamed(file), error))
        reportFailure(file, "effect", error);
}

void AudioEngine::preloadMusic(const std::string& file) {
    requireMainThread("AudioEngine::preloadMusic");
    if (hasFailed(file))
        return;
    std::string error;
    const std::string path = resolveNamed(file);
    if (!backend().loadMusic(path, error)) {
        reportFailure(file, "music", error);
        return;
    }
    handToOpener(path, true);
}

void AudioEngine::playMusic(const std::string& file, bool loop) {
    requireMainThread("AudioEngine::playMusic");
    recordEvent("music:play");
    // Stored even if the play then fails: loadFailed compares against it to tell whether a late
    // failure concerns the current request or one already replaced.
    m_music.emplace(file, loop);
    bool skipped = hasFailed(file);
    std::string error;
    if (!skipped && backend().playMusic(resolveNamed(file), loop, error))
        return;
    // Whatever played before is not what was asked for.
    backend().stopMusic();
    if (!skipped)
        reportFailure(file, "music", error);
}

void AudioEngine::stopMusic() {
    requireMainThread("AudioEngine::stopMusic");
    recordEvent("music:stop");
    // Needs a back end and so may open one. The request in m_music is kept.
    backend().stopMusic();
}

bool AudioEngine::isMusicPlaying() const {
    requireMainThread("AudioEngine::isMusicPlaying");
    return m_backend && m_backend->isMusicPlaying();
}

void AudioEngine::setEffectsVolume(float volume01) {
    requireMainThread("AudioEngine::setEffectsVolume");
    // NaN fails both comparisons of clamp's contract; treat it as silence.
    m_effectsVolume = std::isnan(volume01) ? 0.0f : std::clamp(volume01, 0.0f, 1.0f);
    recordEvent(volumeEvent(m_effectsVolume));
    backend().setEffectsVolume(m_effectsVolume);
}

float AudioEngine::effectsVolume() const {
    requireMainThread("AudioEngine::effectsVolume");
    return m_effectsVolume;
}

void AudioEngine::setMusicVolume(float volume01) {
    requireMainThread("AudioEngine::setMusicVolume");
    // Clamped like the effects volume, but no trace event is recorded.
    m_musicVolume = std::isnan(volume01) ? 0.0f : std::clamp(volume01, 0.0f, 1.0f);
    backend().setMusicVolume(m_musicVolume);
}

float AudioEngine::musicVolume() const {
    requireMainThread("AudioEngine::musicVolume");
    return m_musicVolume;
}

AudioBackend& AudioEngine::backend() {
    // Default options try the real device, so a host that wants silence must choose it before the
    // first call that lands here.
    if (!m_backend)
        init();
    return *m_backend;
}

std::string AudioEngine::resolve(const std::string& file) const {
    return m_resolver ? m_resolver(file) : file;
}

std::string AudioEngine::resolveNamed(const std::string& file) {
    std::string path = resolve(file);
    // emplace keeps an existing entry, so a path stays with the name that first asked for it.
    m_nameOfPath.emplace(path, file);
    return path;
}

void AudioEngine::reportFailure(const std::string& file, const char* what,
                                const std::string& error) {
    // insert both marks the name and tells whether it was new, which limits the log to one line.
    // The set does not separate effects from music: a name that failed as one is skipped as the
    // other too.
    if (!m_failedFiles.insert(file).second)
        return;
    logError("audio: cannot play %s \"%s\" (path \"%s\"): %s", what, file.c_str(),
             resolve(file).c_str(), error.c_str());
}

bool AudioEngine::hasFailed(const std::string& file) const {
    return m_failedFiles.count(file) != 0;
}

}  // namespace stage
