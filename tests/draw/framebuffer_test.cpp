#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "draw/framebuffer.h"
#include "test_support.h"

using framebuffer_test = state_test;

namespace {

using point_set = std::set<std::pair<int, int>>;

// The scratch pixels that were written; each must hold r, g, b and alpha 255.
point_set written_scratch_pixels(int r, int g, int b)
{
    point_set written;
    for (int y = 0; y < game.screen_height; ++y)
        for (int x = 0; x < game.screen_width; ++x) {
            const uint8_t* p = game.scratch_buffer + pixel_offset(x, y);
            if (!(p[0] | p[1] | p[2] | p[3])) continue;
            EXPECT_TRUE(p[0] == r && p[1] == g && p[2] == b && p[3] == 255) << x << "," << y;
            written.insert({x, y});
        }
    return written;
}

void clear_scratch_buffer()
{
    std::memset(game.scratch_buffer, 0, size_t(game.screen_width) * game.screen_height * 4);
}

}  // namespace

TEST_F(framebuffer_test, put_pixel_writes_inside_and_drops_outside)
{
    struct case_t {
        int x, y;
        bool inside;
    };
    const case_t cases[] = {{0, 0, true},    {639, 479, true}, {640, 0, false}, {0, 480, false},
                            {-1, 10, false}, {10, -1, false},  {320, 240, true}};
    for (const case_t& c : cases) {
        begin_frame();
        put_pixel(c.x, c.y, 1, 2, 3);
        EXPECT_EQ(drawn_pixel_count(), c.inside ? 1 : 0) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_TRUE(pixel_is(c.x, c.y, 1, 2, 3));
        }
    }
}

TEST_F(framebuffer_test, put_pixel_keeps_the_low_eight_bits)
{
    put_pixel(5, 5, 256 + 7, -1, 511);
    EXPECT_TRUE(pixel_is(5, 5, 7, 255, 255));
}

namespace {

struct line_case {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> points;
};

// Draws the line on a cleared frame and checks that exactly its points are lit.
void expect_line(const line_case& c)
{
    begin_frame();
    draw_line(c.x0, c.y0, c.x1, c.y1, 9, 8, 7);
    EXPECT_EQ(drawn_pixel_count(), int(c.points.size()))
        << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
    for (auto [x, y] : c.points)
        EXPECT_TRUE(pixel_is(x, y, 9, 8, 7))
            << x << "," << y << " on " << c.x0 << "," << c.y0 << "->" << c.x1 << "," << c.y1;
}

}  // namespace

TEST_F(framebuffer_test, lines_follow_the_error_rule)
{
    std::vector<std::pair<int, int>> long_flat;
    for (int x = 0; x <= 9; ++x) long_flat.push_back({x, 0});
    long_flat.push_back({10, 1});
    const line_case cases[] = {
        {0, 0, 10, 1, long_flat},
        {0, 0, 3, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {5, 5, 5, 5, {{5, 5}}},
        {3, 2, 0, 0, {{3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {2, 2, 4, 4, {{2, 2}, {3, 3}, {4, 4}}},
    };
    for (const line_case& c : cases) expect_line(c);
}

TEST_F(framebuffer_test, lines_in_every_octant_step_the_minor_axis_only_past_the_major_difference)
{
    // A 5 x 2 line and its 2 x 5 transpose from (20, 20) into all eight
    // octants. The error starts at 2 and grows by 2 a step against 5, so the
    // minor step comes on the 2nd and 5th major steps; on the 4th the error
    // equals 5 exactly and no minor step is taken.
    const std::vector<std::pair<int, int>> steep_down_left = {{43, 15}, {43, 14}, {43, 13}, {42, 12},
                                                              {42, 11}, {42, 10}, {41, 9},  {41, 8},
                                                              {41, 7},  {41, 6},  {40, 5}};
    const line_case cases[] = {
        {20, 20, 25, 22, {{20, 20}, {21, 20}, {22, 21}, {23, 21}, {24, 21}, {25, 22}}},
        {20, 20, 22, 25, {{20, 20}, {20, 21}, {21, 22}, {21, 23}, {21, 24}, {22, 25}}},
        {20, 20, 18, 25, {{20, 20}, {20, 21}, {19, 22}, {19, 23}, {19, 24}, {18, 25}}},
        {20, 20, 15, 22, {{20, 20}, {19, 20}, {18, 21}, {17, 21}, {16, 21}, {15, 22}}},
        {20, 20, 15, 18, {{20, 20}, {19, 20}, {18, 19}, {17, 19}, {16, 19}, {15, 18}}},
        {20, 20, 18, 15, {{20, 20}, {20, 19}, {19, 18}, {19, 17}, {19, 16}, {18, 15}}},
        {20, 20, 22, 15, {{20, 20}, {20, 19}, {21, 18}, {21, 17}, {21, 16}, {22, 15}}},
        {20, 20, 25, 18, {{20, 20}, {21, 20}, {22, 19}, {23, 19}, {24, 19}, {25, 18}}},
        // Steep, 3 across and 10 down: error 3, +3 a step against 10.
        {43, 15, 40, 5, steep_down_left},
        // Steep with one minor step, taken only on the last point.
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}}},
    };
    for (const line_case& c : cases) expect_line(c);
}

TEST_F(framebuffer_test, diagonal_straight_and_zero_length_lines)
{
    const line_case cases[] = {
        {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
        {10, 10, 7, 13, {{10, 10}, {9, 11}, {8, 12}, {7, 13}}},
        {10, 10, 7, 7, {{10, 10}, {9, 9}, {8, 8}, {7, 7}}},
        {10, 10, 13, 7, {{10, 10}, {11, 9}, {12, 8}, {13, 7}}},
        {5, 3, 1, 3, {{5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}}},
        {3, 5, 3, 1, {{3, 5}, {3, 4}, {3, 3}, {3, 2}, {3, 1}}},
        {0, 0, 0, 0, {{0, 0}}},
        {-1, -1, -1, -1, {}},
        // Starting off the screen: the first six points are dropped.
        {-3, -6, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
    };
    for (const line_case& c : cases) expect_line(c);
}

TEST_F(framebuffer_test, a_line_leaving_the_screen_plots_only_its_visible_pixels)
{
    draw_line(630, 10, 650, 10, 255, 255, 255);
    EXPECT_EQ(drawn_pixel_count(), 10);
    EXPECT_TRUE(pixel_is(639, 10, 255, 255, 255));
}

TEST_F(framebuffer_test, screen_mode_switch_reallocates_both_buffers)
{
    set_screen_mode(320, 240);
    EXPECT_EQ(game.screen_width, 320);
    EXPECT_EQ(game.screen_height, 240);
    // The whole new size is writable (the sanitizer build checks the bounds).
    game.framebuffer[320 * 240 * 4 - 1] = 1;
    game.scratch_buffer[320 * 240 * 4 - 1] = 1;
    begin_frame();
    EXPECT_EQ(drawn_pixel_count(), 0);
    EXPECT_EQ(game.scratch_buffer[320 * 240 * 4 - 1], 1) << "begin_frame clears only the framebuffer";
}

TEST_F(framebuffer_test, circle_of_radius_zero_plots_its_centre)
{
    draw_circle(10.7, 20.2, 0.0, 5, 6, 7);
    const uint8_t* p = game.scratch_buffer + (size_t(20) * 640 + 10) * 4;
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(written_scratch_pixels(5, 6, 7), point_set({{10, 20}}));
    // A negative radius is taken as 0.
    clear_scratch_buffer();
    draw_circle(50.0, 60.0, -3.0, 5, 6, 7);
    EXPECT_EQ(written_scratch_pixels(5, 6, 7), point_set({{50, 60}}));
}

TEST_F(framebuffer_test, circles_write_exactly_their_outline_into_the_scratch_canvas)
{
    // From straight below the centre, a step of 50 / radius degrees up to
    // 180 degrees inclusive; offsets and centre are each truncated toward 0.
    struct circle_case {
        double cx, cy, radius;
        point_set points;
    };
    const circle_case cases[] = {
        // Steps at 0, 50, 100 and 150 degrees: the bottom point and the centre.
        {10.0, 10.0, 1.0, {{10, 9}, {10, 10}}},
        // Steps every 25 degrees up to 175: the top point (10, 12) is missed.
        {10.0,
         10.0,
         2.0,
         {{9, 9}, {9, 10}, {9, 11}, {10, 8}, {10, 9}, {10, 11}, {11, 9}, {11, 10}, {11, 11}}},
        // The centre -0.7 truncates to 0, not -1; column -1 is clipped.
        {-0.7, 3.9, 2.0, {{0, 1}, {0, 2}, {0, 4}, {1, 2}, {1, 3}, {1, 4}}},
        // Steps of exactly 10 degrees reach 180: the top point (20, 35) is drawn.
        {20.9, 30.6, 5.0, {{15, 30}, {16, 28}, {16, 29}, {16, 30}, {16, 31}, {16, 32}, {17, 27},
                           {17, 33}, {18, 26}, {18, 34}, {19, 26}, {19, 34}, {20, 25}, {20, 26},
                           {20, 34}, {20, 35}, {21, 26}, {21, 34}, {22, 26}, {22, 34}, {23, 27},
                           {23, 33}, {24, 28}, {24, 29}, {24, 30}, {24, 31}, {24, 32}, {25, 30}}},
        // A radius with a fraction is used as it is.
        {30.2, 40.8, 7.5, {{23, 38}, {23, 39}, {23, 40}, {23, 41}, {23, 42}, {24, 36}, {24, 37}, {24, 38},
                           {24, 42}, {24, 43}, {24, 44}, {25, 35}, {25, 45}, {26, 34}, {26, 35}, {26, 45},
                           {26, 46}, {27, 34}, {27, 46}, {28, 33}, {28, 47}, {29, 33}, {29, 47}, {30, 33},
                           {30, 47}, {31, 33}, {31, 47}, {32, 33}, {32, 47}, {33, 34}, {33, 46}, {34, 34},
                           {34, 35}, {34, 45}, {34, 46}, {35, 35}, {35, 45}, {36, 36}, {36, 37}, {36, 38},
                           {36, 42}, {36, 43}, {36, 44}, {37, 38}, {37, 39}, {37, 40}, {37, 41}, {37, 42}}},
        {100.0,
         100.0,
         12.0,
         {{89, 96},   {89, 97},   {89, 98},   {89, 99},   {89, 100},  {89, 101},  {89, 102},  {89, 103},
          {89, 104},  {90, 94},   {90, 95},   {90, 105},  {90, 106},  {91, 93},   {91, 106},  {91, 107},
          {92, 92},   {92, 108},  {93, 91},   {93, 92},   {93, 109},  {94, 90},   {94, 109},  {94, 110},
          {95, 90},   {95, 110},  {96, 89},   {96, 111},  {97, 89},   {97, 111},  {98, 89},   {98, 111},
          {99, 89},   {99, 111},  {100, 88},  {100, 89},  {100, 111}, {101, 89},  {101, 111}, {102, 89},
          {102, 111}, {103, 89},  {103, 111}, {104, 89},  {104, 111}, {105, 90},  {105, 110}, {106, 90},
          {106, 109}, {106, 110}, {107, 91},  {107, 92},  {107, 109}, {108, 92},  {108, 108}, {109, 93},
          {109, 106}, {109, 107}, {110, 94},  {110, 95},  {110, 105}, {110, 106}, {111, 96},  {111, 97},
          {111, 98},  {111, 99},  {111, 100}, {111, 101}, {111, 102}, {111, 103}, {111, 104}}},
    };
    for (const circle_case& c : cases) {
        clear_scratch_buffer();
        begin_frame();
        draw_circle(c.cx, c.cy, c.radius, 40, 50, 60);
        EXPECT_EQ(written_scratch_pixels(40, 50, 60), c.points)
            << "centre " << c.cx << "," << c.cy << " radius " << c.radius;
        EXPECT_EQ(drawn_pixel_count(), 0) << "the framebuffer is left alone";
    }
}

TEST_F(framebuffer_test, a_huge_radius_draws_the_arcs_of_radius_9999)
{
    // Radius 20000 is drawn as 9999, in steps of 50 / 9999 degrees. The
    // written pixels are listed as straight runs from (x0, y0) to (x1, y1).
    struct run {
        int x0, y0, x1, y1;
    };
    struct arc_case {
        double cx, cy;
        std::vector<run> runs;
    };
    const arc_case arcs[] = {
        // The bottom of the circle, 9999 rows below the centre (truncated to
        // 10232): a flat arc that rises to the right.
        {0.9,
         10232.9,
         {{0, 233, 1, 233},     {2, 234, 141, 234},   {142, 235, 199, 235}, {200, 236, 244, 236},
          {245, 237, 282, 237}, {283, 238, 315, 238}, {316, 239, 345, 239}, {346, 240, 373, 240},
          {374, 241, 399, 241}, {400, 242, 423, 242}, {424, 243, 446, 243}, {447, 244, 468, 244},
          {469, 245, 489, 245}, {490, 246, 509, 246}, {510, 247, 528, 247}, {529, 248, 546, 248},
          {547, 249, 565, 249}, {565, 250, 582, 250}, {583, 251, 599, 251}, {599, 252, 615, 252},
          {616, 253, 631, 253}, {632, 254, 639, 254}}},
        // The right side, near 90 degrees, 9999 columns right of the centre
        // (truncated to -9679): a steep arc over the whole height.
        {-9679.6,
         240.3,
         {{317, 0, 317, 40},
          {317, 440, 317, 479},
          {318, 41, 318, 99},
          {318, 382, 318, 439},
          {319, 100, 319, 238},
          {319, 242, 319, 381},
          {320, 238, 320, 241}}},
    };
    for (const arc_case& arc : arcs) {
        point_set expected;
        for (const run& r : arc.runs)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) expected.insert({x, y});
        clear_scratch_buffer();
        draw_circle(arc.cx, arc.cy, 20000.0, 1, 2, 3);
        EXPECT_EQ(written_scratch_pixels(1, 2, 3), expected) << "centre " << arc.cx << "," << arc.cy;
    }
}

TEST_F(framebuffer_test, circle_radius_is_clamped_to_9999)
{
    // Radius 20000 draws 9999: the lowest point lands on row 10000 - 9999 = 1.
    draw_circle(100.0, 10000.0, 20000.0, 200, 100, 50);
    const uint8_t* p = game.scratch_buffer + (size_t(1) * 640 + 100) * 4;
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 100);
}

TEST_F(framebuffer_test, circle_is_symmetric_and_spans_its_diameter)
{
    draw_circle(320.0, 240.0, 50.0, 255, 0, 0);
    auto lit = [](int x, int y) { return game.scratch_buffer[(size_t(y) * 640 + x) * 4] == 255; };
    EXPECT_TRUE(lit(320, 190));  // straight below the centre
    EXPECT_TRUE(lit(320, 290));  // straight above
    for (int y = 180; y < 300; ++y)
        for (int dx = 0; dx < 60; ++dx) EXPECT_EQ(lit(320 + dx, y), lit(320 - dx, y)) << dx << "," << y;
}

TEST_F(framebuffer_test, circle_draws_nothing_without_the_tables)
{
    float* sine = game.sine_table;
    game.sine_table = nullptr;
    draw_circle(320.0, 240.0, 50.0, 255, 0, 0);
    game.sine_table = sine;
    for (size_t i = 0; i < size_t(640) * 480 * 4; ++i) ASSERT_EQ(game.scratch_buffer[i], 0);
}
