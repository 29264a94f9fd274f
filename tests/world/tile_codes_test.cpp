// The tile code table: costs, pictures and the code sets.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "world/tile_codes.h"

namespace {

// An expected tile_cost entry for one code, used by the hand-written exception list that restates
// code_rows' costs.
struct cost_case {
    int code;
    float cost;
};

// Fixture only for tests that read game.tile_cost; tests of the static table and of overworld_slot
// run as plain TEST.
class tile_codes_test : public state_test {};

// The overworld picture of a row: a slot, nothing, or the hills' picture that
// depends on the level shown.
constexpr int none = -1;
// Both markers are negative, so they never collide with a real slot number; by_level sends the
// expectation to hills_slot.
constexpr int by_level = -2;

// One row per code the program names; slot is a drawn slot, none or by_level, and cost is the
// expected tile_cost entry.
struct code_row {
    int code;
    const char* name;
    int slot;
    float cost;
};

// Every code with a meaning: its name, the slot the overworld view draws and
// the cost of entering it.
const code_row code_rows[] = {
    {0, "empty", none, 3.0f},
    {1, "block", none, 3.0f},
    {2, "grass", none, 3.0f},
    {3, "dirt", none, 3.0f},
    {4, "corner", none, 3.0f},
    {5, "reserved_5", none, 3.0f},
    {10, "plain", 10, 3.0f},
    {11, "forest", 11, 9.0f},
    {12, "forest_fruit", 12, 18.0f},
    {13, "forest_gray", 13, 42.0f},
    {14, "water", 14, 16.0f},
    {15, "water_deep", 15, 50.0f},
    {16, "swamp", 16, 28.0f},
    {17, "desert", 17, 30.0f},
    {18, "hills", by_level, 18.0f},
    {19, "mountain", 19, 300.0f},
    {20, "mountain_high", 20, 400.0f},
    {21, "forest_leaf", 21, 15.0f},
    {22, "road", 22, 1.0f},
    {23, "forest_b", 23, 3.0f},
    {24, "forest_c", 24, 3.0f},
    {60, "floor", 119, 3.0f},
    {61, "wall", 111, 3000.0f},
    {68, "floor_marble", 118, 3.0f},
    {70, "door", 128, 3.0f},
    {76, "stairs_up", 137, 3.0f},
    {77, "stairs_down", 136, 3.0f},
    {78, "source_complete", 131, 3.0f},
    {79, "source", 130, 3.0f},
    {80, "spawn", 132, 3.0f},
    {81, "spawn_complete", 133, 3.0f},
    {82, "trap", 148, 20.0f},
    {83, "trap_disabled", 149, 3.0f},
    {84, "fountain", 134, 3.0f},
    {85, "fountain_drank", 135, 3.0f},
    {86, "candelabrum", 122, 3.0f},
    {87, "candelabrum_extinct", 123, 3.0f},
    {88, "coffin", 124, 3.0f},
    {89, "coffin_open", 125, 3.0f},
    {90, "chest", 120, 3.0f},
    {91, "chest_open", 121, 3.0f},
    {100, "scrolls", 167, 3.0f},
    {108, "circle", 140, 3.0f},
    {109, "circle_aflamed", 142, 3.0f},
    {111, "circle_golden", 141, 3.0f},
    {112, "altar", 144, 3.0f},
    {113, "altar_dark", 146, 3.0f},
    {116, "altar_jeweled", 145, 3.0f},
    {128, "torch", 152, 3.0f},
    {161, "floor_bones", 126, 3.0f},
    {162, "floor_bones_cleaned", 127, 3.0f},
    {180, "village", 180, 180.0f},
    {181, "village_yellow", 181, 180.0f},
    {182, "village_blue", 182, 180.0f},
    {183, "village_green", 183, 180.0f},
    {184, "village_red", 184, 180.0f},
    {188, "ruin", 188, 3.0f},
    {189, "castle", 189, 3.0f},
    {190, "grottus", 190, 3.0f},
    {191, "mine", 191, 3.0f},
    {192, "iron_mine", 192, 3.0f},
    {193, "forest_leaf_2", 193, 3.0f},
    {194, "well", 194, 3.0f},
    {196, "dungeon", 196, 3.0f},
    {197, "lighttower", 197, 3.0f},
    {198, "rift", 198, 3.0f},
    {211, "source_2", 160, 3.0f},
    {212, "source_red", 161, 3.0f},
    {218, "gear_mechanism", 155, 3.0f},
    {219, "lever", 156, 3.0f},
};

// Linear search over the 70 rows, returning a pointer into the static table, or nullptr for a code
// without a row, which the tests read as cost 3 and no picture.
const code_row* row_of(int code)
{
    for (const code_row& row : code_rows)
        if (row.code == code) return &row;
    return nullptr;
}

// Hills look like fruit forest on level 0, like hills on level 1, like desert
// on level 2 and are not drawn on any other level.
int hills_slot(int level)
{
    // Level 0 gives 12, the same slot forest_fruit draws, and level 3 and above give none.
    switch (level) {
    case 0: return 12;
    case 1: return 18;
    case 2: return 17;
    default: return none;
    }
}

}  // namespace

TEST(tile_codes, the_table_names_exactly_the_seventy_codes)
{
    ASSERT_EQ(std::size(code_rows), 70u);
    // Comparing two maps catches a wrong name, a code only in the program's table and a row the
    // program lacks; duplicate codes collapse here, which each_code_is_listed_once checks instead.
    std::map<int, std::string> expected, actual;
    for (const code_row& row : code_rows) expected[row.code] = row.name;
    for (const tile_code_info& info : tile_codes) actual[info.code] = info.name;
    EXPECT_EQ(actual, expected);
}

TEST_F(tile_codes_test, every_code_costs_its_row_and_unlisted_codes_cost_three)
{
    // Every byte value is checked, so a stray cost on an unlisted code fails too.
    for (int code = 0; code < 256; ++code) {
        const code_row* row = row_of(code);
        EXPECT_EQ(game.tile_cost[code], row ? row->cost : 3.0f) << "code " << code;
    }
}

TEST(tile_codes, every_code_shows_its_row_picture_on_every_level)
{
    for (int code = 0; code < 256; ++code) {
        const code_row* row = row_of(code);
        // Levels 0 to 179 cover the three hills cases and many levels where hills draw nothing.
        for (int level = 0; level < 180; ++level) {
            // No row gives none; a by_level row follows hills_slot, so code 18 on level 1 expects
            // 18 and on level 5 none; any other row expects its fixed slot.
            const int expected = !row ? none : row->slot == by_level ? hills_slot(level) : row->slot;
            ASSERT_EQ(overworld_slot(uint8_t(code), level), expected)
                << "code " << code << " level " << level;
        }
    }
}

TEST(tile_codes, named_codes_match_their_rows)
{
    // Each named constant of tile must land on the row with the same name.
    const std::pair<uint8_t, const char*> named[] = {
        {tile::empty, "empty"},       {tile::block, "block"},
        {tile::grass, "grass"},       {tile::dirt, "dirt"},
        {tile::corner, "corner"},     {tile::plain, "plain"},
        {tile::forest, "forest"},     {tile::hills, "hills"},
        {tile::mountain, "mountain"}, {tile::mountain_high, "mountain_high"},
        {tile::road, "road"},         {tile::floor, "floor"},
        {tile::wall, "wall"},         {tile::ruin, "ruin"},
        {tile::castle, "castle"},     {tile::grottus, "grottus"},
        {tile::dungeon, "dungeon"},   {tile::lighttower, "lighttower"},
        {tile::rift, "rift"},
    };
    for (const auto& [code, name] : named) {
        const code_row* row = row_of(code);
        // ASSERT stops the loop before a null row would be read for its name.
        ASSERT_NE(row, nullptr) << name;
        EXPECT_STREQ(row->name, name) << "code " << int(code);
    }
    // A coarse block is open (plain) or mountainous (mountain).
    EXPECT_EQ(coarse_open, 10);
    EXPECT_EQ(coarse_mountainous, 19);
    // Feature kinds 1..6 in the order they are drawn.
    EXPECT_EQ(std::vector<int>(std::begin(feature_codes), std::end(feature_codes)),
              (std::vector<int>{188, 189, 190, 196, 197, 198}));
}

TEST_F(tile_codes_test, costs_are_three_except_the_listed_codes)
{
    // The nineteen codes whose cost is not 3, written out apart from code_rows so the two lists
    // must agree.
    const cost_case exceptions[] = {{11, 9.0f},    {12, 18.0f},   {13, 42.0f},   {14, 16.0f},  {15, 50.0f},
                                    {16, 28.0f},   {17, 30.0f},   {18, 18.0f},   {19, 300.0f}, {20, 400.0f},
                                    {21, 15.0f},   {22, 1.0f},    {61, 3000.0f}, {82, 20.0f},  {180, 180.0f},
                                    {181, 180.0f}, {182, 180.0f}, {183, 180.0f}, {184, 180.0f}};
    std::set<int> listed;
    for (const cost_case& c : exceptions) {
        EXPECT_EQ(game.tile_cost[c.code], c.cost) << "code " << c.code;
        listed.insert(c.code);
    }
    for (int code = 0; code < 256; ++code)
        if (!listed.count(code)) {
            EXPECT_EQ(game.tile_cost[code], 3.0f) << "code " << code;
        }
}

TEST(tile_codes, each_code_is_listed_once)
{
    std::set<int> codes;
    // insert's second is false when the code was already in the set, which names each repeated
    // code.
    for (const tile_code_info& info : tile_codes)
        EXPECT_TRUE(codes.insert(info.code).second) << int(info.code);
}

TEST(tile_codes, pictures_by_code_and_level)
{
    // Spot checks by hand: hills on levels 0 to 3 and 179, codes with no row such as 25 and 255,
    // and codes whose slot differs from their code.
    struct picture_case {
        int code;
        int level;
        int slot;
    } cases[] = {
        {0, 0, no_picture},   {4, 1, no_picture},    {5, 0, no_picture}, {10, 3, 10},
        {17, 0, 17},          {18, 0, 12},           {18, 1, 18},        {18, 2, 17},
        {18, 3, no_picture},  {18, 179, no_picture}, {22, 0, 22},        {25, 0, no_picture},
        {60, 1, 119},         {61, 1, 111},          {70, 1, 128},       {76, 1, 137},
        {77, 1, 136},         {128, 1, 152},         {161, 1, 126},      {193, 0, 193},
        {211, 1, 160},        {212, 1, 161},         {218, 1, 155},      {219, 1, 156},
        {255, 0, no_picture},
    };
    for (const picture_case& c : cases)
        EXPECT_EQ(overworld_slot(uint8_t(c.code), c.level), c.slot)
            << "code " << c.code << " level " << c.level;
}

TEST(tile_codes, code_sets_are_exact)
{
    struct set_case {
        const char* name;
        // member is the program's predicate under test; codes is its exact expected set.
        bool (*member)(uint8_t);
        std::set<int> codes;
    } cases[] = {
        {"unenterable", is_unenterable, {0, 1, 2, 3, 4, 5, 61}},
        {"corner clear", is_corner_clear, {10, 11, 18, 60}},
        {"excluded start", is_excluded_start, {11, 19, 20, 61}},
        {"mountain", is_mountain, {19, 20}},
        {"solid", is_solid, {61}},
        {"console written", is_console_written, {0, 1, 2, 3, 4}},
    };
    // Membership must match the set for every byte code, so a missing member and an extra one both
    // fail.
    for (const set_case& c : cases)
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(c.member(uint8_t(code)), c.codes.count(code) == 1) << c.name << " code " << code;
}
