// Walking unit 1 through the block world: the probes and their pushes, the
// gated steps, the eye bob, the ground check and the cell crossings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

// Floats compared bit for bit: a result one unit off in its last place (a
// step taken in double, or two pushes made in another order) fails, and the
// message shows both values in hexadecimal so that such a difference is seen.
::testing::AssertionResult same_float(float actual, float expected)
{
    if (std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(expected))
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "%a (%.9g), expected %a (%.9g)", double(actual), double(actual),
                  double(expected), double(expected));
    return ::testing::AssertionFailure() << text;
}

struct offsets {
    float x, y, z;
};

// The probe point handed to the collision: grows toward higher column, row
// and level numbers.
struct probe {
    float a, b, c;
};

// One call of the collision with the probe point given apart from the
// offsets, so that every change shows whether it was taken from the probe or
// from the offset. Each case names the rules that fire, in their order, and
// gives the offsets they leave as exact floats: the straight rules 1 to 12
// (1, 2 behind and 3, 4 ahead in the column; 5 to 8 in the row; 9 to 12 in
// the level; the odd ones 0.3 from the face unless the own cell is a wall,
// the even ones a further 0.2), then the first diagonal of 13 (back, back),
// 14 (ahead, ahead), 15 (ahead, back) and 16 (back, ahead) whose probe finds
// a wall. The inputs are picked so that the same arithmetic done in double,
// or the pushes made in another order, ends on another float. Walls stand
// relative to the walker's cell; a probe coordinate below 0 looks one cell
// back, at 1 or more one cell ahead.
struct rule_case {
    const char* name;
    std::vector<cell_step> walls;
    probe at;
    offsets start;
    offsets expected;
};

void PrintTo(const rule_case& c, std::ostream* out) { *out << c.name; }

class walker_rule_test : public walker_test, public ::testing::WithParamInterface<rule_case> {};

TEST_P(walker_rule_test, moves_the_offsets_as_the_firing_rules_say)
{
    const rule_case& c = GetParam();
    for (cell_step step : c.walls) wall_beside(step);
    place_walker(x, y, level, c.start.x, c.start.y, c.start.z);
    collide_walker(c.at.a, c.at.b, c.at.c);
    EXPECT_TRUE(same_float(walker().offset_x, c.expected.x)) << "offset_x";
    EXPECT_TRUE(same_float(walker().offset_y, c.expected.y)) << "offset_y";
    EXPECT_TRUE(same_float(walker().offset_z, c.expected.z)) << "offset_z";
    EXPECT_EQ(walker().x, x);
    EXPECT_EQ(walker().y, y);
    EXPECT_EQ(walker().level, level);
}

const cell_step column_behind{-1, 0, 0}, column_ahead{1, 0, 0}, row_behind{0, -1, 0}, row_ahead{0, 1, 0},
    level_behind{0, 0, -1}, level_ahead{0, 0, 1}, own_cell{0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    rules, walker_rule_test,
    ::testing::Values(
        // Rule 1: offset_x - (0.3 - a); rule 2's probe still in the own cell.
        rule_case{"rule_1_alone", {column_behind}, {0.2404f, 0.7974f, 0.6385f}, {0.0674f, 0.3630f, 0.4985f},
                  {0.0077999905f, 0.363f, 0.4985f}},
        // Diagonal 16's probe falls in the wall too, but 13 comes first and ends the call.
        rule_case{"rules_1_2_then_13_not_16", {column_behind}, {0.1834f, 0.5862f, 0.1890f},
                  {0.1173f, 0.2236f, 0.7525f}, {-0.39930004f, 0.42360002f, 0.7525f}},
        rule_case{"rules_1_2_then_16", {column_behind}, {0.1927f, 0.0633f, 0.7422f}, {0.0821f, 0.2044f, 0.2392f},
                  {-0.42520005f, 0.0044f, 0.2392f}},
        // Rule 3: (a + 0.3 - 1) + offset_x.
        rule_case{"rule_3_alone", {column_ahead}, {0.7227f, 0.3223f, 0.3851f}, {0.9790f, 0.5132f, 0.6275f},
                  {1.0017f, 0.5132f, 0.6275f}},
        rule_case{"rules_3_4_then_14", {column_ahead}, {0.9977f, 0.0225f, 0.2742f}, {0.2534f, 0.2067f, 0.9265f},
                  {0.9510999f, 0.006699994f, 0.9265f}},
        rule_case{"rules_3_4_then_15", {column_ahead}, {0.9418f, 0.9120f, 0.3517f}, {0.0461f, 0.1342f, 0.2980f},
                  {0.68790007f, 0.33420002f, 0.298f}},
        // Walls ahead in the column and behind in the row: four straight
        // rules, then diagonal 13, whose probe finds the wall behind.
        rule_case{"rules_3_4_5_6_then_13", {column_ahead, row_behind}, {0.8529f, 0.1796f, 0.2420f},
                  {0.0576f, 0.0319f, 0.3465f}, {0.21049999f, 0.55230004f, 0.3465f}},
        // Rule 5: (0.3 - b) + offset_y.
        rule_case{"rule_5_alone", {row_behind}, {0.2325f, 0.2456f, 0.1800f}, {0.7314f, 0.1590f, 0.8322f},
                  {0.7314f, 0.2134f, 0.8322f}},
        rule_case{"rules_5_6_then_13", {row_behind}, {0.8860f, 0.0260f, 0.7201f}, {0.2500f, 0.6974f, 0.1060f},
                  {0.049999997f, 1.3714001f, 0.106f}},
        rule_case{"rules_5_6_then_15", {row_behind}, {0.1022f, 0.1372f, 0.8655f}, {0.2444f, 0.8966f, 0.6697f},
                  {0.4444f, 1.4594002f, 0.6697f}},
        // Rule 7: offset_y - (b + 0.3 - 1).
        rule_case{"rule_7_alone", {row_ahead}, {0.7377f, 0.7990f, 0.6510f}, {0.1955f, 0.1770f, 0.6739f},
                  {0.1955f, 0.078000024f, 0.6739f}},
        rule_case{"rules_7_8_then_14", {row_ahead}, {0.3099f, 0.8205f, 0.8152f}, {0.1640f, 0.0920f, 0.3486f},
                  {0.36400002f, -0.42850012f, 0.3486f}},
        rule_case{"rules_7_8_then_16", {row_ahead}, {0.8877f, 0.8313f, 0.4525f}, {0.2605f, 0.0816f, 0.8496f},
                  {0.06050001f, -0.4497f, 0.8496f}},
        // Rule 9: offset_z - (0.3 - c).
        rule_case{"rule_9_alone", {level_behind}, {0.5406f, 0.0928f, 0.2744f}, {0.1297f, 0.8304f, 0.0551f},
                  {0.1297f, 0.8304f, 0.029499985f}},
        rule_case{"rules_9_10", {level_behind}, {0.1628f, 0.2349f, 0.0369f}, {0.9060f, 0.6862f, 0.4565f},
                  {0.906f, 0.6862f, -0.006600037f}},
        // Rule 11: (c + 0.3 - 1) + offset_z.
        rule_case{"rule_11_alone", {level_ahead}, {0.6087f, 0.3821f, 0.7212f}, {0.9872f, 0.1948f, 0.1777f},
                  {0.9872f, 0.1948f, 0.19889994f}},
        rule_case{"rules_11_12", {level_ahead}, {0.0017f, 0.3181f, 0.8125f}, {0.0244f, 0.9419f, 0.1740f},
                  {0.0244f, 0.9419f, 0.48649997f}},
        rule_case{"diagonal_13_alone", {{-1, -1, 0}}, {0.1005f, 0.1582f, 0.2726f}, {0.4952f, 0.1467f, 0.0622f},
                  {0.2952f, 0.3467f, 0.0622f}},
        rule_case{"diagonal_14_alone", {{1, 1, 0}}, {0.8679f, 0.8478f, 0.7916f}, {0.2980f, 0.4664f, 0.2214f},
                  {0.49800003f, 0.26639998f, 0.2214f}},
        // 15 and 16 push offset_y first, then offset_x.
        rule_case{"diagonal_15_alone", {{1, -1, 0}}, {0.8205f, 0.1547f, 0.2178f}, {0.2578f, 0.2652f, 0.3467f},
                  {0.45780003f, 0.4652f, 0.3467f}},
        rule_case{"diagonal_16_alone", {{-1, 1, 0}}, {0.0145f, 0.8434f, 0.5129f}, {0.1618f, 0.1615f, 0.5251f},
                  {-0.038200006f, -0.038499996f, 0.5251f}},
        // Inside a wall every probe of the 0.3 rules finds a wall, but the own
        // cell is one: only the 0.2 pushes act (2, 4, 6, 8, 10, 12), then
        // diagonal 13 ends it. Both pushes of an axis act, the one away from
        // lower numbers first, which the second walker's offsets show in
        // their last bits.
        rule_case{"inside_a_wall_only_the_0_2_pushes_act", {own_cell}, {0.3476f, 0.5812f, 0.4398f},
                  {0.1511f, 0.2459f, 0.0304f}, {-0.04890001f, 0.44590002f, 0.030399993f}},
        rule_case{"inside_a_wall_each_axis_from_behind_first", {own_cell}, {0.5f, 0.5f, 0.5f},
                  {0.0501f, 0.0505f, 0.0501f}, {-0.1499f, 0.2505f, 0.0501f}},
        // The probes of 14, 15 and 16 all find walls; rules 3, 4, 7, 8 and
        // then only 14 push.
        rule_case{"fourteen_ends_the_call_before_15_and_16", {column_ahead, row_ahead, {1, 1, 0}},
                  {0.9266f, 0.8299f, 0.6698f}, {0.5372f, 0.1175f, 0.8297f}, {1.1637999f, -0.4124f, 0.8297f}},
        // In a wall, with a wall ahead in the column and behind in the row
        // diagonally: rules 2, 8, 10 and 12 push, 13 and 14 find nothing, 15
        // pushes and 16, whose probe is in the own wall, does not.
        rule_case{"fifteen_ends_the_call_before_16", {own_cell, {1, -1, 0}}, {0.8451f, 0.1275f, 0.6675f},
                  {0.0313f, 0.0514f, 0.0173f}, {0.031299993f, 0.05139999f, 0.017299995f}}),
    [](const ::testing::TestParamInfo<rule_case>& info) { return std::string(info.param.name); });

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

// The eye height for a step count, as the walk computes it: the sine taken in
// double of the single-precision argument, everything else in single precision.
float eye_height(float step_counter)
{
    return 0.54f + 0.024f * float(std::sin(double(1.5f * step_counter)));
}

TEST_F(walker_test, the_eye_height_follows_the_step_count_in_single_precision)
{
    // At 37 and -1692 steps the same formula in double rounds to another
    // float; at 11184811 steps 1.5 times the count is no float and rounds
    // to 2^24, which moves the sine far.
    for (float steps : {0.0f, 37.0f, -1692.0f, 11184811.0f}) {
        walker().step_counter = steps;
        place_walker(x, y, level, 0.5f, 0.5f, 0.5f);
        walk_frames(1);
        EXPECT_TRUE(same_float(walker().offset_z, eye_height(steps))) << steps << " steps";
        EXPECT_EQ(walker().step_counter, steps);
    }
}

// One step's change of offset_x and offset_y: a tenth of the sine of the
// pitch times the sine (x) or cosine (y) of the yaw turned by 180 degrees,
// the angles made radians in single precision and their sines and cosines
// taken in double and rounded back.
struct step_change {
    float dx, dy;
};

step_change step_for(float pitch_degrees, float yaw_degrees)
{
    const float to_radians = 0.017453292516666667f;
    const float pitch = pitch_degrees * to_radians;
    const float yaw = (yaw_degrees + 180.0f) * to_radians;
    const float pitch_sine = float(std::sin(double(pitch)));
    return {0.1f * pitch_sine * float(std::sin(double(yaw))),
            0.1f * pitch_sine * float(std::cos(double(yaw)))};
}

TEST_F(walker_test, a_step_moves_the_offsets_bit_for_bit_as_single_precision_gives)
{
    // Views and places chosen so that the angles, the sines or the products
    // taken in double, 0.1 times the sine of the pitch taken first, or the
    // 180 degrees added after the conversion each end on another float.
    struct step_case {
        const char* keys;
        float pitch, yaw;
        float start_x, start_y;
        float steps;
        float (*moved)(float start, float d);  // an offset after the frame's steps
    } cases[] = {
        {"0 press LBUTTON\n", -204.0f, -602.0f, 0.1400f, 0.0743f, 1.0f,
         [](float o, float d) { return o - d; }},
        {"0 press Z\n", -135.0f, -34.0f, 0.6948f, 0.1639f, -1.0f, [](float o, float d) { return o + d; }},
        // Both in one frame: the forward step comes first.
        {"0 press LBUTTON\n0 press Z\n", -204.0f, -602.0f, 0.0503f, 0.0502f, 0.0f,
         [](float o, float d) { return (o - d) + d; }},
    };
    for (const step_case& c : cases) {
        script(c.keys);
        game.view_pitch = c.pitch;
        game.view_yaw = c.yaw;
        walker().step_counter = 0.0f;
        place_walker(x, y, level, c.start_x, c.start_y, 0.5f);
        walk_frames(1);
        const step_change step = step_for(c.pitch, c.yaw);
        EXPECT_TRUE(same_float(walker().offset_x, c.moved(c.start_x, step.dx))) << c.keys;
        EXPECT_TRUE(same_float(walker().offset_y, c.moved(c.start_y, step.dy))) << c.keys;
        EXPECT_EQ(walker().step_counter, c.steps) << c.keys;
        EXPECT_TRUE(same_float(walker().offset_z, eye_height(c.steps))) << c.keys;
        EXPECT_EQ(walker().x, x);
        EXPECT_EQ(walker().y, y);
    }
}

TEST_F(walker_test, a_frame_probes_from_one_minus_offset_x_offset_y_and_one_minus_offset_z)
{
    // Toward column x - 1 and row y + 1, on the level above: offset_z above
    // 1 puts the probes one level up, where the walls stand.
    wall_beside({-1, 0, -1});
    wall_beside({0, 1, -1});
    const float start_x = 0.7613f, start_y = 0.7472f;
    place_walker(x, y, level, start_x, start_y, 1.2f);
    walk_frames(1);
    EXPECT_TRUE(same_float(walker().offset_x, start_x - (0.3f - (1.0f - start_x))));
    EXPECT_TRUE(same_float(walker().offset_y, start_y - (start_y + 0.3f - 1.0f)));
    // The eye height replaces offset_z before the crossings are tested, so
    // the walker keeps its level.
    EXPECT_TRUE(same_float(walker().offset_z, 0.54f));
    EXPECT_EQ(walker().x, x);
    EXPECT_EQ(walker().y, y);
    EXPECT_EQ(walker().level, level);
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
        {1.25f, 0.5f, -1, 0, 0.25f, 0.5f},
        {-0.25f, 0.5f, 1, 0, 0.75f, 0.5f},
        {0.5f, 1.25f, 0, 1, 0.5f, 0.25f},
        {0.5f, -0.25f, 0, -1, 0.5f, 0.75f},
        {1.25f, 1.25f, -1, 1, 0.25f, 0.25f},
        {-0.3f, -0.7f, 1, -1, -0.3f + 1.0f, -0.7f + 1.0f},
        // The comparisons are strict: exactly 0 and 1 stay in the cell.
        {1.0f, 0.0f, 0, 0, 1.0f, 0.0f},
        {0.0f, 1.0f, 0, 0, 0.0f, 1.0f},
        // Each test is made once per frame: a walker two cells off moves one.
        {2.5f, -1.5f, -1, -1, 1.5f, -0.5f},
        {-1.5f, 2.5f, 1, 1, -0.5f, 1.5f},
    };
    for (const crossing_case& c : cases) {
        place_walker(x, y, level, c.ox, c.oy, 0.5f);
        walk_frames(1);
        EXPECT_EQ(walker().x, x + c.dx) << c.ox << "," << c.oy;
        EXPECT_EQ(walker().y, y + c.dy) << c.ox << "," << c.oy;
        EXPECT_EQ(walker().level, level) << c.ox << "," << c.oy;
        EXPECT_TRUE(same_float(walker().offset_x, c.expected_x)) << c.ox << "," << c.oy;
        EXPECT_TRUE(same_float(walker().offset_y, c.expected_y)) << c.ox << "," << c.oy;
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
        const char* keys;
        int frames;
        uint8_t below;  // the code under the camera cell 300, 300 of level 20
        int camera_level;
        int camera_x, camera_y, camera_after;  // the camera afterwards
        int ground_x, ground_y, ground_after;  // the remembered cell afterwards
        bool recentred;
    } cases[] = {
        {"back step on ground: remembered", "0 tap Z\n", 1, tile::wall, 20, 300, 300, 20, 300, 300, 20,
         false},
        {"back step never on ground: the initial cell", "0 tap Z\n", 1, tile::plain, 20, 1, 1, 28, 1, 1, 28,
         true},
        {"back step on the last level: nothing below", "0 tap Z\n", 1, tile::wall, 179, 1, 1, 28, 1, 1, 28,
         true},
        {"forward step on ground: remembered", "0 tap LBUTTON\n", 1, tile::wall, 20, 300, 300, 20, 300, 300,
         20, false},
        {"forward step off ground: put back", "0 tap LBUTTON\n", 1, tile::plain, 20, 1, 1, 28, 1, 1, 28,
         true},
        // Without a step nothing is checked.
        {"no step", "", 1, tile::plain, 20, 300, 300, 20, 1, 1, 28, false},
        {"left button between forward steps", "1 tap LBUTTON\n", 2, tile::plain, 20, 300, 300, 20, 1, 1, 28,
         false},
    };
    game.view_pitch = -90.0f;
    game.view_yaw = -90.0f;  // a step moves offset_x by a tenth
    for (const ground_case& c : cases) {
        set_cell(300, 300, 21, c.below);
        game.camera_x = game.camera_y = 300;
        game.camera_level = c.camera_level;
        game.ground_x = game.ground_y = 1;
        game.ground_level = 28;
        place_walker(x, y, level, 0.3f, 0.8f, 0.5f);
        script(c.keys);
        walk_frames(c.frames);
        EXPECT_EQ(game.camera_x, c.camera_x) << c.name;
        EXPECT_EQ(game.camera_y, c.camera_y) << c.name;
        EXPECT_EQ(game.camera_level, c.camera_after) << c.name;
        EXPECT_EQ(game.ground_x, c.ground_x) << c.name;
        EXPECT_EQ(game.ground_y, c.ground_y) << c.name;
        EXPECT_EQ(game.ground_level, c.ground_after) << c.name;
        // Put back, the walker stands in the middle of its cell; a step that
        // stands on ground keeps what it walked.
        EXPECT_EQ(walker().offset_x == 0.5f && walker().offset_y == 0.5f, c.recentred) << c.name;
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
    EXPECT_EQ(walker().offset_x, 0.5f);
    EXPECT_EQ(walker().offset_y, 0.5f);
}

}  // namespace
