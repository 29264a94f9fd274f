// Walking unit 1 through the block world: the probes and their pushes, the
// gated steps, the eye bob, the ground check and the cell crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/game_state.h"
#include "test_support.h"
#include "views/walker.h"
#include "world/tile_codes.h"

namespace {

// A cell relative to the walker's: column, row and level steps.
struct cell_step {
    int dx, dy, dl;
};

class walker_test : public state_test {
protected:
    static constexpr int x = 500, y = 400, level = 50;

    void SetUp() override
    {
        state_test::SetUp();
        place_walker(x, y, level, 0.5f, 0.5f, 0.5f);
        // The camera stands on ground unless a test says otherwise.
        game.camera_x = 300;
        game.camera_y = 300;
        game.camera_level = 20;
        set_cell(300, 300, 21, tile::wall);
    }

    unit_record& walker() { return game.unit_table[walker_unit]; }

    void place_walker(int cx, int cy, int cl, float ox, float oy, float oz)
    {
        unit_record& unit = walker();
        unit.x = uint16_t(cx);
        unit.y = uint16_t(cy);
        unit.level = uint16_t(cl);
        unit.offset_x = ox;
        unit.offset_y = oy;
        unit.offset_z = oz;
    }

    static void set_cell(int cx, int cy, int cl, uint8_t code) { game.world_planes[cell_index(cx, cy, cl)] = code; }

    void wall_beside(cell_step step) { set_cell(x + step.dx, y + step.dy, level + step.dl, tile::wall); }

    void collide()
    {
        const unit_record& unit = walker();
        collide_walker(1.0f - unit.offset_x, unit.offset_y, 1.0f - unit.offset_z);
    }

    // Runs move_walker for the given frames, numbering them from 0.
    void walk_frames(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            game.frame_counter = frame;
            move_walker();
        }
    }
};

struct collision_case {
    const char* name;
    std::vector<cell_step> walls;
    float offset_x, offset_y, offset_z;
    float expected_x, expected_y, expected_z;
};

// Cases print as their names in test listings.
void PrintTo(const collision_case& c, std::ostream* out) { *out << c.name; }

class walker_collision_test : public walker_test, public ::testing::WithParamInterface<collision_case> {};

TEST_P(walker_collision_test, pushes_the_offsets_away_from_walls)
{
    const collision_case& c = GetParam();
    for (cell_step step : c.walls) wall_beside(step);
    place_walker(x, y, level, c.offset_x, c.offset_y, c.offset_z);
    collide();
    EXPECT_NEAR(walker().offset_x, c.expected_x, 1e-6f);
    EXPECT_NEAR(walker().offset_y, c.expected_y, 1e-6f);
    EXPECT_NEAR(walker().offset_z, c.expected_z, 1e-6f);
    // The walker's cell is never changed by the pushes alone.
    EXPECT_EQ(walker().x, x);
    EXPECT_EQ(walker().y, y);
    EXPECT_EQ(walker().level, level);
}

// Offsets grow toward column x - 1, row y + 1 and level - 1.
INSTANTIATE_TEST_SUITE_P(
    rules, walker_collision_test,
    ::testing::Values(
        collision_case{"nothing_near", {}, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
        // Rule 1 alone: its probe is in the wall, rule 2's still in the own cell.
        collision_case{"column_behind_at_0_3_from_its_face", {{-1, 0, 0}}, 0.75f, 0.5f, 0.5f, 0.7f, 0.5f, 0.5f},
        // Rules 1 and 2, then diagonal 13 whose probe also falls in that wall.
        collision_case{"column_behind_within_0_2_and_the_diagonal", {{-1, 0, 0}}, 0.85f, 0.5f, 0.5f, 0.3f, 0.7f,
                       0.5f},
        collision_case{"column_ahead", {{1, 0, 0}}, 0.25f, 0.5f, 0.5f, 0.3f, 0.5f, 0.5f},
        collision_case{"row_behind", {{0, -1, 0}}, 0.5f, 0.25f, 0.5f, 0.5f, 0.3f, 0.5f},
        collision_case{"row_ahead", {{0, 1, 0}}, 0.5f, 0.75f, 0.5f, 0.5f, 0.7f, 0.5f},
        collision_case{"level_above", {{0, 0, -1}}, 0.5f, 0.5f, 0.75f, 0.5f, 0.5f, 0.7f},
        collision_case{"level_below", {{0, 0, 1}}, 0.5f, 0.5f, 0.25f, 0.5f, 0.5f, 0.3f},
        collision_case{"diagonal_thirteen", {{-1, -1, 0}}, 0.9f, 0.1f, 0.5f, 0.7f, 0.3f, 0.5f},
        collision_case{"diagonal_fifteen", {{1, -1, 0}}, 0.1f, 0.1f, 0.5f, 0.3f, 0.3f, 0.5f},
        collision_case{"diagonal_sixteen", {{-1, 1, 0}}, 0.9f, 0.9f, 0.5f, 0.7f, 0.7f, 0.5f},
        // Inside a wall every short probe finds one: the 0.2 pushes cancel on
        // each axis, and of the four diagonals only the first pushes.
        collision_case{"inside_a_wall_only_the_first_diagonal", {{0, 0, 0}}, 0.5f, 0.5f, 0.5f, 0.3f, 0.7f, 0.5f}),
    [](const ::testing::TestParamInfo<collision_case>& info) { return std::string(info.param.name); });

TEST_F(walker_test, a_corner_beside_the_walker_does_not_push)
{
    set_cell(x - 1, y, level, tile::corner);
    place_walker(x, y, level, 0.85f, 0.5f, 0.5f);
    collide();
    EXPECT_FLOAT_EQ(walker().offset_x, 0.85f);
}

TEST_F(walker_test, cell_codes_outside_the_stack_read_zero)
{
    set_cell(1023, 0, 179, tile::wall);
    set_cell(0, 1023, 0, tile::wall);
    struct probe_case {
        int cx, cy, cl;
        float u, v, w;
        int expected;
    } cases[] = {
        {1023, 0, 179, 0.5f, 0.5f, 0.5f, tile::wall},  // the last cell of the stack
        {1023, 0, 179, 1.1f, 0.5f, 0.5f, 0},           // past the last column
        {1023, 0, 179, 0.5f, -0.1f, 0.5f, 0},          // before the first row
        {1023, 0, 179, 0.5f, 0.5f, 1.2f, 0},           // past the last level
        {0, 1023, 0, 0.5f, 0.5f, 0.5f, tile::wall},
        {0, 1023, 0, -0.3f, 0.5f, 0.5f, 0},
        {0, 1023, 0, 0.5f, 1.0f, 0.5f, 0},
        {0, 1023, 0, 0.5f, 0.5f, -0.01f, 0},
        {0, 1023, 0, 0.5f, 0.5f, 2e9f, 0},
        {0, 1023, 0, NAN, 0.5f, 0.5f, 0},
        {0, 1023, 0, 0.5f, -INFINITY, 0.5f, 0},
        {65535, 65535, 65535, -65000.0f, -65000.0f, -65000.0f, 0},
    };
    for (const probe_case& c : cases) {
        place_walker(c.cx, c.cy, c.cl, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(walker_cell_code(c.u, c.v, c.w), c.expected) << c.cx << "," << c.cy << "," << c.cl << " + " << c.u
                                                               << "," << c.v << "," << c.w;
    }
}

TEST_F(walker_test, probes_beyond_the_level_edge_never_block)
{
    // Read without bounds, the probe past column 1023 would land on column 0
    // of the next row.
    set_cell(0, 501, level, tile::wall);
    place_walker(1023, 500, level, 0.1f, 0.5f, 0.5f);
    collide();
    EXPECT_FLOAT_EQ(walker().offset_x, 0.1f);
    // The last cell of the stack: every probe ahead reads nothing.
    place_walker(1023, 1023, 179, 0.1f, 0.9f, 0.1f);
    collide();
    EXPECT_FLOAT_EQ(walker().offset_x, 0.1f);
    EXPECT_FLOAT_EQ(walker().offset_y, 0.9f);
    EXPECT_FLOAT_EQ(walker().offset_z, 0.1f);
}

TEST_F(walker_test, forward_steps_follow_the_step_period_and_backward_steps_every_frame)
{
    struct step_case {
        const char* keys;
        float period;
        int frames;
        float steps;
    } cases[] = {
        {"LBUTTON", 30.0f, 30, 10.0f}, {"LBUTTON", 10.0f, 30, 30.0f}, {"LBUTTON", 60.0f, 30, 5.0f},
        {"Z", 30.0f, 30, -30.0f},      {"Z", 60.0f, 12, -12.0f},
    };
    for (const step_case& c : cases) {
        script(std::string("0 press ") + c.keys + "\n");
        game.unit_step_period = c.period;
        walker().step_counter = 0.0f;
        walk_frames(c.frames);
        EXPECT_EQ(walker().step_counter, c.steps) << c.keys << " at period " << c.period;
    }
}

TEST_F(walker_test, the_eye_bobs_with_the_steps_only)
{
    walk_frames(3);
    EXPECT_FLOAT_EQ(walker().offset_z, 0.54f);
    script("0 press Z\n");
    walk_frames(1);
    EXPECT_FLOAT_EQ(walker().offset_z, 0.54f + 0.024f * float(std::sin(-1.5)));
    EXPECT_GE(walker().offset_z, 0.516f);
    EXPECT_LE(walker().offset_z, 0.564f);
}

TEST_F(walker_test, a_pitch_of_zero_moves_nothing_but_counts_the_steps)
{
    script("0 press LBUTTON\n");
    game.view_pitch = 0.0f;
    game.view_yaw = 37.0f;
    walk_frames(9);
    EXPECT_EQ(walker().step_counter, 3.0f);
    EXPECT_EQ(walker().offset_x, 0.5f);
    EXPECT_EQ(walker().offset_y, 0.5f);
}

TEST_F(walker_test, looking_along_the_layers_steps_a_tenth_of_a_cell)
{
    script("0 press LBUTTON\n");
    game.view_pitch = -90.0f;
    game.view_yaw = -90.0f;  // sin(yaw + 180) = 1, cos(yaw + 180) = 0: toward column x - 1
    walk_frames(1);
    EXPECT_NEAR(walker().offset_x, 0.6f, 1e-6f);
    EXPECT_NEAR(walker().offset_y, 0.5f, 1e-6f);
    // Below -180 the direction reverses.
    game.view_pitch = -270.0f;
    walk_frames(1);
    EXPECT_NEAR(walker().offset_x, 0.5f, 1e-6f);
}

TEST_F(walker_test, stepping_across_offset_x_1_enters_the_next_column)
{
    script("0 press LBUTTON\n");
    game.view_pitch = -90.0f;
    game.view_yaw = -90.0f;
    place_walker(x, y, level, 0.95f, 0.5f, 0.5f);
    walk_frames(1);
    EXPECT_EQ(walker().x, x - 1);
    EXPECT_EQ(walker().y, y);
    EXPECT_GT(walker().offset_x, 0.0f);
    EXPECT_NEAR(walker().offset_x, 0.05f, 1e-5f);
}

TEST_F(walker_test, crossings_follow_the_axes_in_their_order)
{
    struct crossing_case {
        float ox, oy;
        int dx, dy;
        float expected_x, expected_y;
    } cases[] = {
        {1.25f, 0.5f, -1, 0, 0.25f, 0.5f},  {-0.25f, 0.5f, 1, 0, 0.75f, 0.5f},
        {0.5f, 1.25f, 0, 1, 0.5f, 0.25f},   {0.5f, -0.25f, 0, -1, 0.5f, 0.75f},
        {1.25f, 1.25f, -1, 1, 0.25f, 0.25f},
    };
    for (const crossing_case& c : cases) {
        place_walker(x, y, level, c.ox, c.oy, 0.5f);
        walk_frames(1);
        EXPECT_EQ(walker().x, x + c.dx) << c.ox << "," << c.oy;
        EXPECT_EQ(walker().y, y + c.dy) << c.ox << "," << c.oy;
        EXPECT_FLOAT_EQ(walker().offset_x, c.expected_x);
        EXPECT_FLOAT_EQ(walker().offset_y, c.expected_y);
    }
}

TEST_F(walker_test, the_walker_never_leaves_the_inner_cells_of_its_level)
{
    struct edge_case {
        int cx, cy;
        float ox, oy;
        float expected_x, expected_y;
    } cases[] = {
        {1, 500, 1.25f, 0.5f, 1.0f, 0.5f},      // toward column 0
        {1022, 500, -0.25f, 0.5f, 0.0f, 0.5f},  // toward column 1023
        {500, 1022, 0.5f, 1.25f, 0.5f, 1.0f},   // toward row 1023
        {500, 1, 0.5f, -0.25f, 0.5f, 0.0f},     // toward row 0
    };
    for (const edge_case& c : cases) {
        place_walker(c.cx, c.cy, level, c.ox, c.oy, 0.5f);
        for (int frame = 0; frame < 3; ++frame) walk_frames(1);
        EXPECT_EQ(walker().x, c.cx);
        EXPECT_EQ(walker().y, c.cy);
        EXPECT_FLOAT_EQ(walker().offset_x, c.expected_x);
        EXPECT_FLOAT_EQ(walker().offset_y, c.expected_y);
    }
    // A walker already outside the inner cells may still come back in.
    place_walker(0, 500, level, -0.25f, 0.5f, 0.5f);
    walk_frames(1);
    EXPECT_EQ(walker().x, 1);
}

TEST_F(walker_test, a_step_checks_the_camera_cell_for_a_wall_below)
{
    struct ground_case {
        const char* name;
        uint8_t below;  // the code under the camera cell 300, 300 of level 20
        int camera_level;
        int expected_x, expected_y, expected_level;  // camera and ground afterwards
    } cases[] = {
        {"on ground: remembered", tile::wall, 20, 300, 300, 20},
        {"never on ground: the initial cell", tile::plain, 20, 1, 1, 28},
        {"the last level has nothing below", tile::wall, 179, 1, 1, 28},
    };
    for (const ground_case& c : cases) {
        set_cell(300, 300, 21, c.below);
        game.camera_x = game.camera_y = 300;
        game.camera_level = c.camera_level;
        game.ground_x = game.ground_y = 1;
        game.ground_level = 28;
        script("0 tap Z\n");
        walk_frames(1);
        EXPECT_EQ(game.camera_x, c.expected_x) << c.name;
        EXPECT_EQ(game.camera_y, c.expected_y) << c.name;
        EXPECT_EQ(game.camera_level, c.expected_level) << c.name;
        EXPECT_EQ(game.ground_x, c.expected_x) << c.name;
        EXPECT_EQ(game.ground_level, c.expected_level) << c.name;
    }
}

TEST_F(walker_test, stepping_off_ground_puts_the_camera_back_and_recentres_the_walker)
{
    script("0 press Z\n");
    walk_frames(1);  // remembers 300, 300, 20
    game.camera_x = 310;  // moved by the arrow keys onto a cell with nothing below
    game.view_pitch = -90.0f;
    place_walker(x, y, level, 0.3f, 0.8f, 0.5f);
    walk_frames(1);
    EXPECT_EQ(game.camera_x, 300);
    EXPECT_EQ(game.camera_y, 300);
    EXPECT_EQ(game.camera_level, 20);
    EXPECT_FLOAT_EQ(walker().offset_x, 0.5f);
    EXPECT_FLOAT_EQ(walker().offset_y, 0.5f);
}

}  // namespace
