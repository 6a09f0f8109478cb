// SmallDisk: a real file system of a few hundred kilobytes (a tmpfs) mounted on a scratch
// folder, which a test fills to the last block to see what the game does on a full disk. The
// test makes it and it goes with the object. Mounting needs root (CAP_SYS_ADMIN): where the
// system refuses, mounted() is false and whyNot() says why, for the test to skip with.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace stage::testing {

class SmallDisk {
  public:
    // A disk of `bytes` (rounded up to whole pages by the kernel).
    explicit SmallDisk(std::size_t bytes) : m_folder("small-disk") {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", m_folder.str().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) == 0) {
            m_mounted = true;
        } else {
            m_whyNot = std::string("a tmpfs cannot be mounted here (") + std::strerror(errno) +
                       "; it needs root)";
        }
    }
    ~SmallDisk() {
        // Detached, so a file still open in a child that outlived the test cannot keep it.
        if (m_mounted)
            ::umount2(m_folder.str().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    // The disk's root folder.
    std::filesystem::path root() const { return m_folder.path; }

    // Takes every block left with one file, written a page at a time until the disk refuses.
    void fill() {
        std::ofstream filler(fillerPath(), std::ios::binary);
        const std::vector<char> page(4096, '\0');
        while (filler.write(page.data(), static_cast<std::streamsize>(page.size()))) filler.flush();
    }
    // Gives the blocks fill() took back.
    void free() {
        std::error_code ignored;
        std::filesystem::remove(fillerPath(), ignored);
    }

  private:
    std::filesystem::path fillerPath() const { return m_folder.path / "filler"; }

    ScratchDirectory m_folder;
    bool m_mounted = false;
    std::string m_whyNot;
};

}  // namespace stage::testing
