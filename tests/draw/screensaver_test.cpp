// The screensaver: blue noise and four circles renewed every 50 frames from
// the generator in a fixed order, and the copy of the canvas in every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/screensaver.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "test_support.h"
#include "world/random.h"

namespace {

class screensaver_test : public state_test {
protected:
    static std::vector<uint8_t> framebuffer_copy()
    {
        const size_t bytes = size_t(game.screen_width) * game.screen_height * 4;
        return std::vector<uint8_t>(game.framebuffer, game.framebuffer + bytes);
    }

    static void show(int frame)
    {
        game.frame_counter = frame;
        std::memset(game.framebuffer, 0, size_t(game.screen_width) * game.screen_height * 4);
        draw_screensaver();
    }
};

TEST_F(screensaver_test, a_refresh_draws_a_value_per_pixel_row_by_row_then_twenty_for_the_circles)
{
    const struct {
        int width, height;
    } modes[] = {{640, 480}, {320, 240}};
    for (const auto& mode : modes) {
        set_screen_mode(mode.width, mode.height);
        seed_random(11);
        std::vector<int32_t> draws(size_t(mode.width) * mode.height + 21);
        for (int32_t& r : draws) r = next_random();
        seed_random(11);
        show(0);
        // Off the circles every pixel shows the noise of its own draw.
        int noise_pixels = 0, matching = 0;
        for (int y = 0; y < mode.height; ++y)
            for (int x = 0; x < mode.width; ++x) {
                const uint8_t* p = game.framebuffer + pixel_offset(x, y);
                ASSERT_EQ(p[3], 255);
                ASSERT_LE(p[0], 254);
                ASSERT_LE(p[1], 254);
                ASSERT_LE(p[2], 254);
                if (p[0] || p[1]) continue;
                noise_pixels += 1;
                matching += p[2] == draws[size_t(y) * mode.width + x] % 255;
            }
        EXPECT_EQ(matching, noise_pixels) << "noise pixels take the draws row by row";
        EXPECT_GT(noise_pixels, mode.width * mode.height * 9 / 10);
        EXPECT_EQ(next_random(), draws.back()) << "exactly W x H + 20 draws";
    }
}

struct circle_draw {
    int red, green, blue, cx, cy;
};

// The four circles a refresh draws after its width x height noise draws,
// each from five fresh numbers: blue, green, red, then the centre's row and
// its column.
std::vector<circle_draw> circles_after_noise(uint32_t seed, int width, int height)
{
    seed_random(seed);
    for (int i = 0; i < width * height; ++i) next_random();
    std::vector<circle_draw> circles(4);
    for (circle_draw& c : circles) {
        c.blue = next_random() % 255;
        c.green = next_random() % 255;
        c.red = next_random() % 255;
        c.cy = next_random() % height;
        c.cx = next_random() % width;
    }
    return circles;
}

TEST_F(screensaver_test, each_circle_takes_its_colour_and_centre_from_its_own_draws)
{
    // Radius width / 5 has a step of exactly 50 / radius degrees (25/64 of a
    // degree at 128): the lowest point lies a full radius below the centre,
    // the highest one pixel less above it (the last step stops short of 180
    // degrees), and the sides one pixel less to either side.
    struct landmark {
        int dx, dy;
        bool written;
    };
    const struct {
        int width, height;
        std::vector<landmark> landmarks;
    } modes[] = {
        {640,
         480,
         {{0, -128, true},
          {127, 0, true},
          {-127, 0, true},
          {0, 127, true},
          {0, -129, false},
          {1, -128, false},
          {-1, -128, false},
          {128, 0, false},
          {-128, 0, false},
          {0, 128, false}}},
        {320,
         240,
         {{0, -64, true},
          {63, 0, true},
          {-63, 0, true},
          {0, 63, true},
          {0, -65, false},
          {1, -64, false},
          {-1, -64, false},
          {64, 0, false},
          {-64, 0, false},
          {0, 64, false}}},
    };
    for (const auto& mode : modes) {
        set_screen_mode(mode.width, mode.height);
        const double radius = mode.width / 5;
        int checked = 0;
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            const std::vector<circle_draw> circles = circles_after_noise(seed, mode.width, mode.height);
            seed_random(seed);
            show(0);
            for (size_t k = 0; k < circles.size(); ++k) {
                const circle_draw& c = circles[k];
                for (const landmark& mark : mode.landmarks) {
                    const int x = c.cx + mark.dx, y = c.cy + mark.dy;
                    if (x < 0 || y < 0 || x >= mode.width || y >= mode.height) continue;
                    // A later circle passing near the pixel may have drawn over it.
                    bool covered_later = false;
                    for (size_t j = k + 1; j < circles.size(); ++j)
                        covered_later |=
                            std::abs(std::hypot(x - circles[j].cx, y - circles[j].cy) - radius) < 3.0;
                    if (covered_later) continue;
                    const uint8_t* p = game.framebuffer + pixel_offset(x, y);
                    const bool has_colour = p[0] == c.red && p[1] == c.green && p[2] == c.blue && p[3] == 255;
                    EXPECT_EQ(has_colour, mark.written)
                        << "seed " << seed << " circle " << k << " at " << c.cx << "," << c.cy << " offset "
                        << mark.dx << "," << mark.dy << " holds " << int(p[0]) << "," << int(p[1]) << ","
                        << int(p[2]) << ", circle colour " << c.red << "," << c.green << "," << c.blue;
                    checked += 1;
                }
            }
        }
        EXPECT_GT(checked, 100) << "enough landmarks fall on the screen";
    }
}

TEST_F(screensaver_test, frames_between_refreshes_show_the_same_picture_and_draw_nothing)
{
    seed_random(3);
    show(50);
    show(51);
    const std::vector<uint8_t> first = framebuffer_copy();
    const int32_t next = next_random();
    seed_random(3);
    show(50);
    show(51);
    show(52);
    EXPECT_EQ(framebuffer_copy(), first);
    EXPECT_EQ(next_random(), next) << "frames 51 and 52 draw no random numbers";
    show(100);
    EXPECT_NE(framebuffer_copy(), first);
}

TEST_F(screensaver_test, entering_between_refreshes_shows_what_the_canvas_held)
{
    for (int p = 0; p < game.screen_width * game.screen_height; ++p) {
        game.scratch_buffer[4 * p] = uint8_t(p);
        game.scratch_buffer[4 * p + 1] = 7;
        game.scratch_buffer[4 * p + 2] = 9;
        game.scratch_buffer[4 * p + 3] = 0;
    }
    show(37);
    EXPECT_TRUE(pixel_is(5, 0, 5, 7, 9));
    EXPECT_TRUE(pixel_is(0, 1, uint8_t(640), 7, 9));
}

TEST_F(screensaver_test, circles_near_a_corner_are_clipped_to_the_canvas)
{
    // Seeds whose first circle's centre falls within 20 pixels of a corner.
    int tried = 0;
    for (uint32_t seed = 1; seed < 20000 && tried < 3; ++seed) {
        seed_random(seed);
        for (int i = 0; i < 640 * 480; ++i) next_random();
        next_random(), next_random(), next_random();
        const int cy = next_random() % 480, cx = next_random() % 640;
        const bool near_corner = (cx < 20 || cx > 619) && (cy < 20 || cy > 459);
        if (!near_corner) continue;
        tried += 1;
        seed_random(seed);
        show(0);  // clipped writes only: any stray write would be caught by the sanitizers
        int lit = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t* p = game.framebuffer + pixel_offset(x, y);
                lit += p[0] != 0 || p[1] != 0;
            }
        EXPECT_GT(lit, 0) << "an arc of the circle remains, seed " << seed;
    }
    EXPECT_EQ(tried, 3);
}

TEST_F(screensaver_test, leaving_the_mode_brings_the_view_back_in_the_next_frame)
{
    game.screensaver_mode = 1;
    seed_random(5);
    game.frame_counter = 0;
    begin_frame();
    compose_frame();
    const int blue = game.framebuffer[pixel_offset(300, 300) + 2];
    game.screensaver_mode = 0;
    game.frame_counter = 1;
    begin_frame();
    compose_frame();
    // The overworld of an empty world is black where the noise was.
    EXPECT_EQ(game.framebuffer[pixel_offset(300, 300) + 2], 0);
    EXPECT_NE(blue, 0);
}

}  // namespace
