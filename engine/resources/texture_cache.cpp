#include "engine/resources/texture_cache.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/base/background_worker.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/base/ref_ptr.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/sdl_renderer.h"

namespace stage {
namespace {

// Image files larger than this are refused before decoding.
constexpr std::size_t kMaxImageFileBytes = 64u << 20;

std::optional<std::string> readImageFile(const std::string& name, const std::string& path) {
    if (path.empty())
        return std::nullopt;
    std::optional<std::string> bytes = FileUtils::readPath(path);
    if (!bytes) {
        logError("texture %s: cannot read %s", name.c_str(), path.c_str());
        return std::nullopt;
    }
    if (bytes->size() > kMaxImageFileBytes) {
        logError("texture %s: %zu bytes is more than an image can be", name.c_str(), bytes->size());
        return std::nullopt;
    }
    return bytes;
}

// What the loader thread hands to the main thread: the file's bytes, and its pixels when they
// were decoded ahead.
struct LoadedFile {
    std::string bytes;
    std::optional<Image> pixels;
};

}  // namespace

struct TextureCache::State {
    // One asynchronous request as the loader thread sees it: plain strings only.
    struct Request {
        std::uint64_t id = 0;
        std::string name;
        std::string path;        // resolved on the main thread; empty when missing or refused
        bool wasCached = false;  // nothing to decode: only keep the completion order
        // A renderer is there to draw it soon: decode on this thread rather than at the first
        // draw on the main thread. Without one (a headless run) the pixels may never be needed.
        bool decodeAhead = false;
    };

    // Main thread only.
    std::unordered_map<std::string, RefPtr<Texture>> textures;
    std::unordered_map<std::uint64_t, std::function<void(Texture*)>> completions;
    std::uint64_t nextRequestId = 1;

    // Reads and decodes the requests that need it, in order (background_worker.h). SDL keeps
    // per-thread error text for the decoder, freed only at the end of a thread it knows of.
    BackgroundWorker loader{[] { SDL_TLSCleanup(); }};

    // What a request reads (and, asked to, decodes): on the loader thread, or on the main
    // thread when there is nothing to decode.
    static std::optional<LoadedFile> loadFile(const Request& request) {
        std::optional<LoadedFile> file;
        if (request.wasCached)
            return file;
        std::optional<std::string> bytes = readImageFile(request.name, request.path);
        if (!bytes)
            return file;
        file.emplace();
        if (request.decodeAhead) {
            file->pixels = decodeImage(*bytes, request.name);
            if (!file->pixels)
                return std::nullopt;
        }
        file->bytes = std::move(*bytes);
        return file;
    }

    // Hands a request's file to the main thread, where the texture is made and `done` runs.
    void post(Request request, std::optional<LoadedFile> file) {
        runOnMainThread([this, id = request.id, name = std::move(request.name),
                         file = std::move(file),
                         missing = request.path.empty() && !request.wasCached,
                         wasCached = request.wasCached]() mutable {
            complete(id, name, std::move(file), missing, wasCached);
        });
    }

    void complete(std::uint64_t id, const std::string& name, std::optional<LoadedFile> file,
                  bool missing, bool wasCached) {
        auto found = completions.find(id);
        if (found == completions.end())
            return;
        std::function<void(Texture*)> done = std::move(found->second);
        completions.erase(found);

        Texture* texture = nullptr;
        if (auto cached = textures.find(name); cached != textures.end()) {
            texture = cached->second.get();  // loaded meanwhile, or cached from the start
        } else if (file) {
            texture = Texture::createFromPng(std::move(file->bytes), name, std::move(file->pixels));
            // Decoded ahead for the renderers there are: they take their copies now, so that
            // the pixels are freed rather than held until the first draw.
            if (texture && texture->holdsPixels()) {
                for (SdlRenderer* renderer : SdlRenderer::live())
                    texture->copyFor(*renderer, texture->likelyCopyKind());
            }
            if (texture)
                textures[name] = texture;
        } else if (wasCached) {
            texture = TextureCache::shared().load(name);  // removed while the request waited
        } else if (missing) {
            logError("texture %s: file not found", name.c_str());
        }
        if (done)
            done(texture);
    }
};

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : m_state(std::make_unique<State>()) {
    // The main-thread queue must outlive this cache, whose loader posts into it until joined.
    pendingMainThreadTasks();
}

TextureCache::~TextureCache() = default;

Texture* TextureCache::load(const std::string& name) {
    if (Texture* cached = find(name))
        return cached;
    const std::string path = FileUtils::shared().resolve(name);
    if (path.empty()) {
        logError("texture %s: file not found", name.c_str());
        return nullptr;
    }
    std::optional<std::string> bytes = readImageFile(name, path);
    if (!bytes)
        return nullptr;
    // Only the header is read now; the pixels are decoded when a renderer first draws it.
    Texture* texture = Texture::createFromPng(std::move(*bytes), name);
    if (texture)
        m_state->textures[name] = texture;
    return texture;
}

void TextureCache::loadAsync(const std::string& name, std::function<void(Texture*)> done) {
    State::Request request;
    request.id = m_state->nextRequestId++;
    request.name = name;
    request.wasCached = find(name) != nullptr;
    request.decodeAhead = !SdlRenderer::live().empty();
    if (!request.wasCached)
        request.path = FileUtils::shared().resolve(name);
    m_state->completions.emplace(request.id, std::move(done));
    // Nothing to decode (no renderer) and nothing ahead of it: the file is read here and the
    // request completes through the queue all the same, in order, without a wait for the
    // loader. Only the main thread queues requests, so the loader stays idle meanwhile.
    if (!request.decodeAhead && m_state->loader.isIdle()) {
        std::optional<LoadedFile> file = State::loadFile(request);
        m_state->post(std::move(request), std::move(file));
        return;
    }
    State* state = m_state.get();
    m_state->loader.post([state, request = std::move(request)]() mutable {
        std::optional<LoadedFile> file = State::loadFile(request);
        // The texture is made on the main thread; the loader only hands over the file.
        state->post(std::move(request), std::move(file));
    });
}

Texture* TextureCache::find(const std::string& name) const {
    auto cached = m_state->textures.find(name);
    return cached == m_state->textures.end() ? nullptr : cached->second.get();
}

void TextureCache::remove(const std::string& name) {
    m_state->textures.erase(name);
}

void TextureCache::removeAll() {
    m_state->textures.clear();
}

void TextureCache::removeUnused() {
    auto& textures = m_state->textures;
    for (auto entry = textures.begin(); entry != textures.end();) {
        if (entry->second->referenceCount() == 1)
            entry = textures.erase(entry);
        else
            ++entry;
    }
}

int TextureCache::pendingLoads() const {
    return static_cast<int>(m_state->completions.size());
}

bool TextureCache::waitForLoaderIdle(std::chrono::steady_clock::time_point deadline) const {
    return m_state->loader.waitUntilIdle(deadline);
}

}  // namespace stage
