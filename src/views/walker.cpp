#include "views/walker.h"

#include <cmath>

#include "platform/platform.h"
#include "shell/game_state.h"
#include "world/tile_codes.h"

namespace {

// Sines and cosines are taken in double of the single-precision angle.
float sine_of(float radians)
{
    return float(std::sin(double(radians)));
}

float cosine_of(float radians)
{
    return float(std::cos(double(radians)));
}

unit_record& walker()
{
    return game.unit_table[walker_unit];
}

// The step along the view direction: a tenth of a cell, scaled by the sine of
// the pitch, so that looking along the layers walks fastest.
struct step_delta {
    float dx, dy;
};

step_delta view_step()
{
    const float pitch = game.view_pitch * degrees_to_radians;
    const float yaw = (game.view_yaw + 180.0f) * degrees_to_radians;
    return {0.1f * sine_of(pitch) * sine_of(yaw), 0.1f * sine_of(pitch) * cosine_of(yaw)};
}

bool forward_step_due()
{
    const int gate = int(game.unit_step_period / 10.0f);
    return gate > 0 && game.frame_counter % gate == 0;
}

// The straight rules push along one axis. A probe coordinate grows with the
// cell numbers, while the offsets of x and z grow the other way.
struct axis_rule {
    int axis;    // 0: x and offset_x, 1: y and offset_y, 2: k and offset_z
    float sign;  // +1 when the offset grows with the probe coordinate
};

constexpr axis_rule axis_rules[] = {{0, -1.0f}, {1, 1.0f}, {2, -1.0f}};

// The diagonal rules, tried in order until one probe finds a wall: the probe
// is shifted by (dx, dy) and the walker pushed by (dx, -dy).
struct diagonal_rule {
    float dx, dy;
};

constexpr diagonal_rule diagonal_rules[] = {{-0.2f, -0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}, {-0.2f, 0.2f}};

float& offset_on(unit_record& unit, int axis)
{
    return axis == 0 ? unit.offset_x : axis == 1 ? unit.offset_y : unit.offset_z;
}

bool probe_is_wall(const float (&probe)[3])
{
    return walker_cell_code(probe[0], probe[1], probe[2]) == tile::wall;
}

bool probe_is_wall(float x, float y, float k, int axis, float shift)
{
    float probe[3] = {x, y, k};
    probe[axis] += shift;
    return probe_is_wall(probe);
}

// Moves the walker one cell along an axis when the neighbouring cell lies in
// low..high; otherwise it stays in its cell, on the face it reached, so that
// no walk leaves the level or the stack.
void cross(uint16_t& cell, int step, float& offset, float shift, int low, int high, float face)
{
    const int next = int(cell) + step;
    if (next < low || next > high) {
        offset = face;
        return;
    }
    cell = uint16_t(next);
    offset += shift;
}

void cross_cells(unit_record& unit)
{
    const int last_inner = game.world_size - 2;
    const int last_level = game.level_count - 1;
    if (unit.offset_x > 1.0f) cross(unit.x, -1, unit.offset_x, -1.0f, 1, last_inner, 1.0f);
    if (unit.offset_y > 1.0f) cross(unit.y, 1, unit.offset_y, -1.0f, 1, last_inner, 1.0f);
    if (unit.offset_x < 0.0f) cross(unit.x, 1, unit.offset_x, 1.0f, 1, last_inner, 0.0f);
    if (unit.offset_y < 0.0f) cross(unit.y, -1, unit.offset_y, 1.0f, 1, last_inner, 0.0f);
    if (unit.offset_z > 1.0f) cross(unit.level, -1, unit.offset_z, -1.0f, 0, last_level, 1.0f);
    if (unit.offset_z < 0.0f) cross(unit.level, 1, unit.offset_z, 1.0f, 0, last_level, 0.0f);
}

}  // namespace

uint8_t walker_cell_code(float x, float y, float k)
{
    const double floors[3] = {std::floor(double(x)), std::floor(double(y)), std::floor(double(k))};
    // A probe this far off (or not a number) is outside any stack.
    for (double f : floors)
        if (!(std::fabs(f) < 65536.0)) return 0;
    const unit_record& unit = walker();
    return code_in_stack(int64_t(unit.x) + int64_t(floors[0]), int64_t(unit.y) + int64_t(floors[1]),
                         int64_t(unit.level) + int64_t(floors[2]));
}

void collide_walker(float x, float y, float k)
{
    unit_record& unit = walker();
    const float probe[3] = {x, y, k};
    for (const axis_rule& rule : axis_rules) {
        float& offset = offset_on(unit, rule.axis);
        const float p = probe[rule.axis];
        // Against a wall 0.3 behind or ahead: exactly 0.3 from its face.
        if (probe_is_wall(x, y, k, rule.axis, -0.3f) && walker_cell_code(x, y, k) != tile::wall)
            offset = offset + rule.sign * (0.3f - p);
        // Within 0.2 of it: a further 0.2 away.
        if (probe_is_wall(x, y, k, rule.axis, -0.2f)) offset = offset + rule.sign * 0.2f;
        if (probe_is_wall(x, y, k, rule.axis, 0.3f) && walker_cell_code(x, y, k) != tile::wall)
            offset = offset - rule.sign * (p + 0.3f - 1.0f);
        if (probe_is_wall(x, y, k, rule.axis, 0.2f)) offset = offset - rule.sign * 0.2f;
    }
    for (const diagonal_rule& rule : diagonal_rules) {
        if (walker_cell_code(x + rule.dx, y + rule.dy, k) != tile::wall) continue;
        unit.offset_x += rule.dx;
        unit.offset_y -= rule.dy;
        return;
    }
}

void check_ground()
{
    if (code_in_stack(game.camera_x, game.camera_y, int64_t(game.camera_level) + 1) == tile::wall) {
        game.ground_x = game.camera_x;
        game.ground_y = game.camera_y;
        game.ground_level = game.camera_level;
        return;
    }
    game.camera_x = game.ground_x;
    game.camera_y = game.ground_y;
    game.camera_level = game.ground_level;
    unit_record& unit = walker();
    unit.offset_x = 0.5f;
    unit.offset_y = 0.5f;
    unit.offset_z = 0.5f;
}

void move_walker()
{
    unit_record& unit = walker();
    if (key_down(vk_lbutton) && forward_step_due()) {
        const step_delta step = view_step();
        unit.offset_x -= step.dx;
        unit.offset_y -= step.dy;
        unit.step_counter += 1.0f;
        check_ground();
    }
    if (key_down('Z')) {
        const step_delta step = view_step();
        unit.offset_x += step.dx;
        unit.offset_y += step.dy;
        unit.step_counter -= 1.0f;
        check_ground();
    }
    collide_walker(1.0f - unit.offset_x, unit.offset_y, 1.0f - unit.offset_z);
    unit.offset_z = 0.54f + 0.024f * sine_of(1.5f * unit.step_counter);
    cross_cells(unit);
}
