// MusicMannager: the one way the game makes sound, on stage::AudioEngine::shared(): one-shot
// effects by file name, the looping background music kBackgroundMusic, and the effects volume
// that the sound switch ("SE_SWITCH") sets. With the switch off the effects volume is 0, so
// effects still "play" but are not heard. Main thread only.
#pragma once

#include "Classes/data/SingtonTemplate.h"

class MusicMannager : public SingtonTemplate<MusicMannager> {
  public:
    // The game's sound files.
    static constexpr const char* kBackgroundMusic = "sounds/bg.ogg";
    static constexpr const char* kSoundDie = "sounds/sfx_die.ogg";      // reaching the ground
    static constexpr const char* kSoundHit = "sounds/sfx_hit.ogg";      // touching a pillar
    static constexpr const char* kSoundPoint = "sounds/sfx_point.ogg";  // one pattern passed
    static constexpr const char* kSoundSwooshing = "sounds/sfx_swooshing.ogg";  // play starts
    static constexpr const char* kSoundWing = "sounds/sfx_wing.ogg";            // a flap
    static constexpr const char* kSoundEat = "sounds/sfx_eat.ogg";              // a brain eaten
    static constexpr const char* kSoundTurnPage = "sounds/sfx_turnPage.ogg";    // a story page

    virtual ~MusicMannager();

    // Launch: preloads the die, hit, point, swooshing and wing effects and the music, then mutes
    // the effects when the sound switch is off. Starts no music.
    void preLoadMusic();
    // Plays `file` (kSoundEat) once at the effects volume, preloaded or not; null
    // plays nothing.
    void playSounds(const char* file);
    // Starts the background music, looping.
    void playBG();
    // Stops the background music if it plays, keeping it loaded.
    void stopPlayBG();
    // Effects volume, 0.0 (off) to 1.0 (on).
    void SetVolume4SE(float volume01);

  private:
    friend class SingtonTemplate<MusicMannager>;
    MusicMannager() = default;
};
