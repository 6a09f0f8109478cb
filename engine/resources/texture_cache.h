// TextureCache: the process-wide store of textures loaded from image files, by resource name.
//
// Synchronous loads read the file on the calling (main) thread; the pixels are decoded when a
// renderer first draws the texture. Asynchronous loads made while a renderer exists decode on
// the cache's loader thread into a pixel buffer that thread owns (it never touches a renderer or
// a texture), and the renderers take their copies when the texture is made; without a renderer
// there is nothing to decode, and the file is read at once. The main thread then makes the texture
// and calls the completion, at the start of a tick (runOnMainThread). Every request completes
// exactly once, with the texture or with null when the image is missing or cannot be decoded;
// requests complete in the order they were made.
//
// Textures keep their pixels and make their renderer copies when first drawn (texture.h), so
// the cache needs no renderer: with none at all (logic tests) sizes are still known.
//
// Main thread only, apart from the loader thread inside.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace stage {

class TextureCache {
  public:
    static TextureCache& shared();

    // The texture of image file `name` (a resource name), loaded now if it is not cached yet.
    // Null, with one log line, when the file is missing or is not an image. Borrowed: the cache
    // keeps it until remove(); retain it to keep it longer.
    Texture* load(const std::string& name);
    // Loads `name` on the loader thread and calls `done` on the main thread with the texture
    // (borrowed as above) or null. A cached texture also completes through the queue, in order.
    void loadAsync(const std::string& name, std::function<void(Texture*)> done);
    // The cached texture of `name`, or null; never loads.
    Texture* find(const std::string& name) const;
    // Forgets `name`; nodes that hold the texture keep it alive.
    void remove(const std::string& name);
    void removeAll();
    // Forgets every texture that nothing but the cache holds (no sprite, frame or font), so that
    // it and its renderer copies are freed: after a scene change, the pictures only the scene
    // that went drew. A later load reads the file again.
    void removeUnused();
    // Requests given to the loader thread whose completions have not run yet.
    int pendingLoads() const;
    // Waits until the loader thread has handed every request it was given to the main thread's
    // queue (the next drain completes them), or until `deadline`. True when it has. A lockstep
    // host calls it before each tick, so a tick sees the same loads on every machine whatever
    // else (an answer, an opened sound device) is queued beside them.
    bool waitForLoaderIdle(std::chrono::steady_clock::time_point deadline) const;

    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

  private:
    TextureCache();
    struct State;
    std::unique_ptr<State> m_state;  // the loader thread shares only its request queue
};

}  // namespace stage
