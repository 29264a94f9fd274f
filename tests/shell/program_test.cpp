// The main loop's own work: the six status lines, the overview panel, and the
// order of a frame's steps, seen through what one frame draws and leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/text.h"
#include "shell/program.h"
#include "test_support.h"
#include "units/movement.h"

namespace {

class program_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        open_headless_window();
    }

    std::vector<uint8_t> picture() const
    {
        return std::vector<uint8_t>(game.framebuffer,
                                    game.framebuffer + size_t(game.screen_width) * game.screen_height * 4);
    }

    // The framebuffer holding only the given lines, each drawn in yellow in
    // its font at its place.
    struct line {
        std::string text;
        bool large;
        int x, y;
    };
    std::vector<uint8_t> picture_of(const std::vector<line>& lines)
    {
        const std::vector<uint8_t> kept = picture();
        std::memset(game.framebuffer, 0, kept.size());
        for (const line& l : lines) {
            std::snprintf(game.text_line, sizeof game.text_line, "%s", l.text.c_str());
            if (l.large)
                draw_text_large(l.x, l.y, 255, 255, 0);
            else
                draw_text_small(l.x, l.y, 255, 255, 0);
        }
        const std::vector<uint8_t> drawn = picture();
        std::memcpy(game.framebuffer, kept.data(), kept.size());
        return drawn;
    }
};

// Where two pictures differ, for a readable failure.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); i += 4) {
        if (std::memcmp(&a[i], &b[i], 4) != 0) {
            const size_t p = i / 4;
            return "first difference at pixel " + std::to_string(p % size_t(game.screen_width)) + ", " +
                   std::to_string(p / size_t(game.screen_width));
        }
    }
    return "same";
}

}  // namespace

TEST_F(program_test, the_six_status_lines_show_their_texts_and_values)
{
    game.camera_x = 12;
    game.camera_y = 345;
    game.camera_level = 6;
    game.selected_unit = 7;
    unit_record& selected = game.unit_table[7];
    selected.target_x = 101;
    selected.target_y = 202;
    selected.waypoint_x = 303;
    selected.waypoint_y = 404;
    selected.move_phase = 2;
    selected.x = 55;
    selected.y = 66;
    game.pathfinder->path_step[7] = 17;
    unit_record& scratch = game.unit_table[1000];
    scratch.x = 8;
    scratch.y = 9;
    scratch.target_x = 10;
    scratch.target_y = 11;
    for (const int mode : {640, 320}) {
        SCOPED_TRACE(mode);
        if (mode == 320) set_screen_mode(320, 240);
        const int height = game.screen_height;
        script("0 cursor 123 45\n");
        std::memset(game.framebuffer, 0, size_t(game.screen_width) * height * 4);
        draw_status_lines();
        const std::vector<uint8_t> expected = picture_of({
            {"WIN32TARNWICK001EMBERVALER001UC006", false, 12, height - 14},
            {"http://tarnwick.example/", false, 12, height - 27},
            {"(c) 2026 the Tarnwick developers", false, 12, 14},
            {"SX=12,SY=345,SZ=6 mx=123 my=45 su7", true, 12, 58},
            {"movex101 movey202 rendu17 ux303 uy404", true, 12, 45},
            {"x8 y9 mx10 my11 us2 ux55 uy66", true, 12, 32},
        });
        EXPECT_EQ(first_difference(picture(), expected), "same");
    }
}

TEST_F(program_test, the_status_lines_show_the_selection_before_the_selection_keys_change_it)
{
    // ']' in frame 0 selects unit 2 and jumps the camera onto it; the status
    // lines of that frame were drawn before, with unit 1 and the old camera.
    unit_record& second = game.unit_table[2];
    second.x = 500;
    second.y = 600;
    second.level = 0;
    game.camera_x = 40;
    game.camera_y = 50;
    script("0 cursor 100 200\n0 tap OEM_6\n");
    begin_frame();
    compose_frame();
    EXPECT_EQ(game.selected_unit, 2);
    std::vector<uint8_t> line(size_t(640) * 480 * 4, 0);
    const std::vector<uint8_t> shown = picture();
    const std::vector<uint8_t> old_line = picture_of({{"SX=40,SY=50,SZ=0 mx=100 my=200 su1", true, 12, 58}});
    const std::vector<uint8_t> new_line = picture_of({{"SX=500,SY=600,SZ=0 mx=100 my=200 su2", true, 12, 58}});
    // Rows 47..57 hold line 4 alone.
    auto rows = [](const std::vector<uint8_t>& p) {
        return std::vector<uint8_t>(p.begin() + 47 * 640 * 4, p.begin() + 58 * 640 * 4);
    };
    EXPECT_EQ(rows(shown), rows(old_line));
    EXPECT_NE(rows(shown), rows(new_line));
    // The panel, drawn after the keys, already shows the camera's new cell.
    EXPECT_TRUE(pixel_is(518 + 500 / 16, 338 + 600 / 16, 255, 255, 255)) << "the camera dot after the jump";
    EXPECT_FALSE(pixel_is(518 + 40 / 16, 338 + 50 / 16, 255, 255, 255)) << "no dot where the camera was";
}

TEST_F(program_test, the_panel_shows_the_coarse_plane_units_and_camera_over_the_picture)
{
    // The coarse plane of level 3 is level 13; unit dots only for live units
    // of level 3 inside the level's inner cells; the camera dot last.
    game.camera_level = 3;
    game.camera_x = 160;
    game.camera_y = 320;
    game.world_planes[cell_index(2, 3, 13)] = 19;
    game.world_planes[cell_index(4, 5, 13)] = 10;
    game.world_planes[cell_index(10, 20, 13)] = 10;  // under the camera dot
    game.world_planes[cell_index(6, 7, 13)] = 11;    // neither code: nothing
    struct placed {
        int u, alive, x, y, level;
    };
    for (const placed& p : {placed{3, 1, 16 * 30 + 5, 16 * 40 + 9, 3}, placed{4, 0, 16 * 31, 16 * 41, 3},
                            placed{5, 1, 16 * 32, 16 * 42, 2}, placed{6, 1, 0, 16 * 43, 3},
                            placed{7, 1, 1023, 16 * 44, 3}, placed{8, 1, 16 * 45, 1, 3}}) {
        unit_record& unit = game.unit_table[p.u];
        unit.alive = uint8_t(p.alive);
        unit.x = uint16_t(p.x);
        unit.y = uint16_t(p.y);
        unit.level = uint16_t(p.level);
    }
    std::memset(game.framebuffer, 0, size_t(640) * 480 * 4);
    draw_overview_panel();
    EXPECT_TRUE(pixel_is(518 + 2, 338 + 3, 128, 128, 128));
    EXPECT_TRUE(pixel_is(518 + 4, 338 + 5, 0, 128, 0));
    EXPECT_TRUE(pixel_is(518 + 10, 338 + 20, 255, 255, 255));
    EXPECT_TRUE(pixel_is(518 + 30, 338 + 40, 255, 0, 0));
    EXPECT_TRUE(pixel_is(518 + 45, 338 + 0, 255, 0, 0)) << "row 1 is inside the level";
    // Dead, other level, column 0 and column 1023: no dot; 5 pixels in all.
    EXPECT_EQ(drawn_pixel_count(), 5);
}

TEST_F(program_test, a_frame_runs_its_steps_in_order)
{
    // Unit 2 is idle, unit 3 has an order. In frame 0 the step pass runs
    // before the wander pass: unit 3 plans, unit 2 only receives an order.
    for (int u : {2, 3}) place_unit(u, 100 + u, 100, 0).category = 1;
    issue_move_order(3, 110, 100);
    // The panel, all mountainous blocks, over the status lines; the
    // crosshair over the panel.
    std::memset(game.world_planes + cell_index(0, 0, 10), 19, size_t(game.plane_size));
    game.overview_x = 10;
    game.overview_y = 30;
    script("0 cursor 40 60\n");
    run_frame();
    EXPECT_EQ(game.frame_counter, 1);
    EXPECT_NE(game.unit_table[3].move_phase, 0) << "unit 3 planned in frame 0's step pass";
    EXPECT_EQ(game.unit_table[2].has_order, 1) << "unit 2 wandered in frame 0";
    EXPECT_EQ(game.unit_table[2].move_phase, 0) << "after the step pass";
    EXPECT_EQ(game.pathfinder->path_step[2], no_path);
    begin_frame();
    compose_frame();
    int grey = 0;
    for (int y = 30; y < 94; ++y) {
        for (int x = 10; x < 74; ++x) {
            const bool crosshair = (y == 60 && x >= 35 && x <= 45) || (x == 40 && y >= 55 && y <= 65);
            const bool camera_dot = x == 10 && y == 30;
            const bool unit_dot = x == 10 + 100 / 16 && y == 30 + 100 / 16;
            if (crosshair || camera_dot)
                EXPECT_TRUE(pixel_is(x, y, 255, 255, 255)) << x << ", " << y;
            else if (unit_dot)
                EXPECT_TRUE(pixel_is(x, y, 255, 0, 0));
            else
                grey += pixel_is(x, y, 128, 128, 128);
        }
    }
    EXPECT_EQ(grey, 64 * 64 - 21 - 1 - 1) << "the panel hides the status lines under it";
}

TEST_F(program_test, idle_units_wander_in_every_hundredth_frame_only)
{
    unit_record& unit = place_unit(2, 100, 100, 0);
    unit.category = 1;
    game.frame_counter = 1;
    script("");
    while (game.frame_counter < 100) {
        run_frame();
        ASSERT_EQ(unit.has_order, 0) << "after frame " << game.frame_counter - 1;
    }
    run_frame();
    EXPECT_EQ(unit.has_order, 1) << "frame 100 gives it a random destination";
}
