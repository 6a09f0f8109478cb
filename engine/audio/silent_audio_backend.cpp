#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/audio/audio_backend.h"

namespace stage {
namespace {

// Behaves like the device back end as far as the game can see (a file that does not open fails,
// music plays until stopped) without touching a device, so headless runs log the same failures.
class SilentAudioBackend final : public AudioBackend {
  public:
    bool loadEffect(const std::string& path, std::string& error) override {
        return load(path, error);
    }
    bool playEffect(const std::string& path, std::string& error) override {
        return load(path, error);
    }
    bool loadMusic(const std::string& path, std::string& error) override {
        return load(path, error);
    }
    bool playMusic(const std::string& path, bool loop, std::string& error) override {
        m_musicPlaying = load(path, error);
        return m_musicPlaying;
    }
    void stopMusic() override { m_musicPlaying = false; }
    bool isMusicPlaying() const override { return m_musicPlaying; }
    void setLoadFailureListener(LoadFailureListener) override {}  // it fails at once or never
    void setEffectsVolume(float) override {}
    void setMusicVolume(float) override {}
    bool isSilent() const override { return true; }

  private:
    bool load(const std::string& path, std::string& error) {
        if (m_readable.count(path) != 0)
            return true;
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
            error = "no such file";
            return false;
        }
        if (!std::ifstream(path, std::ios::binary)) {
            error = "cannot be read";
            return false;
        }
        m_readable.insert(path);
        return true;
    }

    std::set<std::string> m_readable;
    bool m_musicPlaying = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace stage
