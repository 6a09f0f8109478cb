// A real SDL window surface without a display: SDL's dummy video driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

namespace stage::testing {

class DummyWindowTest : public ::testing::Test {
  protected:
    // The window `widthPx` × `heightPx`; fails the test when SDL cannot make it.
    void openWindow(int widthPx, int heightPx) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        videoUp = true;
        window = SDL_CreateWindow("test", 0, 0, widthPx, heightPx, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (window)
            SDL_DestroyWindow(window);
        if (videoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    bool videoUp = false;
};

}  // namespace stage::testing
