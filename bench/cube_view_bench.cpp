// The 3D view on the generated default world, seen from unit 1's start: the
// whole frame against the overworld frame, and its parts.
#include <benchmark/benchmark.h>

#include "platform/gl_api.h"

#include "bench_support.h"
#include "draw/framebuffer.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "views/cube_view.h"

namespace {

// Puts the program into a screen mode for one benchmark and back afterwards,
// so that the benchmarks of other files still see the overworld.
class screen_mode {
public:
    screen_mode(int width, int height, int zoom)
    {
        ensure_started();
        switch_to(width, height, zoom);
    }
    ~screen_mode() { switch_to(640, 480, 2); }

private:
    static void switch_to(int width, int height, int zoom)
    {
        if (game.screen_width == width && game.pixel_zoom == zoom) return;
        set_screen_mode(width, height);
        game.pixel_zoom = zoom;
        kill_gl_window();
        open_main_window();
    }
};

// A whole frame of the main loop, presentation included, in either mode.
void whole_frame(benchmark::State& state)
{
    const bool cube_view = state.range(0) == 1;
    const screen_mode mode(cube_view ? 320 : 640, cube_view ? 240 : 480, 2);
    for (auto _ : state) run_frame();
    state.SetLabel(cube_view ? "3D view" : "overworld");
}
BENCHMARK(whole_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cubes alone, rendered to completion: batched (0) or one by one (1).
void cube_scene(benchmark::State& state)
{
    const screen_mode mode(320, 240, 2);
    int faces = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        faces = state.range(0) == 0 ? draw_cube_scene() : draw_cube_scene_one_by_one();
        glFinish();
    }
    state.counters["faces"] = faces;
}
BENCHMARK(cube_scene)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void read_back(benchmark::State& state)
{
    const screen_mode mode(320, 240, 2);
    for (auto _ : state) copy_view_to_framebuffer();
}
BENCHMARK(read_back)->Unit(benchmark::kMicrosecond);

}  // namespace
