// The picture manifest: every slot with its file, in the order the sets are
// read, and what loading the sets puts into each slot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assets/image_sets.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

// A run of consecutive slots filled from one folder, first slot first.
struct slot_run {
    // Inclusive slot bounds; expected_manifest reports a run where last - first + 1 differs from
    // the number of names.
    int first, last;
    // Joined to each name with a slash, the form image_relative_path uses before adding .bmp.
    const char* folder;
    std::vector<const char*> names;
};

// The eight sets in the order they are read: cross, units, land, dungeon,
// structures, items, the title picture, the cube set. Rows are read top to
// bottom and each row left to right.
const std::vector<slot_run> expected_runs = {
    {1104, 1104, "bmp_cross", {"cross4"}},

    {801, 803, "bmp_unit", {"unit_giant_rat", "unit_green_slime", "unit_dog"}},
    {805, 806, "bmp_unit", {"unit_serpent", "unit_fungus"}},
    {810, 812, "bmp_unit", {"unit_goblin", "unit_nabos", "unit_orc_b"}},
    {820,
     824,
     "bmp_unit",
     {"unit_beatle", "unit_gor_dog", "unit_giant_spider", "unit_serpent_fire", "unit_beatle_fire"}},
    {829, 832, "bmp_unit", {"unit_drius", "unit_rust_monster", "unit_giant_worm", "unit_gelatinous_cube"}},
    {840,
     843,
     "bmp_unit",
     {"unit_polar_geer", "unit_squeletton", "unit_squeletton_zombi_wounded", "unit_squeletton_zombi"}},
    {849, 849, "bmp_unit", {"unit_mage"}},
    {852, 854, "bmp_unit", {"unit_squeletton_sturdy", "unit_dwarf", "unit_squeletton_monster"}},
    {861, 861, "bmp_unit", {"unit_squeletton_brave"}},
    {863, 863, "bmp_unit", {"unit_squeletton_floating"}},
    {870, 872, "bmp_unit", {"unit_minotor", "unit_floating_eye", "unit_squeletton_fire"}},
    {874, 876, "bmp_unit", {"unit_mage_eye", "unit_squeletton_ogre", "unit_ogre"}},
    {878, 878, "bmp_unit", {"unit_squeletton_armored"}},
    {881, 883, "bmp_unit", {"unit_medusa", "unit_squeletton_warrior", "unit_mantis"}},
    {890, 890, "bmp_unit", {"unit_squeletton_evil"}},
    {902, 904, "bmp_unit", {"unit_lich", "unit_dragon", "unit_dragon_hydra"}},
    {906, 906, "bmp_unit", {"unit_dragon_basilic"}},
    {960,
     971,
     "bmp_unit",
     {"unit_fire", "unit_fire_fire", "unit_fire_fire_fire", "unit_water", "unit_water_water",
      "unit_water_water_water", "unit_earth", "unit_earth_earth", "unit_earth_earth_earth", "unit_air",
      "unit_air_air", "unit_air_air_air"}},
    {980, 983, "bmp_unit", {"unit_fighter", "unit_mage", "unit_cleric", "unit_bandit"}},

    {10,
     24,
     "bmp_land",
     {"plain", "forest", "forest_fruit", "forest_gray", "water", "water_deep", "swamp_a", "desert_a",
      "hills_a", "mountain", "mountain_high_a", "forest_leaf", "road_b", "forest_b", "forest_c"}},
    {180,
     184,
     "bmp_land",
     {"village_b", "village_b_yellow", "village_b_blue", "village_b_green", "village_b_red"}},
    {188, 194, "bmp_land", {"ruin_a", "castle_a", "grottus", "mine", "iron_mine", "forest_leaf", "well"}},
    {196, 198, "bmp_land", {"dungeon_a", "lighttower_a", "rift_a"}},

    {111, 111, "bmp_dungeon", {"wall"}},
    {118, 137, "bmp_dungeon", {"floor_marble", "floor",
                               "chest",        "chest_open",
                               "candelabrum",  "candelabrum_extinct",
                               "coffin",       "coffin_open",
                               "floor_bones",  "floor_bones_cleaned",
                               "door",         "door_opened",
                               "source",       "source_complete",
                               "spawn",        "spawn_complete",
                               "fountain",     "fountain_drank",
                               "stairsd",      "stairsu"}},
    {140, 142, "bmp_dungeon", {"circle", "circle_golden", "circle_aflamed"}},
    {144, 146, "bmp_dungeon", {"altar", "altar_jeweled", "altar_dark"}},
    {148, 149, "bmp_dungeon", {"trap", "trap_disabled"}},
    {152, 153, "bmp_dungeon", {"torch", "torch_extinct"}},
    {155, 156, "bmp_dungeon", {"geer_mecanism", "lever"}},
    {160,
     165,
     "bmp_dungeon",
     {"source", "source_red", "source_green", "source_blue", "source_yellow", "source_brown"}},
    {167, 167, "bmp_dungeon", {"scrolls"}},

    {390, 390, "bmp_structure", {"hart"}},
    {400,
     408,
     "bmp_structure",
     {"structure_farm", "structure_merchant", "structure_quary", "structure_stable", "structure_tower",
      "structure_barrack", "structure_blacksmith", "structure_castle", "structure_church"}},

    {0, 0, "bmp_item", {"blank"}},
    {600,
     619,
     "bmp_item",
     {"item_knife",
      "item_dagger",
      "item_short_sword",
      "item_gauche",
      "item_long_sword",
      "item_bastard_sword",
      "item_kopesh",
      "item_blade",
      "item_blade_ameliorated",
      "item_behead",
      "item_broad_sword",
      "item_horner",
      "item_glaive",
      "item_saber",
      "item_saber_ameliorated",
      "item_whale_blade",
      "item_whale_blade_ameliorated",
      "item_two_handed_sword",
      "item_two_bladed_sword",
      "item_two_bladed_sword_ameliorated"}},
    {3000, 3001, "bmp_item", {"item_bag", "item_blue_bag"}},
    {630, 633, "bmp_item", {"item_maul", "item_morningstar", "item_mace", "item_war_mace"}},
    {640, 642, "bmp_item", {"item_staff", "item_rod", "item_wand"}},
    {650,
     655,
     "bmp_item",
     {"item_hand_axe", "item_axe", "item_battle_axe", "item_iron_battle_axe", "item_iron_ordered_battle_axe",
      "item_iron_rubioux_battle_axe"}},
    {680,
     684,
     "bmp_item",
     {"item_potion_red", "item_potion_green", "item_potion_blue", "item_potion_yellow", "item_potion_white"}},
    {730, 732, "bmp_item", {"item_blue_robe", "item_red_robe", "item_gray_robe"}},
    {740,
     746,
     "bmp_item",
     {"item_leather_armor", "item_studded_leather_armor", "item_chain_mail", "item_scale_armor_b",
      "item_plate_armor", "item_full_plate_armor", "item_magic_armor"}},
    {780, 780, "bmp_item", {"socket"}},
    {785,
     788,
     "bmp_item",
     {"alleviated_corner1", "alleviated_corner2", "alleviated_corner3", "alleviated_corner4"}},

    {1000, 1000, "bmp_scr", {"intro1"}},

    {1200,
     1206,
     "bmp_cube",
     {"structure_castle", "brickold2", "grass3", "dirt1", "brickold3", "item_whale_blade", "DSC3"}},
    {1210,
     1223,
     "bmp_unit",
     {"unit_green_slime", "unit_nabos", "unit_serpent", "unit_giant_spider", "unit_serpent_fire",
      "unit_giant_worm", "unit_floating_eye", "unit_gelatinous_cube", "unit_ogre", "unit_mage_eye",
      "unit_minotor", "unit_mantis", "unit_dragon_hydra", "unit_pleidian"}},
};

// Slots filled from the same file, each pair earlier slot first.
const std::vector<std::pair<int, int>> shared_files = {
    {130, 160},  {21, 193},   {849, 981},  {802, 1210}, {811, 1211}, {805, 1212}, {822, 1213}, {823, 1214},
    {831, 1215}, {871, 1216}, {832, 1217}, {876, 1218}, {874, 1219}, {870, 1220}, {883, 1221}, {904, 1222},
};

// One manifest row in the form the tests compare. The defaulted == lets EXPECT_EQ compare whole
// rows, and operator<< prints a failing row as its slot and file.
struct expected_entry {
    int slot;
    std::string file;  // folder/name, without the extension

    bool operator==(const expected_entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const expected_entry& e)
{
    return out << e.slot << " " << e.file;
}

// The runs spelled out one slot at a time, in reading order.
std::vector<expected_entry> expected_manifest()
{
    // The runs are spelled out in table order, so the result is in reading order. The run 801 to
    // 803 gives 801 bmp_unit/unit_giant_rat, 802 bmp_unit/unit_green_slime and 803
    // bmp_unit/unit_dog.
    std::vector<expected_entry> entries;
    for (const slot_run& run : expected_runs) {
        // A run whose bounds and names disagree is reported here but is still spelled out from
        // first, one slot per name.
        EXPECT_EQ(run.last - run.first + 1, int(run.names.size())) << "run from " << run.first;
        for (size_t i = 0; i < run.names.size(); ++i)
            entries.push_back({run.first + int(i), std::string(run.folder) + "/" + run.names[i]});
    }
    return entries;
}

// A colour of its own for each of the files, told apart by their number.
std::vector<uint8_t> colour_of_file(int number)
{
    // Red is the number's low byte, green its next byte with 0x40 set, and blue a fixed 0x5A. For
    // the 201 numbers 0 to 200 green is always 0x40, so red alone tells the files apart: number
    // 200 gives 200, 0x40, 0x5A.
    return {uint8_t(number), uint8_t(number >> 8 | 0x40), 0x5A};
}

class image_manifest_test : public state_test {};

}  // namespace

TEST(image_manifest, every_slot_and_file_in_reading_order)
{
    const std::vector<expected_entry> expected = expected_manifest();
    // The row count is checked first, so a change in the table's size fails here before the
    // row-by-row comparison.
    ASSERT_EQ(expected.size(), 217u);
    std::vector<expected_entry> actual;
    // image_manifest is walked in its own order, so a manifest holding the same slots in another
    // order fails on its first row out of place.
    for (const image_entry& entry : image_manifest)
        actual.push_back({entry.slot, std::string(entry.folder) + "/" + entry.name});
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i;
}

TEST(image_manifest, file_paths_are_folder_name_and_extension)
{
    // The extension is added to the name as given, with no change of case: DSC3 stays upper case.
    EXPECT_EQ(image_relative_path(image_entry{10, "bmp_land", "plain"}), "bmp_land/plain.bmp");
    EXPECT_EQ(image_relative_path(image_entry{1206, "bmp_cube", "DSC3"}), "bmp_cube/DSC3.bmp");
}

TEST(image_manifest, the_cube_textures_come_from_slots_1200_to_1206)
{
    // The seven cube pictures are slots 1200 to 1206, read from bmp_cube. Slot 22 is
    // bmp_land/road_b in the manifest.
    EXPECT_EQ(first_cube_slot, 1200);
    EXPECT_EQ(cube_texture_count, 7);
    EXPECT_EQ(path_marker_slot, 22);
}

// Each file written with a colour of its own: a slot that holds the wrong
// file, or a file looked for under another name, shows in its colour.
TEST_F(image_manifest_test, loading_fills_each_slot_from_its_own_file)
{
    const std::vector<expected_entry> expected = expected_manifest();
    std::map<std::string, int> file_numbers;
    // Numbers follow the first appearance of each file in reading order, and emplace keeps the
    // first number of a file met again. So bmp_cross/cross4 is 0, and bmp_land/forest_leaf keeps
    // the number it got at slot 21 when it comes back at slot 193.
    for (const expected_entry& e : expected) file_numbers.emplace(e.file, int(file_numbers.size()));
    // 201 distinct files for the 217 rows.
    EXPECT_EQ(file_numbers.size(), 201u);

    scratch_folder data;
    // Each file is written as a 2 x 2 solid picture of its colour at folder/name.bmp, the path
    // image_relative_path builds.
    for (const auto& [file, number] : file_numbers) {
        const std::vector<uint8_t> c = colour_of_file(number);
        data.write(file + ".bmp", solid_bmp(2, 2, c[0], c[1], c[2]));
    }
    // load_image_sets reads from the folder set here, so this call must come first.
    set_data_folder(data.path().string());
    load_image_sets();

    std::map<int, std::string> file_of_slot;
    // Maps each slot to the file expected in it; a slot missing from this map is one that no
    // manifest row names.
    for (const expected_entry& e : expected) file_of_slot[e.slot] = e.file;
    // Every slot of the table is walked, not only the manifest's, so a load into a slot that no
    // row names shows as a non-empty slot.
    for (int slot = 0; slot < game.image_capacity; ++slot) {
        const image_slot& image = game.image_table[slot];
        const auto it = file_of_slot.find(slot);
        if (it == file_of_slot.end()) {
            EXPECT_EQ(image.pixels, nullptr) << "slot " << slot << " belongs to no file";
            EXPECT_EQ(image.width, 0) << "slot " << slot;
            continue;
        }
        ASSERT_NE(image.pixels, nullptr) << "slot " << slot << " " << it->second;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        // The first pixel must carry the colour of the file the slot should hold; a slot filled
        // from a neighbouring file shows another red byte.
        EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 3),
                  colour_of_file(file_numbers[it->second]))
            << "slot " << slot << " should hold " << it->second;
    }

    // A file of two slots fills both, each with a copy of its own.
    for (const auto& [first, second] : shared_files) {
        // Each pair must name one file, sit in separate storage and hold the same 12 bytes, the
        // whole 2 x 2 picture at 3 bytes a pixel.
        SCOPED_TRACE(testing::Message() << first << " and " << second);
        EXPECT_EQ(file_of_slot[first], file_of_slot[second]);
        const image_slot& a = game.image_table[first];
        const image_slot& b = game.image_table[second];
        ASSERT_NE(a.pixels, nullptr);
        ASSERT_NE(b.pixels, nullptr);
        EXPECT_NE(a.pixels, b.pixels);
        EXPECT_EQ(std::vector<uint8_t>(a.pixels, a.pixels + 12),
                  std::vector<uint8_t>(b.pixels, b.pixels + 12));
        // Flipping the first byte of one copy while the other keeps its value shows that the two
        // blocks do not share that byte.
        a.pixels[0] ^= 0xFF;
        EXPECT_NE(a.pixels[0], b.pixels[0]);
    }
    // Only these files fill two slots: 217 slots from 201 files.
    EXPECT_EQ(expected.size() - shared_files.size(), file_numbers.size());
}
