#include "hosts/desktop/live_reload.h"

#include <stdlib.h>
#include <sys/inotify.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/files/checked_write.h"
#include "engine/files/file_utils.h"
#include "engine/scenefile/scene_binary.h"

namespace wingbeat {
namespace {

namespace fs = std::filesystem;

// What the watch reports: a file whose writer closed it, or one renamed into place (the content
// build writes beside the target and renames); a folder made or moved in is watched in turn.
constexpr std::uint32_t kWatchedEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR;
// Bytes read from the watch at a time: room for many events with long names.
constexpr std::size_t kEventBufferBytes = 64 * 1024;

enum class ReloadKind { None, SceneFile, XmlFile };

ReloadKind kindOf(const fs::path& file) {
    // The comparison is case-sensitive and sees only the last extension, so "a.XML" and
    // "a.xml.bak" are both ignored.
    if (file.extension() == ".ccbi")
        return ReloadKind::SceneFile;
    if (file.extension() == ".xml")
        return ReloadKind::XmlFile;
    return ReloadKind::None;
}

// What is wrong with `bytes` as a file of `kind`; empty when it is sound.
std::string problemOf(ReloadKind kind, const std::string& bytes) {
    if (kind == ReloadKind::SceneFile) {
        std::string error;
        return stage::decodeSceneDocument(bytes, &error) ? std::string() : error;
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
        return document.ErrorStr() ? document.ErrorStr() : "not well-formed XML";
    return {};
}

// The resource name the game knows a file of the tree by: its path under the search path
// folder ("spriteBuilder/xml/word.xml" is "xml/word.xml").
std::string resourceNameOf(const fs::path& relative) {
    // The first folder is skipped and the rest joined again. A file directly in the root has
    // nothing after that step, so it keeps its own name.
    auto part = relative.begin();
    if (part == relative.end())
        return {};
    fs::path name;
    for (++part; part != relative.end(); ++part) name /= *part;
    return name.empty() ? relative.string() : name.string();
}

}  // namespace

bool LiveReload::start(const std::string& packagedRoot, std::string& error) {
    m_packagedRoot = fs::absolute(packagedRoot);
    std::string folder = (fs::temp_directory_path() / "wingbeat-live-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        error = "--live-reload: no folder for the game's copy of the content";
        return false;
    }
    m_liveRoot = folder;
    std::error_code failed;
    fs::copy(m_packagedRoot, m_liveRoot, fs::copy_options::recursive, failed);
    if (failed) {
        error =
            "--live-reload: " + m_packagedRoot.string() + " cannot be copied: " + failed.message();
        return false;
    }
    for (const auto& entry : fs::recursive_directory_iterator(m_packagedRoot, failed)) {
        if (entry.is_regular_file())
            m_seen[fs::relative(entry.path(), m_packagedRoot)] = {entry.last_write_time(),
                                                                  entry.file_size()};
    }
    m_watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watcher < 0 || !watchTree(m_packagedRoot)) {
        stage::logWarning("live reload: the content tree cannot be watched (%s); it is walked "
                          "every %llu ticks instead",
                          std::strerror(errno), static_cast<unsigned long long>(kPollTicks));
        if (m_watcher >= 0)
            ::close(m_watcher);
        m_watcher = -1;
        m_watchedFolders.clear();
    }
    return true;
}

LiveReload::~LiveReload() {
    if (m_watcher >= 0)
        ::close(m_watcher);
    std::error_code ignored;
    if (!m_liveRoot.empty())
        fs::remove_all(m_liveRoot, ignored);
}

bool LiveReload::watchTree(const fs::path& folder) {
    const int watch = ::inotify_add_watch(m_watcher, folder.c_str(), kWatchedEvents);
    if (watch < 0)
        return false;
    m_watchedFolders[watch] = folder;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder, failed)) {
        if (entry.is_directory(failed) && !watchTree(entry.path()))
            return false;
    }
    return true;
}

void LiveReload::afterTick(std::uint64_t tick) {
    if (m_watcher >= 0)
        takeChanges();
    else if (tick % kPollTicks == 0)
        poll();
}

void LiveReload::takeChanges() {
    alignas(inotify_event) char buffer[kEventBufferBytes];
    for (;;) {
        const ssize_t got = ::read(m_watcher, buffer, sizeof buffer);
        if (got <= 0)
            return;  // nothing more now (EAGAIN), or the watch is gone
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The kernel's queue ran over (a build rewriting thousands of files): what it could
            // not say is found by walking the tree once.
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                poll();
                continue;
            }
            auto folder = m_watchedFolders.find(event->wd);
            if (folder == m_watchedFolders.end() || event->len == 0)
                continue;
            const fs::path path = folder->second / event->name;
            if ((event->mask & IN_ISDIR) != 0) {
                // Files written into a new folder before its watch began are found by walking it.
                std::error_code failed;
                if (!watchTree(path))
                    continue;
                for (const auto& entry : fs::recursive_directory_iterator(path, failed)) {
                    if (entry.is_regular_file(failed) && kindOf(entry.path()) != ReloadKind::None)
                        consider(entry.path());
                }
            } else if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0 &&
                       kindOf(path) != ReloadKind::None) {
                consider(path);
            }
        }
    }
}

void LiveReload::poll() {
    std::error_code failed;
    for (const auto& entry : fs::recursive_directory_iterator(m_packagedRoot, failed)) {
        if (entry.is_regular_file(failed) && kindOf(entry.path()) != ReloadKind::None)
            consider(entry.path());
    }
}

void LiveReload::consider(const fs::path& file) {
    std::error_code failed;
    const fs::path relative = fs::relative(file, m_packagedRoot, failed);
    const Seen now{fs::last_write_time(file, failed), fs::file_size(file, failed)};
    if (failed)
        return;
    auto seen = m_seen.find(relative);
    if (seen != m_seen.end() && seen->second.writtenAt == now.writtenAt &&
        seen->second.size == now.size)
        return;
    m_seen[relative] = now;
    const std::string name = resourceNameOf(relative);
    const std::optional<std::string> bytes = stage::FileUtils::readPath(file.string());
    if (!bytes)
        return;
    const ReloadKind kind = kindOf(file);
    if (const std::string problem = problemOf(kind, *bytes); !problem.empty()) {
        stage::logWarning("live reload: %s refused (%s); the game keeps the one it has",
                          name.c_str(), problem.c_str());
        return;
    }
    // Written whole beside the old file and renamed over it, so that no read sees half a file
    // and a full disk leaves the old one.
    const fs::path target = m_liveRoot / relative;
    fs::create_directories(target.parent_path(), failed);
    if (std::string error; !stage::replaceFile(target.string(), *bytes, error)) {
        stage::logWarning("live reload: %s cannot be replaced (%s); the game keeps the one it has",
                          name.c_str(), error.c_str());
        return;
    }
    if (kind == ReloadKind::SceneFile) {
        stage::logWarning("live reload: %s changed; the next scene that reads it shows it",
                          name.c_str());
    } else {
        stage::logWarning("live reload: %s changed and is read again", name.c_str());
    }
    if (stage::Application* app = stage::Application::current())
        app->contentChanged(name);
}

}  // namespace wingbeat
