// The step pass of frame 30 in the web build's module, timed under node: the
// same measure as the frame_30_pass benchmark, for the build that has no
// Google Benchmark. The default world is started as the program starts it,
// but for the window (node has no page), and every repetition makes the
// units of a run with seed 1 just before frame 30 anew.
//   node --no-experimental-fetch web_step_pass.js DATA_FOLDER [REPETITIONS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/framebuffer.h"
#include "frame_30.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "units/movement.h"
#include "units/unit_table.h"
#include "world/overworld_map.h"
#include "world/planes.h"
#include "world/random.h"

namespace {

void start_world(const char* data)
{
    configure_platform({.headless = true, .no_sleep = true});
    set_data_folder(data);
    game.world_size = 1024;
    game.plane_size = game.world_size * game.world_size;
    set_screen_mode(640, 480);
    init_game_state();
    load_overworld(8, 3);
    build_coarse_planes();
    scatter_features();
}

// Times one form of the pass: the program's (its second thread when it has
// one) or one unit after another on this thread.
void time_pass(const char* form, void (*pass)(), int repetitions)
{
    std::vector<double> ms;
    for (int r = 0; r < repetitions; ++r) {
        reach_frame_30();
        const auto start = std::chrono::steady_clock::now();
        pass();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    int32_t planned = 0;
    for (int32_t u = 2; u < game.unit_capacity; ++u) planned += game.pathfinder->path_length[u] > 0;
    std::sort(ms.begin(), ms.end());
    std::printf("step pass of frame 30, %s (%d units given a path): %.1f - %.1f ms, median %.1f, %d repetitions\n",
                form, planned, ms.front(), ms.back(), ms[ms.size() / 2], repetitions);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: web_step_pass DATA_FOLDER [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    start_world(argv[1]);
    time_pass("the program's", advance_units, repetitions);
    time_pass("one thread", advance_units_one_by_one, repetitions);
    free_game_state();
    return 0;
}
