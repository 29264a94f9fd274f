// The item definition records built at start-up.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include "test_support.h"
#include "world/definitions.h"

namespace {

// Every field keeps the width and kind of number the records are made of.
static_assert(std::is_same_v<decltype(definition_record::image), uint16_t>);
static_assert(std::is_same_v<decltype(definition_record::kind), int32_t>);
static_assert(std::is_same_v<decltype(definition_record::trait_1), uint8_t>);
static_assert(std::is_same_v<decltype(definition_record::trait_5), uint8_t>);
static_assert(std::is_same_v<decltype(definition_record::equip_slot), uint8_t>);
static_assert(std::is_same_v<decltype(definition_record::weapon), uint8_t>);
static_assert(std::is_same_v<decltype(definition_record::grade), uint8_t>);
static_assert(std::is_same_v<decltype(definition_record::upgrade), uint8_t>);
// grade_value and factor are float, which is why the tests below compare their bit patterns rather
// than printed decimals.
static_assert(std::is_same_v<decltype(definition_record::grade_value), float>);
static_assert(std::is_same_v<decltype(definition_record::factor), float>);
static_assert(std::is_same_v<decltype(definition_record::value), uint16_t>);

// A weapon, the bag or the potion, one record each; a factor of 0 is one the
// table leaves empty.
struct item_row {
    // traits[0..4] map in order to trait_1..trait_5; the int fields are narrowed to the record's
    // widths in expected_item.
    int kind, image;
    uint8_t traits[5];
    int equip_slot, weapon, grade, upgrade;
    float factor;
    int value;
};

// 31 rows: kinds 6110–6129, 6200–6203, 6316–6320, the bag and the potion. Each row's kind is also
// the table index it is read from, and the count enters the total checked in
// everything_else_stays_zero.
const item_row item_rows[] = {
    {6110, 600, {1, 0, 1, 1, 1}, 2, 1, 1, 0, 0.0f, 50},      // item_knife
    {6111, 601, {1, 1, 0, 0, 0}, 1, 1, 2, 0, 0.0f, 180},     // item_dagger
    {6112, 602, {1, 0, 0, 0, 1}, 1, 1, 3, 0, 0.0f, 300},     // item_short_sword
    {6113, 603, {0, 1, 0, 0, 0}, 2, 1, 3, 1, 0.2f, 400},     // item_gauche
    {6114, 604, {1, 0, 0, 0, 0}, 1, 1, 4, 0, 0.0f, 430},     // item_long_sword
    {6115, 605, {1, 0, 0, 0, 0}, 1, 1, 5, 0, 0.0f, 560},     // item_bastard_sword
    {6116, 606, {1, 1, 0, 0, 1}, 2, 1, 5, 1, 0.0f, 700},     // item_kopesh
    {6117, 607, {0, 1, 0, 0, 0}, 1, 1, 6, 0, 1.0f, 1000},    // item_blade
    {6118, 608, {0, 1, 0, 0, 1}, 1, 1, 6, 1, 2.8f, 2000},    // item_blade_ameliorated
    {6119, 609, {0, 1, 0, 0, 1}, 1, 1, 7, 0, 0.0f, 3000},    // item_behead
    {6120, 610, {1, 0, 0, 0, 0}, 1, 1, 6, 1, 0.0f, 700},     // item_broad_sword
    {6121, 611, {0, 1, 0, 0, 1}, 2, 1, 8, 0, 0.0f, 2300},    // item_horner
    {6122, 612, {1, 0, 0, 0, 0}, 1, 1, 8, 1, 0.0f, 980},     // item_glaive
    {6123, 613, {1, 0, 0, 0, 0}, 1, 1, 8, 2, 2.0f, 1300},    // item_saber
    {6124, 614, {1, 0, 0, 0, 1}, 1, 1, 8, 3, 4.0f, 2900},    // item_saber_ameliorated
    {6125, 615, {1, 0, 0, 0, 1}, 1, 1, 9, 0, 1.5f, 5000},    // item_whale_blade
    {6126, 616, {1, 0, 0, 0, 1}, 1, 1, 9, 2, 3.3f, 10000},   // item_whale_blade_ameliorated
    {6127, 617, {1, 0, 0, 0, 0}, 1, 1, 10, 0, 0.0f, 1200},   // item_two_handed_sword
    {6128, 618, {1, 0, 0, 0, 1}, 1, 1, 11, 0, 0.0f, 6000},   // item_two_bladed_sword
    {6129, 619, {1, 0, 0, 0, 1}, 1, 1, 12, 0, 3.2f, 28000},  // item_two_bladed_sword_ameliorated
    {6200, 630, {0, 1, 0, 0, 0}, 1, 1, 3, 0, 0.0f, 300},     // item_maul
    {6201, 631, {0, 1, 0, 0, 0}, 1, 1, 5, 1, 0.0f, 600},     // item_morningstar
    {6202, 632, {0, 1, 0, 0, 0}, 1, 1, 8, 0, 0.0f, 3000},    // item_mace
    {6203, 633, {0, 1, 0, 0, 0}, 1, 1, 8, 0, 0.0f, 3000},    // item_war_mace
    {6316, 650, {0, 0, 0, 1, 0}, 2, 1, 2, 0, 0.0f, 180},     // item_hand_axe
    {6317, 651, {0, 0, 0, 1, 0}, 1, 1, 3, 0, 0.0f, 380},     // item_axe
    {6318, 652, {0, 0, 0, 1, 0}, 1, 1, 8, 0, 0.0f, 4000},    // item_battle_axe
    {6319, 655, {0, 0, 0, 1, 0}, 1, 1, 12, 0, 2.8f, 32000},  // item_iron_rubioux_battle_axe
    {6320, 654, {0, 0, 0, 1, 0}, 1, 1, 14, 0, 4.0f, 60000},  // item_iron_ordered_battle_axe
    {7000, 3000, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 0.0f, 30},     // item_bag
    {7100, 682, {0, 0, 0, 0, 0}, 0, 0, 200, 0, 0.0f, 50},    // item_potion_blue
};

// An armour series: 14 consecutive kinds sharing picture, factor and value.
struct series_row {
    // A series fills first_kind through first_kind + 13, e.g. 8100..8113; the last one, 8320, ends
    // at 8333.
    int first_kind, image;
    float factor;
    int value;
};

// Every first_kind lies at least 20 above the previous one, which leaves zero records at
// first_kind - 1 and first_kind + 14 for the armour test to check.
const series_row series_rows[] = {
    {8100, 730, 0.1f, 30},   // item_blue_robe
    {8130, 740, 0.2f, 70},   // item_leather_armor
    {8170, 741, 0.3f, 120},  // item_studded_leather_armor
    {8200, 742, 0.4f, 160},  // item_chain_mail
    {8220, 743, 0.5f, 210},  // item_scale_armor_b
    {8250, 744, 0.6f, 280},  // item_plate_armor
    {8280, 745, 0.7f, 350},  // item_full_plate_armor
    {8320, 746, 0.9f, 600},  // item_magic_armor
};

// A record with every byte zero, the fields of a row still to be filled in.
definition_record zero_record()
{
    definition_record r;
    // memset clears every byte, unnamed fields included, which is the pattern is_zero compares
    // against byte for byte.
    std::memset(&r, 0, sizeof r);
    return r;
}

definition_record expected_item(const item_row& row)
{
    // Starting from zero keeps grade_value and every unnamed field at zero, since an item row
    // gives no value for them.
    definition_record r = zero_record();
    r.image = uint16_t(row.image);
    r.kind = row.kind;
    r.trait_1 = row.traits[0];
    r.trait_2 = row.traits[1];
    r.trait_3 = row.traits[2];
    r.trait_4 = row.traits[3];
    r.trait_5 = row.traits[4];
    // Every table value fits its target: the potion's grade of 200 fits uint8_t, and the largest
    // value, 60000, fits uint16_t.
    r.equip_slot = uint8_t(row.equip_slot);
    r.weapon = uint8_t(row.weapon);
    r.grade = uint8_t(row.grade);
    r.upgrade = uint8_t(row.upgrade);
    r.factor = row.factor;
    r.value = uint16_t(row.value);
    return r;
}

// Piece i of a series is worn in equipment slot 10 + i and has all five traits.
definition_record expected_piece(const series_row& row, int piece)
{
    definition_record r = zero_record();
    r.image = uint16_t(row.image);
    r.kind = row.first_kind + piece;
    // Piece 0 of the 8100 series is kind 8100 in slot 10, and piece 13 is kind 8113 in slot 23;
    // weapon, grade and upgrade stay zero.
    r.trait_1 = r.trait_2 = r.trait_3 = r.trait_4 = r.trait_5 = 1;
    r.equip_slot = uint8_t(10 + piece);
    r.factor = row.factor;
    r.value = uint16_t(row.value);
    return r;
}

// Every built-in record by its index, record 0 included.
std::map<int, definition_record> expected_built_in()
{
    std::map<int, definition_record> records;
    // Record 0 is expected all zero; item kinds and series ranges never coincide, so no map entry
    // is written twice.
    records[0] = zero_record();
    for (const item_row& row : item_rows) records[row.kind] = expected_item(row);
    for (const series_row& row : series_rows)
        for (int piece = 0; piece < 14; ++piece) records[row.first_kind + piece] = expected_piece(row, piece);
    return records;
}

std::string float_bits(float f)
{
    std::ostringstream out;
    // Printing the hex pattern next to the decimal makes two floats that round to the same decimal
    // still read differently, e.g. 0.2f shows 0x3e4ccccd.
    out << f << " (0x" << std::hex << std::bit_cast<uint32_t>(f) << ")";
    return out.str();
}

// Every field of a record, named and unnamed, floats with their exact bits:
// two records that read alike are alike field by field.
std::string describe(const definition_record& r)
{
    std::ostringstream out;
    // The uint8_t fields are cast to int so they print as numbers, not characters; comparing these
    // strings shows both whole records when a check fails.
    out << "image " << r.image << " kind " << r.kind << " traits " << int(r.trait_1) << int(r.trait_2)
        << int(r.trait_3) << int(r.trait_4) << int(r.trait_5) << " equip_slot " << int(r.equip_slot)
        << " weapon " << int(r.weapon) << " grade " << int(r.grade) << " upgrade " << int(r.upgrade)
        << " grade_value " << float_bits(r.grade_value) << " factor " << float_bits(r.factor) << " value "
        << r.value;
    out << " unnamed " << int(r.unnamed_1) << " " << int(r.unnamed_2) << " " << int(r.unnamed_5) << " "
        << r.unnamed_6 << " " << r.unnamed_7 << " " << int(r.unnamed_8) << " " << int(r.unnamed_9) << " "
        << int(r.unnamed_16) << " " << int(r.unnamed_21) << " " << int(r.unnamed_22) << " "
        << int(r.unnamed_23) << " " << int(r.unnamed_24) << " ";
    // Array members are printed one by one with commas, so a difference at any position shows in
    // the text.
    for (uint8_t b : r.unnamed_26_to_38) out << int(b) << ",";
    out << " " << r.unnamed_39 << " ";
    for (uint16_t w : r.unnamed_41_to_44) out << w << ",";
    return out.str();
}

class definitions_test : public state_test {
protected:
    // Reads straight from the shared game.definition_table; callers keep index within
    // definition_capacity.
    const definition_record& record(int index) const { return game.definition_table[index]; }
    bool is_zero(int index) const
    {
        const definition_record zero = zero_record();
        // Compares all sizeof bytes, padding included, so any stray non-zero byte anywhere makes
        // the record count as built.
        return std::memcmp(&record(index), &zero, sizeof zero) == 0;
    }
};

}  // namespace

TEST_F(definitions_test, built_in_records_sit_at_their_kind)
{
    for (const item_row& row : item_rows)
        EXPECT_EQ(describe(record(row.kind)), describe(expected_item(row))) << "kind " << row.kind;
}

TEST_F(definitions_test, armour_sets_are_fourteen_pieces_with_their_own_slots)
{
    for (const series_row& row : series_rows) {
        for (int piece = 0; piece < 14; ++piece)
            EXPECT_EQ(describe(record(row.first_kind + piece)), describe(expected_piece(row, piece)))
                << "kind " << row.first_kind + piece;
        // The neighbours on both sides must be untouched, so a series never spills past its 14
        // pieces.
        EXPECT_TRUE(is_zero(row.first_kind + 14)) << "after series " << row.first_kind;
        EXPECT_TRUE(is_zero(row.first_kind - 1)) << "before series " << row.first_kind;
    }
}

// The factors are the float32 values nearest to the tenths the table gives,
// not their double values rounded some other way.
TEST_F(definitions_test, factors_hold_the_nearest_float32)
{
    const std::pair<int, uint32_t> bits[] = {
        {6113, 0x3E4CCCCD},  // 0.2
        {6118, 0x40333333},  // 2.8
        {6126, 0x40533333},  // 3.3
        {6129, 0x404CCCCD},  // 3.2
        {8100, 0x3DCCCCCD},  // 0.1
        {8170, 0x3E99999A},  // 0.3
        {8280, 0x3F333333},  // 0.7
        {8320, 0x3F666666},  // 0.9
    };
    // The patterns are compared as uint32_t, so a factor one unit in the last place away fails
    // here even if it prints the same.
    for (const auto& [kind, pattern] : bits)
        EXPECT_EQ(std::bit_cast<uint32_t>(record(kind).factor), pattern) << "kind " << kind;
}

TEST_F(definitions_test, starting_items_are_copies_with_their_grade_as_value)
{
    EXPECT_EQ(record(9002).kind, 6200);
    EXPECT_EQ(record(9002).image, 630);
    EXPECT_EQ(record(9002).grade, 3);
    // The copy at 9002 carries grade 3 as grade_value 3.0, while its template 6200 keeps
    // grade_value 0.
    EXPECT_EQ(record(9002).grade_value, 3.0f);
    EXPECT_EQ(record(6200).grade_value, 0.0f);
    // 10000 and 9000 are copies of the same template, 6110, with the same grade, so they must
    // match byte for byte.
    EXPECT_EQ(std::memcmp(&record(10000), &record(9000), sizeof(definition_record)), 0);
    EXPECT_EQ(record(9000).kind, 6110);
    EXPECT_EQ(record(9001).kind, 6111);
    EXPECT_EQ(record(9003).kind, 6316);
    EXPECT_EQ(record(9003).grade_value, 2.0f);

    // Each copy is its template field by field, with grade_value set to its grade.
    const std::map<int, definition_record> built_in = expected_built_in();
    const std::pair<int, int> copies[] = {
        {10000, 6110}, {9000, 6110}, {9001, 6111}, {9002, 6200}, {9003, 6316}};
    // Aligned by index with copies: i = 3 is 9002 from 6200, whose grade 3 becomes 3.0f; 6316's
    // grade 2 gives 2.0f at 9003.
    const float grades[] = {1.0f, 1.0f, 2.0f, 3.0f, 2.0f};
    for (size_t i = 0; i < std::size(copies); ++i) {
        const auto [destination, source] = copies[i];
        definition_record expected = built_in.at(source);
        expected.grade_value = grades[i];
        EXPECT_EQ(describe(record(destination)), describe(expected)) << destination << " from " << source;
    }
}

TEST_F(definitions_test, copies_carry_every_field_and_set_only_grade_value)
{
    definition_record& source = game.definition_table[20000];
    // Filling byte i with i * 7 + 1, wrapping at 256, gives every field a distinct mostly non-zero
    // pattern, so a field left uncopied would show.
    for (size_t i = 0; i < sizeof source; ++i) reinterpret_cast<uint8_t*>(&source)[i] = uint8_t(i * 7 + 1);
    source.grade = 200;
    source.grade_value = -1.0f;
    copy_definition(20001, 20000);
    definition_record expected = source;
    // Only grade_value may differ from the source: it takes the grade, here 200, as a float.
    expected.grade_value = 200.0f;
    EXPECT_EQ(describe(record(20001)), describe(expected));
    EXPECT_EQ(record(20000).grade_value, -1.0f) << "the source keeps its own grade_value";
}

TEST_F(definitions_test, everything_else_stays_zero)
{
    int built = 0;
    for (int index = 0; index < game.definition_capacity; ++index) built += !is_zero(index);
    // 31 items, plus 8 series of 14 pieces (112), plus 5 starting copies: 148 non-zero records.
    EXPECT_EQ(built, 31 + 8 * 14 + 5);
    EXPECT_TRUE(is_zero(0));
    // 8334..8999 is the gap between the last armour piece (8333) and the first starting copy;
    // ASSERT stops at the first stray record.
    for (int index = 8334; index < 9000; ++index) ASSERT_TRUE(is_zero(index)) << index;
    EXPECT_TRUE(is_zero(9004));

    // Every index holds its built-in record, a starting copy, or nothing.
    const std::map<int, definition_record> built_in = expected_built_in();
    const std::set<int> copies = {9000, 9001, 9002, 9003, 10000};
    for (int index = 0; index < game.definition_capacity; ++index) {
        // The copies are checked field by field in
        // starting_items_are_copies_with_their_grade_as_value, so they are skipped here.
        if (copies.count(index)) continue;
        const auto it = built_in.find(index);
        if (it == built_in.end()) {
            ASSERT_TRUE(is_zero(index)) << "index " << index << " holds " << describe(record(index));
        } else {
            ASSERT_EQ(describe(record(index)), describe(it->second)) << "index " << index;
        }
    }
}

TEST_F(definitions_test, copies_outside_the_table_are_ignored)
{
    // A negative destination, a destination equal to the capacity and a source equal to the
    // capacity are each tried; the test requires these calls to return and index 9500 to stay
    // zero.
    copy_definition(-1, 6110);
    copy_definition(game.definition_capacity, 6110);
    copy_definition(9500, game.definition_capacity);
    EXPECT_TRUE(is_zero(9500));
}
