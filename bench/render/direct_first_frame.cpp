// The yardstick for the window start-up: what a plain SDL2 program does to show the start
// screen's first frame — open a 640×1136 software window, load the screen's background and the
// sheet of its logo and bird, copy the three pictures, present once, quit.
//   bench_direct_first_frame PACKAGED_SPRITEBUILDER_FOLDER
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_direct_first_frame SPRITEBUILDER_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("direct", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 640, 1136, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer)
        return 1;
    SDL_Surface* background = IMG_Load((folder + "/img/bg/Bg_Welcome.png").c_str());
    SDL_Surface* sheet = IMG_Load((folder + "/img/Ui3.png").c_str());
    if (!background || !sheet)
        return 1;
    SDL_Texture* backgroundTexture = SDL_CreateTextureFromSurface(renderer, background);
    SDL_Texture* sheetTexture = SDL_CreateTextureFromSurface(renderer, sheet);
    SDL_FreeSurface(background);
    SDL_FreeSurface(sheet);
    // The logo and the bird as the start screen places them.
    const SDL_Rect logo{2, 186, 524, 162}, bird{2, 350, 176, 134};
    const SDL_Rect logoAt{58, 200, 524, 162}, birdAt{232, 520, 176, 134};
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, backgroundTexture, nullptr, nullptr);
    SDL_RenderCopy(renderer, sheetTexture, &logo, &logoAt);
    SDL_RenderCopy(renderer, sheetTexture, &bird, &birdAt);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(sheetTexture);
    SDL_DestroyTexture(backgroundTexture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
