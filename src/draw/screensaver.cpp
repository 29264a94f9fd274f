#include "draw/screensaver.h"

#include <cstddef>
#include <cstring>

#include "draw/framebuffer.h"
#include "shell/game_state.h"
#include "world/random.h"

namespace {

constexpr int refresh_period = 50;

int32_t draw_below_255()
{
    return next_random() % 255;
}

// Blue noise, one draw per pixel row by row, then four circles of random
// colours and places, each drawing its blue, green, red, row and column.
void refresh_picture(int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) put_scratch_pixel(x, y, 0, 0, draw_below_255());
    for (int circle = 0; circle < 4; ++circle) {
        const int32_t b = draw_below_255();
        const int32_t g = draw_below_255();
        const int32_t r = draw_below_255();
        const int32_t cy = next_random() % height;
        const int32_t cx = next_random() % width;
        draw_circle(cx, cy, width / 5, r, g, b);
    }
}

}  // namespace

void draw_screensaver()
{
    const int32_t width = game.screen_width, height = game.screen_height;
    if (width <= 0 || height <= 0 || !game.scratch_buffer || !game.framebuffer) return;
    if (game.frame_counter % refresh_period == 0) refresh_picture(width, height);
    // Every pixel of the scratch canvas, opaque: the picture shows unchanged
    // between refreshes, and whatever the canvas held before the first one.
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t p = 0; p < pixels; ++p) {
        std::memcpy(game.framebuffer + 4 * p, game.scratch_buffer + 4 * p, 3);
        game.framebuffer[4 * p + 3] = 255;
    }
}
