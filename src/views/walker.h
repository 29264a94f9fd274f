#pragma once
// Walking unit 1 through the block world of the 3D view: steps along the view
// direction, the probes that hold it clear of walls, the eye bob and the
// crossings into neighbouring cells.
#include <cstdint>

// One frame of walking: the left button steps forward (gated by the frame),
// 'Z' steps back, then the walker is pushed clear of walls and moved into the
// next cell where its offsets left 0..1.
void move_walker();
// Pushes the walker's offsets away from walls around the probe point
// (x, y, k): column, row and level from the walker's cell, growing toward
// higher numbers.
void collide_walker(float x, float y, float k);
// The tile code of the walker's cell shifted by the floors of x, y and k
// (column, row, level); 0 for a cell outside the stack.
uint8_t walker_cell_code(float x, float y, float k);
// Keeps the overworld camera on a cell with a wall below it, putting it back
// on the last such cell (and recentring the walker) when it is not.
void check_ground();

// The walker is always unit 1, whatever unit the view follows.
inline constexpr int walker_unit = 1;
// Degrees to radians, as a single-precision factor.
inline constexpr float degrees_to_radians = 0.017453292516666667f;
