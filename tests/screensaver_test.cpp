// The screensaver: blue noise and four circles renewed every 50 frames from
// the generator in a fixed order, and the copy of the canvas in every frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/screensaver.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "test_support.h"
#include "world/random.h"

namespace {

// show sets the frame that draw_screensaver sees and zeroes the framebuffer first, so whatever a
// test reads afterwards was written by that one call.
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
        // The draws cover W × H values for the noise, 20 for the circles and one more, which the
        // screensaver must leave unread. At 640 x 480 that is 307,200 + 21 values.
        std::vector<int32_t> draws(size_t(mode.width) * mode.height + 21);
        for (int32_t& r : draws) r = next_random();
        // Seeding again with 11 replays the same sequence, so draw i lines up with pixel i in row
        // order.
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
                // Noise pixels carry only blue, so any pixel with red or green is taken as a
                // circle pixel and skipped.
                if (p[0] || p[1]) continue;
                noise_pixels += 1;
                // Blue is the draw modulo 255, which keeps it within 0..254, the bound asserted
                // above.
                matching += p[2] == draws[size_t(y) * mode.width + x] % 255;
            }
        EXPECT_EQ(matching, noise_pixels) << "noise pixels take the draws row by row";
        EXPECT_GT(noise_pixels, mode.width * mode.height * 9 / 10);
        EXPECT_EQ(next_random(), draws.back()) << "exactly W x H + 20 draws";
    }
}

TEST_F(screensaver_test, frames_between_refreshes_show_the_same_picture_and_draw_nothing)
{
    seed_random(3);
    // Frame 50 is a refresh and frame 51 is not. The random state after these two calls is saved
    // so the run below, with its extra frame 52, can be compared against it.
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
    // Frame 100 is the next refresh. It draws fresh values, so the picture changes.
    show(100);
    EXPECT_NE(framebuffer_copy(), first);
}

TEST_F(screensaver_test, entering_between_refreshes_shows_what_the_canvas_held)
{
    // Red is the pixel's index cut to a byte. Frame 37 is not a refresh, so what shows is the
    // canvas copied as it stands. Pixel (0, 1) has index 640, which reads as 128.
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
        // This replays the refresh's draws for 640 x 480: the noise, then three draws, then the
        // centre's row and column in that order.
        for (int i = 0; i < 640 * 480; ++i) next_random();
        next_random(), next_random(), next_random();
        const int cy = next_random() % 480, cx = next_random() % 640;
        const bool near_corner = (cx < 20 || cx > 619) && (cy < 20 || cy > 459);
        if (!near_corner) continue;
        tried += 1;
        seed_random(seed);
        // The seed is reset so that show(0) draws the very circle that was just predicted.
        show(0);  // clipped writes only: any stray write would be caught by the sanitizers
        int lit = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t* p = game.framebuffer + pixel_offset(x, y);
                lit += p[0] != 0 || p[1] != 0;
            }
        EXPECT_GT(lit, 0) << "an arc of the circle remains, seed " << seed;
    }
    // The search must find three such seeds below 20,000.
    EXPECT_EQ(tried, 3);
}

TEST_F(screensaver_test, leaving_the_mode_brings_the_view_back_in_the_next_frame)
{
    game.screensaver_mode = 1;
    seed_random(5);
    game.frame_counter = 0;
    // Frame 0 is a refresh, so in screensaver mode it paints noise at (300, 300).
    begin_frame();
    compose_frame();
    const int blue = game.framebuffer[pixel_offset(300, 300) + 2];
    game.screensaver_mode = 0;
    game.frame_counter = 1;
    begin_frame();
    compose_frame();
    // The overworld of an empty world is black where the noise was.
    EXPECT_EQ(game.framebuffer[pixel_offset(300, 300) + 2], 0);
    // This shows the blue at (300, 300) came from the screensaver, so the 0 read after leaving the
    // mode is a real change.
    EXPECT_NE(blue, 0);
}

}  // namespace
