#include <cstring>

#include "assets/image_slot.h"
#include "draw/framebuffer.h"
#include "platform/platform.h"
#include "shell/allocate.h"
#include "test_support.h"

using game_state_test = state_test;

TEST_F(game_state_test, every_table_exists_at_its_capacity_after_init)
{
    EXPECT_EQ(game.plane_size, 1024 * 1024);
    EXPECT_NE(game.world_planes, nullptr);
    EXPECT_NE(game.unit_table, nullptr);
    EXPECT_NE(game.definition_table, nullptr);
    EXPECT_NE(game.image_table, nullptr);
    EXPECT_NE(game.feature_list, nullptr);
    ASSERT_NE(game.pathfinder, nullptr);
    EXPECT_NE(game.sine_table, nullptr);
    EXPECT_NE(game.cosine_table, nullptr);
    ASSERT_NE(game.console_tokens, nullptr);
    for (int i = 0; i < console_token_count; ++i) EXPECT_STREQ(game.console_tokens[i], "");
    EXPECT_EQ(game.console_length, 0);
    EXPECT_EQ(game.camera_level, 0);
    EXPECT_EQ(game.selected_unit, 1);
    // The last entry of each table can be written (the sanitizer build checks it).
    game.world_planes[size_t(game.level_count) * game.plane_size - 1] = 1;
    game.unit_table[game.unit_capacity - 1].alive = 0;
    game.definition_table[game.definition_capacity - 1].kind = 0;
    game.image_table[game.image_capacity - 1].width = 0;
    game.feature_list[game.feature_capacity - 1].code = 0;
    game.pathfinder->path_x[size_t(game.unit_capacity) * path_store_capacity - 1] = 0;
    game.pathfinder->node_cost[size_t(game.plane_size) - 1] = 0.0f;
}

TEST_F(game_state_test, tables_start_zero_except_unit_one_offsets)
{
    const size_t cells = size_t(game.level_count) * game.plane_size;
    const uint8_t* planes = game.world_planes;
    EXPECT_TRUE(planes[0] == 0 && std::memcmp(planes, planes + 1, cells - 1) == 0);
    for (int u = 0; u < game.unit_capacity; ++u) {
        unit_record expected{};
        if (u == 1) expected.offset_x = expected.offset_y = expected.offset_z = 0.5f;
        ASSERT_EQ(std::memcmp(&game.unit_table[u], &expected, sizeof expected), 0) << "unit " << u;
    }
    for (int u = 0; u < game.unit_capacity; ++u) ASSERT_EQ(game.pathfinder->path_step[u], no_path);
    EXPECT_EQ(game.pathfinder->ready, 0);
    EXPECT_EQ(game.pathfinder->dir_dx[6], -1);
    EXPECT_EQ(game.pathfinder->dir_cost[1], 1.4142f);
    for (int slot = 0; slot < game.image_capacity; ++slot) ASSERT_EQ(game.image_table[slot].pixels, nullptr);
}

TEST_F(game_state_test, free_leaves_every_pointer_null)
{
    // Pictures in the first and last slots are released with the state (the
    // sanitizer build reports a slot left behind as a leak).
    for (const int slot : {0, game.image_capacity - 1}) {
        image_slot& picture = game.image_table[slot];
        picture.pixels = allocate_table<uint8_t>(3);
        picture.width = picture.height = 1;
        picture.channels = 3;
        make_framebuffer_words(picture);
        ASSERT_NE(picture.framebuffer_words, nullptr);
    }
    free_game_state();
    EXPECT_EQ(game.framebuffer, nullptr);
    EXPECT_EQ(game.scratch_buffer, nullptr);
    EXPECT_EQ(game.world_planes, nullptr);
    EXPECT_EQ(game.image_table, nullptr);
    EXPECT_EQ(game.unit_table, nullptr);
    EXPECT_EQ(game.feature_list, nullptr);
    EXPECT_EQ(game.definition_table, nullptr);
    EXPECT_EQ(game.pathfinder, nullptr);
    EXPECT_EQ(game.sine_table, nullptr);
    EXPECT_EQ(game.cosine_table, nullptr);
    EXPECT_EQ(game.console_tokens, nullptr);
    free_game_state();  // a second release finds nothing left to release
}

TEST(game_state_defaults, initial_values_of_the_record)
{
    const game_state fresh{};
    EXPECT_EQ(fresh.world_size, 256);
    EXPECT_EQ(fresh.level_count, 180);
    EXPECT_EQ(fresh.unit_capacity, 3000);
    EXPECT_EQ(fresh.image_capacity, 3100);
    EXPECT_EQ(fresh.definition_capacity, 230000);
    EXPECT_EQ(fresh.feature_capacity, 1000);
    EXPECT_EQ(fresh.pixel_zoom, 2);
    EXPECT_EQ(fresh.selected_unit, 1);
    EXPECT_EQ(fresh.overview_visible, 1);
    EXPECT_EQ(fresh.overview_x, 518);
    EXPECT_EQ(fresh.overview_y, 338);
    EXPECT_EQ(fresh.unit_step_period, 30.0f);
    EXPECT_EQ(fresh.world_planes, nullptr);
    EXPECT_EQ(fresh.gl_context, nullptr);
    EXPECT_EQ(fresh.ground_level, 28);
}

// Death tests run the statement in a process of its own, which a web page's
// module cannot make; its build leaves these two out.
#if GTEST_HAS_DEATH_TEST
TEST_F(game_state_test, a_table_the_system_refuses_ends_the_run_saying_its_size)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform_settings settings;
    settings.headless = true;  // the message goes to standard error
    configure_platform(settings);
    EXPECT_EXIT(report_out_of_memory(123456), testing::ExitedWithCode(1),
                "ERROR: Not enough memory for a table of 123456 bytes\\.");
}

// A table larger than any machine can give: the request itself fails and the
// run ends with the same message.
TEST_F(game_state_test, a_table_larger_than_memory_ends_the_run_saying_its_size)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform_settings settings;
    settings.headless = true;
    configure_platform(settings);
    EXPECT_EXIT(allocate_table<uint64_t>(size_t(1) << 58), testing::ExitedWithCode(1),
                "ERROR: Not enough memory for a table of 2305843009213693952 bytes\\.");
}
#endif

#ifdef TARNWICK_CHECK_CELLS
// The sanitizer build checks every cell address; a run of cells past its row
// ends the program naming the cells, the row, the level and the bounds.
TEST_F(game_state_test, a_cell_address_outside_the_level_ends_the_run_naming_it)
{
    // The step pass's helper thread is running: the child starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(level_row(1020, 5, 3, 8),
                 "cells 1020\\.\\.1027 of row 5 of level 3 lie outside a 1024 x 1024 level or a stack of 180 levels");
    EXPECT_DEATH(cell_index(4, 1024, 0), "cells 4\\.\\.4 of row 1024 of level 0");
    EXPECT_DEATH(cell_index(0, 0, 180), "cells 0\\.\\.0 of row 0 of level 180");
    level_row(1016, 1023, 179, 8);  // the last cells of the stack are inside
}
#endif
