// The floor: the least any SDL2 program showing our window must spend. It opens the same
// 1280 x 800 window with SDL's own choice of renderer (OpenGL under X; with
// INDEBT_FLOOR_SOFTWARE=1 in the environment, SDL's software renderer straight into the
// window's pixels, as the game draws), paces at 24 frames per second by sleeping, and
// draws the first DRAWN of the given pictures once per frame, nothing else: over the full
// window, or into the rectangle named after an "@" (PICTURE.bmp@x,y,w,h; "box@x,y,w,h" is a
// plain dark box, as behind a button or a line of text). The pictures after those are loaded
// and held, never drawn (as a game holds all its pictures from the start).
//
//   indebt_floor SECONDS INTERVALS_FILE DRAWN PICTURE.bmp[@x,y,w,h]...
//
// Writes to INTERVALS_FILE when its first frame was shown ("first_present_unix_ns N", wall
// clock), then one frame interval in milliseconds per line.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

struct Drawing {
    SDL_Texture* picture;  // nullptr: a dark box
    bool wholeWindow;
    SDL_Rect rect;
};

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SECONDS INTERVALS_FILE DRAWN PICTURE.bmp...\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const size_t drawn = static_cast<size_t>(std::atoi(argv[3]));

    const char* software = std::getenv("INDEBT_FLOOR_SOFTWARE");
    const bool inSoftware = software != nullptr && software[0] == '1';
    if (inSoftware) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow(" ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800, 0);
    SDL_Renderer* renderer =
        inSoftware ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)
                   : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    std::vector<Drawing> pictures;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t at = arg.find('@');
        Drawing drawing{nullptr, at == std::string::npos, SDL_Rect{0, 0, 0, 0}};
        if (!drawing.wholeWindow) {
            std::sscanf(arg.c_str() + at + 1, "%d,%d,%d,%d", &drawing.rect.x, &drawing.rect.y,
                        &drawing.rect.w, &drawing.rect.h);
        }
        const std::string file = arg.substr(0, at);
        if (file != "box") {
            SDL_Surface* surface = SDL_LoadBMP(file.c_str());
            if (surface == nullptr) continue;
            drawing.picture = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
        }
        pictures.push_back(drawing);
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
        for (size_t i = 0; i < drawn && i < pictures.size(); ++i) {
            const Drawing& d = pictures[i];
            if (d.picture == nullptr) {
                SDL_SetRenderDrawColor(renderer, 30, 30, 30, 255);
                SDL_RenderFillRect(renderer, &d.rect);
            } else {
                SDL_RenderCopy(renderer, d.picture, nullptr, d.wholeWindow ? nullptr : &d.rect);
            }
        }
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
    for (const Drawing& d : pictures) {
        if (d.picture != nullptr) SDL_DestroyTexture(d.picture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
