// The 3D cube view on a headless GL context: which faces are issued, what
// reaches the framebuffer, the read-back key and the mouse look.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "test_support.h"
#include "views/cube_view.h"
#include "world/tile_codes.h"

namespace {

// Colour of the solid 8x8 texture the fixture puts under picture 1201, and the colour a tests
// expects at the centre of the view when a wall is drawn.
constexpr uint8_t brick[3] = {200, 100, 50};

// A framebuffer pixel the frame's clear left alone.
bool cleared(int x, int y)
{
    // A pixel counts as cleared only when all four of its bytes are zero, so a drawn black pixel
    // with a nonzero fourth byte still counts as drawn.
    const uint8_t* p = game.framebuffer + pixel_offset(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
}

// How many bytes of two pictures differ.
int differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int count = 0;
    // Counts bytes, not pixels, and walks the length of a, so b must be at least as long.
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

class cube_view_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        set_screen_mode(320, 240);
        // The picture is made before any window opens, because textures are built from the
        // pictures when the window opens.
        put_solid_picture(1201, 8, 8, brick[0], brick[1], brick[2]);
    }

    // The window comes after the pictures, which become textures with it.
    void open_view(int x = 500, int y = 500, int level = 50)
    {
        open_headless_window();
        place_camera_unit(x, y, level);
    }

    static void place_camera_unit(int x, int y, int level)
    {
        // Unit 1 is made the selected unit and serves as the camera. Offsets of 0.5 put the eye at
        // the middle of its cell.
        game.selected_unit = 1;
        unit_record& unit = game.unit_table[1];
        // The casts wrap out-of-range values into 16 bits, so callers can pass 65535 to test
        // positions beyond the world.
        unit.x = uint16_t(x);
        unit.y = uint16_t(y);
        unit.level = uint16_t(level);
        unit.offset_x = unit.offset_y = unit.offset_z = 0.5f;
    }

    static void set_cell(int x, int y, int level, uint8_t code)
    {
        game.world_planes[cell_index(x, y, level)] = code;
    }

    // One frame of the view as the main loop draws it, without the status lines.
    static void draw_frame()
    {
        // The frame is started first, so the cube view draws into a freshly cleared framebuffer.
        begin_frame();
        draw_cube_view();
    }

    // The GL picture of one way of building the scene.
    static std::vector<uint8_t> rendered(int (*scene)())
    {
        // Both buffers are cleared and the matrix is reset, so each scene build starts from the
        // same GL state and two builds can be compared byte for byte.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        // The face count the scene returns is ignored here; only the GL picture matters.
        scene();
        std::vector<uint8_t> pixels(320 * 240 * 3);
        // Pack alignment 1 keeps each row at exactly 320*3 bytes, matching the vector's size.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

struct cell {
    int x, y, level;
    // Defaults to a wall, so only the corner cases need to name a code.
    uint8_t code = tile::wall;
};

struct face_case {
    const char* name;
    cell camera;
    std::vector<cell> cells;
    // Expected face count, which both scene builds must return.
    int faces;
};

// Cases print as their names in test listings.
void PrintTo(const face_case& c, std::ostream* out) { *out << c.name; }

class cube_face_test : public cube_view_test, public ::testing::WithParamInterface<face_case> {};

TEST_P(cube_face_test, issues_only_the_faces_beside_open_cells)
{
    const face_case& c = GetParam();
    open_view(c.camera.x, c.camera.y, c.camera.level);
    for (const cell& w : c.cells) set_cell(w.x, w.y, w.level, w.code);
    // The batched build and the cube-by-cube build must report the same count for every case.
    EXPECT_EQ(draw_cube_scene(), c.faces);
    EXPECT_EQ(draw_cube_scene_one_by_one(), c.faces);
}

constexpr uint8_t corner = tile::corner;

// Worked counts: one wall shows 6 faces. Two touching walls show 12-2=10, because the shared pair
// is hidden. A 2x2x2 cube has 12 touching pairs, so it shows 48-24=24. A corner hides no wall face
// and adds none. Cells at 500-14=486 give 3*6=18, while cells at 500+14=514 give 0. Columns 1 and
// 1022 and levels 1 and 178 are drawn; 0, 1023, 0 and 179 are not.
INSTANTIATE_TEST_SUITE_P(
    scenes, cube_face_test,
    ::testing::Values(
        face_case{"nothing_near", {500, 500, 50}, {}, 0},
        face_case{"one_wall", {500, 500, 50}, {{500, 500, 52}}, 6},
        face_case{"two_walls_in_a_row", {500, 500, 50}, {{500, 500, 52}, {501, 500, 52}}, 10},
        face_case{"two_walls_in_a_column", {500, 500, 50}, {{500, 500, 52}, {500, 501, 52}}, 10},
        face_case{"two_walls_stacked", {500, 500, 50}, {{500, 500, 52}, {500, 500, 53}}, 10},
        face_case{"a_corner_hides_nothing", {500, 500, 50}, {{500, 500, 52}, {501, 500, 52, corner}}, 6},
        face_case{"a_cube_of_eight",
                  {500, 500, 50},
                  {{500, 500, 52}, {501, 500, 52}, {500, 501, 52}, {501, 501, 52}, {500, 500, 53},
                   {501, 500, 53}, {500, 501, 53}, {501, 501, 53}},
                  24},
        // The block reaches 14 cells back and 13 ahead on every axis.
        face_case{"block_edges_drawn", {500, 500, 50}, {{486, 500, 50}, {500, 486, 50}, {500, 500, 36}}, 18},
        face_case{"block_edges_left_out", {500, 500, 50}, {{514, 500, 50}, {500, 514, 50}, {500, 500, 64}}, 0},
        // The outer ring of a level and the first and last level never show.
        face_case{"outer_ring_left_out", {3, 3, 50}, {{0, 3, 50}, {3, 0, 50}}, 0},
        face_case{"far_outer_ring_left_out", {1020, 1020, 50}, {{1023, 1020, 50}, {1020, 1023, 50}}, 0},
        face_case{"inside_the_ring_drawn", {3, 3, 50}, {{1, 3, 50}, {3, 1, 50}}, 12},
        face_case{"far_inside_the_ring_drawn", {1020, 1020, 50}, {{1022, 1020, 50}, {1020, 1022, 50}}, 12},
        face_case{"first_level_left_out", {500, 500, 3}, {{500, 500, 0}}, 0},
        face_case{"second_level_drawn", {500, 500, 3}, {{500, 500, 1}}, 6},
        face_case{"last_level_left_out", {500, 500, 176}, {{500, 500, 179}}, 0},
        face_case{"last_but_one_level_drawn", {500, 500, 176}, {{500, 500, 178}}, 6}),
    [](const ::testing::TestParamInfo<face_case>& info) { return std::string(info.param.name); });

TEST_F(cube_view_test, exposed_faces_reads_only_inside_the_stack)
{
    open_view();
    set_cell(0, 0, 0, tile::wall);
    set_cell(1023, 1023, 179, tile::wall);
    set_cell(1, 1, 0, tile::wall);
    // The result is a 6-bit mask: 0x3F means all six faces are exposed, and 0 means the cell is
    // skipped. Any coordinate outside 0..1023 or 0..179 must give 0 and not read the world array.
    EXPECT_EQ(exposed_faces(0, 0, 0), 0u);               // column 0 is never a cube
    EXPECT_EQ(exposed_faces(1023, 1023, 179), 0x3Fu);    // neighbours past the stack are open
    EXPECT_EQ(exposed_faces(1, 1, 0), 0x3Fu);
    EXPECT_EQ(exposed_faces(1024, 5, 5), 0u);
    EXPECT_EQ(exposed_faces(5, 5, 180), 0u);
    EXPECT_EQ(exposed_faces(-1, 5, 5), 0u);
}

TEST_F(cube_view_test, any_camera_position_stays_inside_the_stack)
{
    open_view();
    // Corners of the world, 16-bit maximums and a y past 1023. With an empty world, each frame
    // must draw nothing and read no cell outside the stack.
    const cell positions[] = {{0, 0, 0}, {1023, 1023, 179}, {65535, 65535, 65535}, {1023, 0, 65535}, {7, 1030, 2}};
    for (const cell& p : positions) {
        place_camera_unit(p.x, p.y, p.level);
        draw_frame();
        EXPECT_EQ(drawn_pixel_count(), 0);
    }
}

TEST_F(cube_view_test, an_empty_neighbourhood_leaves_the_framebuffer_black_under_the_status_lines)
{
    open_view();
    draw_frame();
    EXPECT_EQ(drawn_pixel_count(), 0);
    draw_status_lines();
    int yellow = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // Pixels the status lines did not touch are skipped. Every touched pixel must be pure
            // yellow, and at least one must be.
            if (cleared(x, y)) continue;
            EXPECT_TRUE(pixel_is(x, y, 255, 255, 0)) << x << "," << y;
            yellow += 1;
        }
    EXPECT_GT(yellow, 0);
}

TEST_F(cube_view_test, a_wall_below_fills_the_middle_of_the_view_with_its_texture)
{
    open_view();
    set_cell(500, 500, 52, tile::wall);
    draw_frame();
    // With pitch 0 the view looks down through the levels.
    EXPECT_TRUE(pixel_is(160, 120, brick[0], brick[1], brick[2]));
    // The opposite corners stay cleared, so the wall covers only the middle, not the whole view.
    EXPECT_TRUE(cleared(0, 0));
    EXPECT_TRUE(cleared(319, 239));
}

TEST_F(cube_view_test, a_corner_between_the_camera_and_a_wall_changes_no_pixel)
{
    open_view();
    set_cell(500, 500, 52, tile::wall);
    const std::vector<uint8_t> without = rendered(draw_cube_scene);
    // A corner on level 51, between the camera on 50 and the wall on 52, must neither occlude the
    // wall nor draw anything itself.
    set_cell(500, 500, 51, tile::corner);
    EXPECT_EQ(rendered(draw_cube_scene), without);
}

TEST_F(cube_view_test, the_key_is_the_clear_colour_as_this_context_reads_it)
{
    // Seeding 7 proves that opening the view overwrites the key. Blue is allowed to be 229 or 230
    // because it is read back from the context, not set.
    game.view_key[0] = game.view_key[1] = game.view_key[2] = 7;
    open_view();
    EXPECT_EQ(game.view_key[0], 255);
    EXPECT_EQ(game.view_key[1], 0);
    EXPECT_GE(game.view_key[2], 229);
    EXPECT_LE(game.view_key[2], 230);
}

TEST_F(cube_view_test, rendered_pixels_equal_to_the_key_are_not_copied)
{
    open_view();
    // The key is copied before the window closes so that every case compares against the same
    // values.
    const uint8_t key[3] = {game.view_key[0], game.view_key[1], game.view_key[2]};
    kill_gl_window();
    struct key_case {
        int green;
        bool copied;
    } cases[] = {{key[1], false}, {key[1] + 1, true}};
    for (const key_case& c : cases) {
        // The texture is replaced before open_view, since textures are built when the window
        // opens. Each window is then closed, so the next case rebuilds them.
        put_solid_picture(1201, 8, 8, key[0], uint8_t(c.green), key[2]);
        open_view();
        set_cell(500, 500, 52, tile::wall);
        draw_frame();
        EXPECT_EQ(pixel_is(160, 120, key[0], c.green, key[2]), c.copied) << c.green;
        EXPECT_EQ(drawn_pixel_count() > 0, c.copied) << c.green;
        kill_gl_window();
    }
}

// The batch must give the picture of the plain cube-by-cube build, from any
// view and place in a cell, near the edges of the world too.
TEST_F(cube_view_test, the_batched_scene_draws_the_plain_scene_picture)
{
    // 16 distinct RGB texels, so any texel taken from the wrong place shows up as a pixel
    // difference.
    put_picture(1201, 4, 4, {10, 20, 30, 200, 0, 0, 0, 200, 0, 0, 0, 200, 90, 90, 90, 250, 250, 0,
                             0, 250, 250, 250, 0, 250, 40, 80, 120, 160, 200, 240, 5, 5, 5, 60, 30, 90,
                             100, 100, 0, 0, 100, 100, 100, 0, 100, 33, 66, 99});
    open_view();
    // A fixed seed makes any failing view reproducible.
    std::mt19937 random(5);
    const cell cameras[] = {{500, 500, 50}, {3, 1020, 2}, {1021, 2, 177}};
    for (const cell& camera : cameras) {
        // About 12% of cells within 14 back and 13 ahead are walled, clamped to the 1024x1024x180
        // world, so the two edge cameras test the clamping.
        for (int level = std::max(camera.level - 14, 0); level < std::min(camera.level + 14, 180); ++level)
            for (int y = std::max(camera.y - 14, 0); y < std::min(camera.y + 14, 1024); ++y)
                for (int x = std::max(camera.x - 14, 0); x < std::min(camera.x + 14, 1024); ++x)
                    if (random() % 100 < 12) set_cell(x, y, level, tile::wall);
        // The camera's own cell is made open, so the eye is never inside a wall.
        set_cell(camera.x, camera.y, camera.level, tile::plain);
        place_camera_unit(camera.x, camera.y, camera.level);
        for (int view = 0; view < 6; ++view) {
            // Yaw ranges over -620..19 and pitch over -239..0. The vertical offset stays within
            // 0.516..0.563 of the cell.
            game.view_yaw = float(int(random() % 640) - 620);
            game.view_pitch = -float(random() % 240);
            unit_record& unit = game.unit_table[1];
            unit.offset_x = float(random() % 1000) / 1000.0f;
            unit.offset_y = float(random() % 1000) / 1000.0f;
            unit.offset_z = 0.516f + float(random() % 48) / 1000.0f;
            const std::vector<uint8_t> plain = rendered(draw_cube_scene_one_by_one);
            // Any differing byte fails; the message gives the view so it can be replayed.
            EXPECT_EQ(differing_bytes(rendered(draw_cube_scene), plain), 0)
                << "camera " << camera.x << "," << camera.y << "," << camera.level << " yaw " << game.view_yaw
                << " pitch " << game.view_pitch;
        }
    }
}

TEST_F(cube_view_test, the_mouse_look_follows_the_cursor_only_while_a_button_is_held)
{
    open_view();
    game.view_yaw = 11.0f;
    game.view_pitch = -12.0f;
    struct look_case {
        const char* event;
        float yaw, pitch;
    } cases[] = {
        {"cursor 100 50", 11.0f, -12.0f},  // no button: frozen
        {"press LBUTTON", -180.0f, -50.0f},
        {"release LBUTTON", -180.0f, -50.0f},
        {"cursor 0 239", -180.0f, -50.0f},
        {"press MBUTTON", 20.0f, -239.0f},
        {"release MBUTTON", 20.0f, -239.0f},
        {"cursor 319 0", 20.0f, -239.0f},
        {"press RBUTTON", -618.0f, 0.0f},
    };
    std::string text;
    // Each script line is the frame index, then the event, for example "0 cursor 100 50".
    for (int frame = 0; frame < int(std::size(cases)); ++frame)
        text += std::to_string(frame) + " " + cases[frame].event + "\n";
    script(text);
    for (int frame = 0; frame < int(std::size(cases)); ++frame) {
        // The counter is set to the case's index before drawing, so that frame's scripted event is
        // handled during draw_frame.
        game.frame_counter = frame;
        draw_frame();
        EXPECT_EQ(game.view_yaw, cases[frame].yaw) << cases[frame].event;
        EXPECT_EQ(game.view_pitch, cases[frame].pitch) << cases[frame].event;
    }
}

}  // namespace
