// SettingsInstanceLock: the claim one process lays on a settings directory while its store is
// open, so that a second copy of the game on the same folder is told so instead of both
// writing over each other.
//
// An exclusive flock() on "settings.lock" in the directory. The kernel drops it when the
// process ends, however it ends, so a crash never leaves the folder claimed. The file holds the
// owner's process id, for the message the next claimant shows. Stores of one process share the
// claim, so only another process is refused. Internal to the settings module.
#pragma once

#include <string>

namespace stage {

class SettingsInstanceLock {
  public:
    enum class Outcome {
        Held,           // the directory is ours until this object goes
        HeldElsewhere,  // an open store of another process has it
        Unlockable,     // no lock file can be made (a read-only folder without one): nothing held
    };

    // Tries once, without waiting. `owner` receives the holder's process id text when
    // HeldElsewhere (empty when it wrote none).
    SettingsInstanceLock(const std::string& directory, Outcome& outcome, std::string& owner);
    // Releases the lock.
    ~SettingsInstanceLock();
    SettingsInstanceLock(const SettingsInstanceLock&) = delete;
    SettingsInstanceLock& operator=(const SettingsInstanceLock&) = delete;

    static constexpr const char* kFileName = "settings.lock";

  private:
    std::string m_key;  // the claimed lock file; empty when nothing is held
};

}  // namespace stage
