// Frame pacing of our own platform layer: the game's window and loop (vertical sync asked
// for, 24 frames per second, a full-window picture and a line of text per frame), timed from
// inside with GetTime. Prints figures; passes or fails nothing.
//
//   indebt_pacing [SECONDS [PICTURE.bmp]]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"

static double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv) {
    const double seconds = (argc > 1) ? std::atof(argv[1]) : 10.0;
    SetConfigFlags(FLAG_VSYNC_HINT);
    InitWindow(1280, 800, " ");
    SetTargetFPS(24);
    SetExitKey(KEY_NULL);
    const Texture2D picture = (argc > 2) ? LoadTexture(argv[2]) : Texture2D{0, 0, 0};

    // A second of settling first: the window maps and the renderer warms up.
    std::vector<double> intervals;
    double warmUpEnd = 0.0;
    double cpuAtStart = 0.0;
    double last = GetTime();
    while (!WindowShouldClose()) {
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(picture,
                       Rectangle{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)},
                       Rectangle{0, 0, 1280, 800}, Vector2{0, 0}, 0.0f, WHITE);
        DrawText("frame pacing", 20, 20, 24, WHITE);
        EndDrawing();
        const double now = GetTime();
        if (warmUpEnd == 0.0 && now >= 1.0) {
            warmUpEnd = now;
            cpuAtStart = CpuSeconds();
        } else if (warmUpEnd > 0.0) {
            intervals.push_back((now - last) * 1000.0);
            if (now - warmUpEnd >= seconds) break;
        }
        last = now;
    }
    const double cpu = CpuSeconds() - cpuAtStart;
    const double elapsed = GetTime() - warmUpEnd;
    CloseWindow();
    if (intervals.empty()) return 1;

    std::sort(intervals.begin(), intervals.end());
    auto at = [&](double q) {
        return intervals[static_cast<size_t>(q * static_cast<double>(intervals.size() - 1))];
    };
    std::printf("frames %zu over %.1f s (target 41.667 ms)\n", intervals.size(), elapsed);
    std::printf("frame interval ms: median %.3f  p1 %.3f  p99 %.3f  best %.3f  worst %.3f\n", at(0.5),
                at(0.01), at(0.99), intervals.front(), intervals.back());
    std::printf("cpu: %.1f %% of one core\n", 100.0 * cpu / elapsed);
    return 0;
}
