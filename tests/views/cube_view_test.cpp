// The 3D cube view on a headless GL context: which faces are issued, what
// reaches the framebuffer, the read-back key and the mouse look.
#include <gtest/gtest.h>

#include "platform/gl_api.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "draw/framebuffer.h"
#include "shell/game_state.h"
#include "shell/program.h"
#include "test_support.h"
#include "views/cube_view.h"
#include "world/tile_codes.h"

namespace {

constexpr uint8_t brick[3] = {200, 100, 50};

// A framebuffer pixel the frame's clear left alone.
bool cleared(int x, int y)
{
    const uint8_t* p = game.framebuffer + pixel_offset(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
}

// How many bytes of two pictures differ.
int differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

class cube_view_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        set_screen_mode(320, 240);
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
        game.selected_unit = 1;
        unit_record& unit = game.unit_table[1];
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
        begin_frame();
        draw_cube_view();
    }

    // The GL picture of one way of building the scene.
    static std::vector<uint8_t> rendered(int (*scene)())
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        scene();
        std::vector<uint8_t> pixels(320 * 240 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

struct cell {
    int x, y, level;
    uint8_t code = tile::wall;
};

struct face_case {
    const char* name;
    cell camera;
    std::vector<cell> cells;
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
    EXPECT_EQ(draw_cube_scene(), c.faces);
    EXPECT_EQ(draw_cube_scene_one_by_one(), c.faces);
}

constexpr uint8_t corner = tile::corner;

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
    EXPECT_TRUE(cleared(0, 0));
    EXPECT_TRUE(cleared(319, 239));
}

TEST_F(cube_view_test, without_a_window_the_view_shows_nothing_not_the_last_picture)
{
    open_view();
    set_cell(500, 500, 52, tile::wall);
    draw_frame();
    ASSERT_TRUE(pixel_is(160, 120, brick[0], brick[1], brick[2]));
    // The window is gone (a re-creation that failed): the walk goes on, the
    // picture is missing.
    kill_gl_window();
    draw_frame();
    EXPECT_EQ(drawn_pixel_count(), 0);
}

TEST_F(cube_view_test, a_corner_between_the_camera_and_a_wall_changes_no_pixel)
{
    open_view();
    set_cell(500, 500, 52, tile::wall);
    const std::vector<uint8_t> without = rendered(draw_cube_scene);
    set_cell(500, 500, 51, tile::corner);
    EXPECT_EQ(rendered(draw_cube_scene), without);
}

TEST_F(cube_view_test, the_key_is_the_clear_colour_as_this_context_reads_it)
{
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
    const uint8_t key[3] = {game.view_key[0], game.view_key[1], game.view_key[2]};
    kill_gl_window();
    struct key_case {
        int green;
        bool copied;
    } cases[] = {{key[1], false}, {key[1] + 1, true}};
    for (const key_case& c : cases) {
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
    put_picture(1201, 4, 4, {10, 20, 30, 200, 0, 0, 0, 200, 0, 0, 0, 200, 90, 90, 90, 250, 250, 0,
                             0, 250, 250, 250, 0, 250, 40, 80, 120, 160, 200, 240, 5, 5, 5, 60, 30, 90,
                             100, 100, 0, 0, 100, 100, 100, 0, 100, 33, 66, 99});
    open_view();
    std::mt19937 random(5);
    const cell cameras[] = {{500, 500, 50}, {3, 1020, 2}, {1021, 2, 177}};
    for (const cell& camera : cameras) {
        for (int level = std::max(camera.level - 14, 0); level < std::min(camera.level + 14, 180); ++level)
            for (int y = std::max(camera.y - 14, 0); y < std::min(camera.y + 14, 1024); ++y)
                for (int x = std::max(camera.x - 14, 0); x < std::min(camera.x + 14, 1024); ++x)
                    if (random() % 100 < 12) set_cell(x, y, level, tile::wall);
        set_cell(camera.x, camera.y, camera.level, tile::plain);
        place_camera_unit(camera.x, camera.y, camera.level);
        for (int view = 0; view < 6; ++view) {
            game.view_yaw = float(int(random() % 640) - 620);
            game.view_pitch = -float(random() % 240);
            unit_record& unit = game.unit_table[1];
            unit.offset_x = float(random() % 1000) / 1000.0f;
            unit.offset_y = float(random() % 1000) / 1000.0f;
            unit.offset_z = 0.516f + float(random() % 48) / 1000.0f;
            const std::vector<uint8_t> plain = rendered(draw_cube_scene_one_by_one);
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
    for (int frame = 0; frame < int(std::size(cases)); ++frame)
        text += std::to_string(frame) + " " + cases[frame].event + "\n";
    script(text);
    for (int frame = 0; frame < int(std::size(cases)); ++frame) {
        game.frame_counter = frame;
        draw_frame();
        EXPECT_EQ(game.view_yaw, cases[frame].yaw) << cases[frame].event;
        EXPECT_EQ(game.view_pitch, cases[frame].pitch) << cases[frame].event;
    }
}

// ---- What GL is given, read back through its feedback mode ----

// One corner as feedback mode reports it: window position and depth, colour
// and texture coordinate.
struct fed_corner {
    float x, y, z;
    float red, green, blue;
    float s, t;
};

using fed_quad = std::array<fed_corner, 4>;

bool same_corner(const fed_corner& a, const fed_corner& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.s == b.s && a.t == b.t;
}

// A quadrilateral may come back whole or split into two triangles, either
// (0, 1, 3) and (1, 2, 3) or (0, 1, 2) and (0, 2, 3); both give back the
// corners in the order they were issued.
std::vector<fed_quad> quads_of(const std::vector<std::vector<fed_corner>>& polygons)
{
    std::vector<fed_quad> quads;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const std::vector<fed_corner>& u = polygons[p];
        if (u.size() == 4) {
            quads.push_back({u[0], u[1], u[2], u[3]});
            continue;
        }
        if (u.size() != 3 || p + 1 == polygons.size() || polygons[p + 1].size() != 3) {
            ADD_FAILURE() << "polygon " << p << " of " << u.size()
                          << " corners is no part of a quadrilateral";
            return quads;
        }
        const std::vector<fed_corner>& v = polygons[++p];
        if (same_corner(v[0], u[1]) && same_corner(v[2], u[2])) {
            quads.push_back({u[0], u[1], v[1], u[2]});
        } else if (same_corner(v[0], u[0]) && same_corner(v[1], u[2])) {
            quads.push_back({u[0], u[1], u[2], v[2]});
        } else {
            ADD_FAILURE() << "triangles " << p - 1 << " and " << p << " do not make one quadrilateral";
            return quads;
        }
    }
    return quads;
}

// Runs a drawing call in feedback mode and gives back its quadrilaterals.
std::vector<fed_quad> fed_back_quads(const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "feedback buffer too small";
    std::vector<std::vector<fed_corner>> polygons;
    // Per corner: x, y, z, then red, green, blue, alpha, then s, t, r, q.
    constexpr int corner_floats = 11;
    for (GLint i = 0; i < size;) {
        const GLint token = GLint(buffer[i++]);
        if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
            continue;
        }
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "feedback token " << token << " where only polygons are drawn";
            break;
        }
        const GLint corners = GLint(buffer[i++]);
        std::vector<fed_corner>& polygon = polygons.emplace_back();
        for (GLint c = 0; c < corners; ++c, i += corner_floats) {
            const GLfloat* f = &buffer[i];
            polygon.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[7], f[8]});
        }
    }
    return quads_of(polygons);
}

// ---- The cube's faces as the view draws them ----

// A corner of a face of the cube spanning -1..1: its texture coordinate and
// position.
struct face_corner {
    float s, t;
    int x, y, z;
};

// The faces in their drawing order, each with the neighbour whose wall
// hides it (column, row and level steps) and its corners in drawing order.
// Scene x grows with the column, y toward lower rows, z with the level.
struct cube_face {
    const char* name;
    int dk, dj, di;
    face_corner corners[4];
};

constexpr cube_face faces_in_order[6] = {
    {"+z", 0, 0, 1, {{0, 1, -1, -1, 1}, {1, 1, 1, -1, 1}, {1, 0, 1, 1, 1}, {0, 0, -1, 1, 1}}},
    {"-z", 0, 0, -1, {{1, 1, -1, -1, -1}, {1, 0, -1, 1, -1}, {0, 0, 1, 1, -1}, {0, 1, 1, -1, -1}}},
    {"+y", 0, -1, 0, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    {"-y", 0, 1, 0, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    {"+x", 1, 0, 0, {{0, 1, 1, -1, -1}, {1, 1, 1, 1, -1}, {1, 0, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    {"-x", -1, 0, 0, {{0, 1, -1, -1, -1}, {0, 0, -1, -1, 1}, {1, 0, -1, 1, 1}, {1, 1, -1, 1, -1}}},
};

// A corner where the test expects it, in window coordinates.
struct expected_corner {
    double x, y, z;
    float s, t;
};

struct expected_quad {
    std::string what;  // the cell and face, for messages
    std::array<expected_corner, 4> corners;
};

// Compares what GL was given with what is expected, corner by corner in
// order; texture coordinates exactly, positions within the given distance.
void expect_quads(const std::vector<fed_quad>& actual, const std::vector<expected_quad>& expected,
                  double near, const std::string& scene)
{
    ASSERT_EQ(actual.size(), expected.size()) << scene << ": faces drawn";
    for (size_t q = 0; q < expected.size(); ++q) {
        for (int c = 0; c < 4; ++c) {
            const fed_corner& a = actual[q][c];
            const expected_corner& e = expected[q].corners[c];
            const std::string where = scene + ", " + expected[q].what + ", corner " + std::to_string(c);
            EXPECT_EQ(a.s, e.s) << where;
            EXPECT_EQ(a.t, e.t) << where;
            EXPECT_NEAR(a.x, e.x, near) << where;
            EXPECT_NEAR(a.y, e.y, near) << where;
            EXPECT_NEAR(a.z, e.z, near / 100) << where;
        }
    }
}

// Projection: the identity, scaled by 1 / zoom_out on every axis, so that a
// point (x, y, z) in front of the camera reaches window x 160 + 160 x / zoom,
// y 120 + 120 y / zoom and depth 0.5 + 0.5 z / zoom, and nothing of the
// scene's block is clipped for zoom 32.
void use_flat_projection(float zoom_out)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(1.0f / zoom_out, 1.0f / zoom_out, 1.0f / zoom_out);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

class cube_feedback_test : public cube_view_test {
protected:
    void SetUp() override
    {
        cube_view_test::SetUp();
        open_view();
    }
    void place(const cell& c)
    {
        set_cell(c.x, c.y, c.level, c.code);
        placed.push_back(c);
    }
    void clear_placed()
    {
        for (const cell& c : placed) set_cell(c.x, c.y, c.level, tile::empty);
        placed.clear();
    }
    std::vector<cell> placed;
};

TEST_F(cube_feedback_test, a_cube_issues_its_open_faces_in_order_with_their_corners_and_texture_coordinates)
{
    // Identity matrices: draw_cube halves the -1..1 cube, so corner (x, y, z)
    // lands at window (160 + 80 x, 120 + 60 y), depth 0.5 + 0.25 z, exactly.
    struct neighbour_case {
        const char* name;
        int dk, dj, di;
        uint8_t code;
        int hidden;  // the face the neighbour hides, or -1
    } cases[] = {
        {"alone", 0, 0, 0, tile::empty, -1},
        {"wall on the next level", 0, 0, 1, tile::wall, 0},
        {"wall on the level before", 0, 0, -1, tile::wall, 1},
        {"wall in the row before", 0, -1, 0, tile::wall, 2},
        {"wall in the next row", 0, 1, 0, tile::wall, 3},
        {"wall in the next column", 1, 0, 0, tile::wall, 4},
        {"wall in the column before", -1, 0, 0, tile::wall, 5},
        {"corner in the next column", 1, 0, 0, tile::corner, -1},
        {"floor on the next level", 0, 0, 1, tile::floor, -1},
        {"code 62 in the row before", 0, -1, 0, 62, -1},
    };
    const int k = 500, j = 500, i = 52;
    for (const neighbour_case& c : cases) {
        clear_placed();
        place({k, j, i});
        if (c.code != tile::empty) place({k + c.dk, j + c.dj, i + c.di, c.code});
        std::vector<expected_quad> expected;
        for (int f = 0; f < 6; ++f) {
            if (f == c.hidden) continue;
            expected_quad quad{faces_in_order[f].name, {}};
            for (int n = 0; n < 4; ++n) {
                const face_corner& corner = faces_in_order[f].corners[n];
                quad.corners[n] = {160.0 + 80.0 * corner.x, 120.0 + 60.0 * corner.y, 0.5 + 0.25 * corner.z,
                                   corner.s, corner.t};
            }
            expected.push_back(quad);
        }
        use_flat_projection(1.0f);
        glColor3f(0.25f, 0.5f, 0.75f);
        const std::vector<fed_quad> quads = fed_back_quads([&] { draw_cube(k, j, i); });
        expect_quads(quads, expected, 0.0, c.name);
        // Every face is white, whatever colour was current.
        for (const fed_quad& quad : quads)
            for (const fed_corner& corner : quad) {
                EXPECT_EQ(corner.red, 1.0f) << c.name;
                EXPECT_EQ(corner.green, 1.0f) << c.name;
                EXPECT_EQ(corner.blue, 1.0f) << c.name;
            }
    }
}

TEST_F(cube_feedback_test, a_cell_that_is_no_wall_or_lies_on_the_first_column_or_row_issues_nothing)
{
    place({500, 500, 52, tile::corner});
    place({0, 500, 52});
    place({500, 0, 52});
    place({1, 1, 52, tile::floor});
    use_flat_projection(1.0f);
    for (const cell& c : placed) {
        glLoadIdentity();
        EXPECT_TRUE(fed_back_quads([&] { draw_cube(c.x, c.y, c.level); }).empty()) << c.x << "," << c.y;
    }
    EXPECT_TRUE(fed_back_quads([&] { draw_cube(500, 500, 51); }).empty());
}

TEST_F(cube_feedback_test, a_cube_is_drawn_white_with_the_cube_texture_and_without_blending)
{
    place({500, 500, 52});
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor3f(0.25f, 0.5f, 0.75f);
    draw_cube(500, 500, 52);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), game.texture_names[1]);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
}

// A scene: the unit the camera rides on, its place in its cell, the view
// direction and the cells around it.
struct in_cell {
    float x, y, z;
};

struct view_direction {
    float pitch, yaw;
};

struct scene_case {
    const char* name;
    int unit;
    cell camera;
    in_cell offset;
    view_direction view;
    std::vector<cell> cells;
};

// Turns a point about the x or z axis as GL does: counterclockwise when the
// axis points at the viewer.
void turn_about_x(double& y, double& z, double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    const double turned_y = c * y - s * z, turned_z = s * y + c * z;
    y = turned_y;
    z = turned_z;
}

void turn_about_z(double& x, double& y, double degrees)
{
    const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    const double turned_x = c * x - s * y, turned_y = s * x + c * y;
    x = turned_x;
    y = turned_y;
}

// A point in front of the camera as the window shows it: position and depth.
struct window_point {
    double x, y, z;
};

// The flat projection of zoom 32.
window_point flat_view(double x, double y, double z)
{
    return {160.0 + 5.0 * x, 120.0 + 3.75 * y, 0.5 + z / 64.0};
}

// The window's projection: a 45 degree field of view from bottom to top,
// aspect 4 / 3 and the near plane 0.1 as single-precision values, the far
// plane 100, into the 320 x 240 viewport.
window_point window_view(double x, double y, double z)
{
    const double aspect = double(4.0f / 3.0f), near = double(0.1f), far = 100.0;
    const double f = 1.0 / std::tan(22.5 * std::numbers::pi / 180.0);
    const double w = -z;
    const double depth = ((far + near) / (near - far) * z + 2.0 * far * near / (near - far)) / w;
    return {160.0 + 160.0 * (f / aspect * x / w), 120.0 + 120.0 * (f * y / w), 0.5 + 0.5 * depth};
}

// Where the scene puts the corners of every cube of the camera's block, in
// the scene's cell order (level, row, column, each upward). The cube of cell
// (k, j, i) is centred at (k - X, Y - j, i - L); a point is moved by the
// camera's offset - 0.5, then turned 180 degrees about x, then 180 - yaw
// about z, then pitch about x, and then projected.
std::vector<expected_quad> expected_scene(const scene_case& c,
                                          window_point (*project)(double x, double y, double z))
{
    std::set<std::tuple<int, int, int>> walls;
    for (const cell& w : c.cells)
        if (w.code == tile::wall) walls.insert({w.x, w.y, w.level});
    const auto wall_at = [&](int k, int j, int i) { return walls.count({k, j, i}) > 0; };
    const int X = c.camera.x, Y = c.camera.y, L = c.camera.level, R = 14;
    std::vector<expected_quad> quads;
    for (int i = L - R; i < L + R; ++i)
        for (int j = Y - R; j < Y + R; ++j)
            for (int k = X - R; k < X + R; ++k) {
                // Never the outer ring of a level, nor the first or last level.
                if (k < 1 || k > 1022 || j < 1 || j > 1022 || i < 1 || i > 178 || !wall_at(k, j, i)) continue;
                for (const cube_face& face : faces_in_order) {
                    if (wall_at(k + face.dk, j + face.dj, i + face.di)) continue;
                    expected_quad quad{"cell " + std::to_string(k) + "," + std::to_string(j) + "," +
                                           std::to_string(i) + " face " + face.name,
                                       {}};
                    for (int n = 0; n < 4; ++n) {
                        const face_corner& corner = face.corners[n];
                        double x = (k - X) + 0.5 * corner.x + (double(c.offset.x) - 0.5);
                        double y = (Y - j) + 0.5 * corner.y + (double(c.offset.y) - 0.5);
                        double z = (i - L) + 0.5 * corner.z + (double(c.offset.z) - 0.5);
                        turn_about_x(y, z, 180.0);
                        turn_about_z(x, y, 180.0 - double(c.view.yaw));
                        turn_about_x(y, z, double(c.view.pitch));
                        const window_point p = project(x, y, z);
                        quad.corners[n] = {p.x, p.y, p.z, corner.s, corner.t};
                    }
                    quads.push_back(quad);
                }
            }
    return quads;
}

class cube_scene_test : public cube_feedback_test, public ::testing::WithParamInterface<scene_case> {
protected:
    void set_up_scene(const scene_case& c)
    {
        for (const cell& w : c.cells) place(w);
        // Unit 1 stands elsewhere, so that only the followed unit can place the camera.
        place_camera_unit(600, 600, 90);
        game.selected_unit = c.unit;
        unit_record& unit = game.unit_table[c.unit];
        unit.x = uint16_t(c.camera.x);
        unit.y = uint16_t(c.camera.y);
        unit.level = uint16_t(c.camera.level);
        unit.offset_x = c.offset.x;
        unit.offset_y = c.offset.y;
        unit.offset_z = c.offset.z;
        game.view_pitch = c.view.pitch;
        game.view_yaw = c.view.yaw;
    }
};

TEST_P(cube_scene_test, both_builds_issue_the_faces_where_the_camera_sees_them)
{
    const scene_case& c = GetParam();
    set_up_scene(c);
    const std::vector<expected_quad> expected = expected_scene(c, flat_view);
    // Positions agree to GL's single precision: a thousandth of a pixel.
    use_flat_projection(32.0f);
    expect_quads(fed_back_quads([] { draw_cube_scene_one_by_one(); }), expected, 1e-3, "cube by cube");
    use_flat_projection(32.0f);
    expect_quads(fed_back_quads([] { draw_cube_scene(); }), expected, 1e-3, "batched");
}

TEST_F(cube_scene_test, through_the_window_projection_both_builds_issue_the_same_corners)
{
    // A few cubes a little ahead along the view, all wholly inside the view
    // volume, so that no corner is clipped.
    const scene_case c{
        "ahead",        1,
        {500, 500, 50}, {0.375f, 0.625f, 0.55f},
        {-8.0f, 6.0f},  {{500, 500, 56}, {501, 500, 57}, {500, 501, 58}, {499, 499, 59}, {500, 500, 57}}};
    set_up_scene(c);
    const std::vector<expected_quad> expected = expected_scene(c, window_view);
    ASSERT_FALSE(expected.empty());
    for (const expected_quad& quad : expected)
        for (const expected_corner& corner : quad.corners) {
            ASSERT_GT(corner.x, 0.0) << quad.what;
            ASSERT_LT(corner.x, 320.0) << quad.what;
            ASSERT_GT(corner.y, 0.0) << quad.what;
            ASSERT_LT(corner.y, 240.0) << quad.what;
        }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    expect_quads(fed_back_quads([] { draw_cube_scene_one_by_one(); }), expected, 1e-3, "cube by cube");
    glLoadIdentity();
    expect_quads(fed_back_quads([] { draw_cube_scene(); }), expected, 1e-3, "batched");
}

constexpr uint8_t floor_code = tile::floor;

INSTANTIATE_TEST_SUITE_P(
    views, cube_scene_test,
    ::testing::Values(
        scene_case{"turned_down_and_sideways",
                   1,
                   {500, 500, 50},
                   {0.3125f, 0.6875f, 0.5625f},
                   {-37.0f, -122.0f},
                   {{503, 498, 51},
                    {495, 504, 47},
                    {510, 490, 60},
                    {511, 490, 60},
                    {500, 500, 52},
                    {500, 500, 53},
                    {502, 500, 52, corner},
                    {499, 500, 52, floor_code}}},
        // The camera follows the selected unit, not the walker.
        scene_case{"past_the_layers_from_another_unit",
                   7,
                   {400, 300, 90},
                   {0.9f, 0.1f, 0.53f},
                   {-200.0f, 14.0f},
                   {{403, 298, 91},
                    {395, 304, 87},
                    {410, 290, 100},
                    {410, 291, 100},
                    {400, 300, 92},
                    {401, 300, 92}}},
        // The outer ring and the first level are never drawn, yet their walls
        // hide the faces toward them.
        scene_case{"by_the_first_columns_rows_and_levels",
                   1,
                   {3, 3, 2},
                   {0.25f, 0.75f, 0.5f},
                   {-90.0f, -300.0f},
                   {{0, 3, 2}, {1, 3, 2}, {3, 0, 2}, {3, 1, 2}, {5, 5, 0}, {5, 5, 1}, {0, 0, 0}, {6, 2, 1}}},
        scene_case{"by_the_last_columns_rows_and_levels",
                   1,
                   {1020, 1020, 177},
                   {0.6f, 0.4f, 0.55f},
                   {-150.0f, 20.0f},
                   {{1023, 1020, 177},
                    {1022, 1020, 177},
                    {1020, 1023, 177},
                    {1020, 1022, 177},
                    {1018, 1018, 179},
                    {1018, 1018, 178},
                    {1023, 1023, 179}}},
        // The block reaches 14 cells back and 13 ahead; a wall just past it
        // is not drawn but still hides the face toward it.
        scene_case{"at_the_edges_of_the_block",
                   1,
                   {500, 500, 50},
                   {0.5f, 0.5f, 0.5f},
                   {-60.0f, -500.0f},
                   {{486, 500, 50},
                    {513, 500, 50},
                    {514, 500, 50},
                    {500, 486, 50},
                    {500, 514, 50},
                    {500, 500, 36},
                    {500, 500, 63},
                    {500, 500, 64},
                    {485, 500, 50}}}),
    [](const ::testing::TestParamInfo<scene_case>& info) { return std::string(info.param.name); });

}  // namespace

// The worst case for the batch and the draw table: every other cell of the
// block the view draws holds a cube (so that no face is hidden by a
// neighbour), and the cubes at the block's edges are cut by the view volume,
// each a draw of its own. (The sanitizer build sees a write past either table.)
TEST_F(cube_view_test, a_block_full_of_cubes_fits_the_batch_and_the_draw_table)
{
    open_view();
    const int r = game.cube_view_radius + 1;
    for (int k = 50 - r; k <= 50 + r; ++k)
        for (int y = 500 - r; y <= 500 + r; ++y)
            for (int x = 500 - r; x <= 500 + r; ++x)
                if ((x + y + k) % 2 == 1) set_cell(x, y, k, tile::wall);
    draw_frame();
    EXPECT_GT(drawn_pixel_count(), 0);
}
