/*
 * Derives the coarse planes and places the start-up features in the world planes.
 * build_coarse_planes reduces each of levels 0 to 2 to a 64 x 64 grid of blocks, writing one
 * coarse code per block into level k + 10. scatter_features draws 256 features per level from a
 * fixed seed, so every run places them alike, writing each into its cell and into the feature
 * list.
 */
#include "world/planes.h"

#include "shell/game_state.h"
#include "world/random.h"
#include "world/tile_codes.h"

namespace {

// Whether more than 50 cells of the block are mountain; stops counting as soon as that is settled.
bool block_is_mountainous(int32_t first_x, int32_t first_y, int32_t k, int32_t side)
{
    int count = 0;
    for (int32_t y = first_y; y < first_y + side; ++y) {
        const uint8_t* row = level_row(first_x, y, k, side);
        for (int32_t x = 0; x < side; ++x) {
            // The && counts only mountain cells, and the 51st one ends the search early.
            if (is_mountain(row[x]) && ++count > 50) return true;
        }
    }
    return false;
}

}  // namespace

void build_coarse_planes()
{
    // For a world 1024 cells wide, side is 16, so each coarse cell stands for a 16 x 16 block.
    const int32_t side = game.world_size / 64;
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t by = 0; by < 64; ++by) {
            for (int32_t bx = 0; bx < 64; ++bx) {
                const bool mountainous = block_is_mountainous(side * bx, side * by, k, side);
                game.world_planes[cell_index(bx, by, k + 10)] =
                    mountainous ? coarse_mountainous : coarse_open;
            }
        }
    }
}

void scatter_features()
{
    seed_random(96);
    // Feature entries start at index 1. After all three levels, feature_count is 1 + 3 * 256 =
    // 769, one past the last entry.
    int32_t next = 1;
    for (int32_t level = 0; level < 3; ++level) {
        for (int placed = 0; placed < 256; ++placed) {
            // The three draws per feature come in this order, so reordering them changes every
            // placement for seed 96.
            const int32_t x = next_random() % 1022 + 1;
            const int32_t y = next_random() % 1022 + 1;
            const int32_t kind = next_random() % 6 + 1;
            const uint8_t code = feature_codes[kind - 1];
            game.world_planes[cell_index(x, y, level)] = code;
            game.feature_list[next] = feature_record{uint16_t(x), uint16_t(y), uint16_t(level), 1, code, 0};
            next += 1;
        }
        game.feature_count = next;
    }
}
