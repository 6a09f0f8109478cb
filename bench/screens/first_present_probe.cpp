// Loaded with LD_PRELOAD into the programs the window start-up benchmark runs (the game and the
// plain SDL2 program alike): the first time a program presents a frame, it writes the monotonic
// clock in nanoseconds, as one line of decimal text, to the file descriptor named by
// BENCH_FIRST_PRESENT_FD. The benchmark so sees when the first frame reached the screen, apart
// from however long the program then takes to shut down. Neither program knows of it.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void reportFirstPresent() {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const char* descriptor = std::getenv("BENCH_FIRST_PRESENT_FD");
    if (!descriptor)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (length > 0 && write(std::atoi(descriptor), line, static_cast<std::size_t>(length)) < 0)
        std::perror("first present probe");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real)
        real(renderer);
    reportFirstPresent();
}
