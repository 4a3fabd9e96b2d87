// The floor: the least any SDL2 program showing our window must spend. It opens the same
// 1280 x 800 window with the same renderer, paces at 24 frames per second by sleeping, and
// draws the first DRAWN of the given pictures over the full window once per frame, nothing
// else. The pictures after those are loaded and held, never drawn (as a game holds all its
// pictures from the start).
//
//   indebt_floor SECONDS INTERVALS_FILE DRAWN PICTURE.bmp...
//
// Writes to INTERVALS_FILE when its first frame was shown ("first_present_unix_ns N", wall
// clock), then one frame interval in milliseconds per line.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SECONDS INTERVALS_FILE DRAWN PICTURE.bmp...\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const size_t drawn = static_cast<size_t>(std::atoi(argv[3]));

    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow(" ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800, 0);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    std::vector<SDL_Texture*> pictures;
    for (int i = 4; i < argc; ++i) {
        SDL_Surface* surface = SDL_LoadBMP(argv[i]);
        if (surface == nullptr) continue;
        pictures.push_back(SDL_CreateTextureFromSurface(renderer, surface));
        SDL_FreeSurface(surface);
    }

    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 24.0));
    auto deadline = Clock::now() + period;
    auto last = Clock::now();
    const auto end =
        last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<double> intervals;
    long long firstPresentUnixNs = 0;

    bool running = true;
    while (running && Clock::now() < end) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < drawn && i < pictures.size(); ++i)
            SDL_RenderCopy(renderer, pictures[i], nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (firstPresentUnixNs == 0) {
            firstPresentUnixNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        }

        std::this_thread::sleep_until(deadline);
        deadline += period;
        if (Clock::now() > deadline + period) deadline = Clock::now() + period;

        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        const auto now = Clock::now();
        intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }

    if (FILE* out = std::fopen(argv[2], "w")) {
        std::fprintf(out, "first_present_unix_ns %lld\n", firstPresentUnixNs);
        for (double ms : intervals) std::fprintf(out, "%.3f\n", ms);
        std::fclose(out);
    }
    for (SDL_Texture* picture : pictures) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
