/*
 * Passes the game's sound requests to the shared audio engine and keeps no state of its own.
 * preLoadMusic belongs at launch, since it also applies the stored sound switch; the other methods
 * act on the engine at once.
 */
#include "Classes/data/MusicMannager.h"

#include "Classes/data/MyPlayer.h"
#include "engine/audio/audio_engine.h"

namespace {

// Effects heard early in every run, loaded at launch; the eat and page-turn effects load on
// their first play.
constexpr const char* kPreloadedEffects[] = {
    MusicMannager::kSoundDie,       MusicMannager::kSoundHit,  MusicMannager::kSoundPoint,
    MusicMannager::kSoundSwooshing, MusicMannager::kSoundWing,
};

}  // namespace

MusicMannager::~MusicMannager() = default;

void MusicMannager::preLoadMusic() {
    stage::AudioEngine& audio = stage::AudioEngine::shared();
    for (const char* effect : kPreloadedEffects) audio.preloadEffect(effect);
    audio.preloadMusic(kBackgroundMusic);
    // Only the off state needs a call: with the switch on, the engine's effects volume stays as it
    // is. The music has no part in this switch.
    if (!MyPlayer::getInstance()->isSEEnable())
        SetVolume4SE(0.0f);
}

void MusicMannager::playSounds(const char* file) {
    if (!file)
        return;
    stage::AudioEngine::shared().playEffect(file);
}

void MusicMannager::playBG() {
    stage::AudioEngine::shared().playMusic(kBackgroundMusic, true);
}

void MusicMannager::stopPlayBG() {
    stage::AudioEngine& audio = stage::AudioEngine::shared();
    if (audio.isMusicPlaying())
        audio.stopMusic();
}

void MusicMannager::SetVolume4SE(float volume01) {
    stage::AudioEngine::shared().setEffectsVolume(volume01);
}
