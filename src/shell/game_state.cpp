/*
 * Builds and tears down the program-wide game record. init_game_state allocates the world, image,
 * unit, feature, definition, search and 3D-view tables through allocate_table, then runs the other
 * subsystems' builders. free_game_state hands each table back through release_table, and
 * reset_game_state returns every field to its initial value. report_out_of_memory, and
 * report_cells_outside_level in a checking build, are the two ways this code ends the process on a
 * failure.
 */
#include "shell/game_state.h"

#include <cstdio>
#include <cstdlib>
#ifdef TARNWICK_CHECK_CELLS
#include <sanitizer/common_interface_defs.h>
#endif

#include "assets/image_sets.h"
#include "console/console.h"
#include "draw/framebuffer.h"
#include "platform/platform.h"
#include "shell/allocate.h"
#include "units/movement.h"
#include "world/definitions.h"
#include "world/tile_codes.h"
#include "world/trig_tables.h"

game_state game;

// Shows the byte count in a message box and then exits with status 1, so it never returns to its
// caller.
void report_out_of_memory(size_t bytes)
{
    char text[128];
    // snprintf truncates to 127 characters plus the NUL, so even a long %zu value cannot overrun
    // text.
    std::snprintf(text, sizeof text, "Not enough memory for a table of %zu bytes.", bytes);
    message_box(text, "ERROR", mb_ok | mb_iconexclamation);
    std::exit(1);
}

#ifdef TARNWICK_CHECK_CELLS
// Prints the run as an inclusive range x..x+count-1 with the level's size and the stack's depth,
// then a stack trace, then aborts. For example, x 1020 with count 8 in a 1024-wide level prints
// cells 1020..1027.
void report_cells_outside_level(int64_t x, int64_t y, int64_t k, int64_t count)
{
    std::fprintf(stderr,
                 "tarnwick: cells %lld..%lld of row %lld of level %lld lie outside a %d x %d level or a stack "
                 "of %d levels\n",
                 (long long)x, (long long)(x + count - 1), (long long)y, (long long)k, int(game.world_size),
                 int(game.world_size), int(game.level_count));
    __sanitizer_print_stack_trace();
    std::abort();
}
#endif

void init_game_state()
{
    set_screen_mode(game.screen_width, game.screen_height);
    // The product is formed in size_t, so a stack larger than 180 levels of 1024 x 1024
    // (188,743,680 bytes) cannot overflow int.
    game.world_planes = allocate_table<uint8_t>(size_t(game.level_count) * size_t(game.plane_size));
    game.image_table = allocate_table<image_slot>(game.image_capacity);
    game.unit_table = allocate_table<unit_record>(game.unit_capacity);
    game.feature_list = allocate_table<feature_record>(game.feature_capacity);
    game.definition_table = allocate_table<definition_record>(game.definition_capacity);
    game.pathfinder = allocate_table<path_search>(1);
    create_path_search(game.pathfinder);
    game.search_helper = allocate_table<path_search>(1);
    // The helper is created from the pathfinder, so the pathfinder must be allocated and created
    // first.
    create_search_helper(game.search_helper, game.pathfinder);
    start_step_passes();
    // Both sizes are read from cube_view_radius at this moment. Radius 14 gives a side of 28, so
    // 21,952 cells x 144 = 3,161,088 floats and 43,904 draw entries.
    game.cube_batch = allocate_table<float>(cube_batch_floats());
    game.cube_draws = allocate_table<int32_t>(cube_draw_entries());
    load_image_sets();
    fill_tile_costs();
    build_trig_tables();
    init_console_buffers();
    build_definitions();
    make_starting_definitions();
    game.unit_table[1].offset_x = 0.5f;
    game.unit_table[1].offset_y = 0.5f;
    game.unit_table[1].offset_z = 0.5f;
}

void free_game_state()
{
    release_table(game.framebuffer);
    release_table(game.scratch_buffer);
    release_table(game.world_planes);
    // Each slot's picture is released one by one before the slot table itself goes. The null test
    // covers a start-up that ended before the table existed.
    if (game.image_table) {
        for (int slot = 0; slot < game.image_capacity; ++slot) release_picture(game.image_table[slot]);
    }
    release_table(game.image_table);
    release_table(game.unit_table);
    release_table(game.feature_list);
    release_table(game.definition_table);
    stop_step_passes();
    // The helper is destroyed before the pathfinder it was built from, the reverse of their
    // creation order.
    if (game.search_helper) destroy_search_helper(game.search_helper);
    release_table(game.search_helper);
    if (game.pathfinder) destroy_path_search(game.pathfinder);
    release_table(game.pathfinder);
    release_table(game.cube_batch);
    release_table(game.cube_draws);
    release_table(game.sine_table);
    release_table(game.cosine_table);
    free_console_buffers();
}

void reset_game_state()
{
    // The fresh record replaces every pointer with null, so any table still allocated would be
    // lost. free_game_state has to run first.
    game = game_state{};
}
