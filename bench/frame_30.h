#pragma once
// The units of a run with seed 1 just before frame 30, the frame in which
// every wanderer plans at once: seeded, and every wanderer given its first
// destination by frame 0's wander pass.
#include <cstring>

#include "shell/game_state.h"
#include "units/movement.h"
#include "units/unit_table.h"
#include "world/random.h"

inline void reach_frame_30()
{
    std::memset(game.unit_table, 0, sizeof(unit_record) * size_t(game.unit_capacity));
    for (int32_t u = 0; u < game.unit_capacity; ++u) game.pathfinder->path_step[u] = no_path;
    seed_random(1);
    seed_units();
    advance_units();
    wander_units();
}
