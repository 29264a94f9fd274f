#include <bit>
#include <cmath>
#include <cstdint>

#include "test_support.h"
#include "world/trig_tables.h"

using trig_tables_test = state_test;

// One entry per thousandth of a degree over the whole turn.
constexpr int entries_of_a_turn = 3600000;

TEST_F(trig_tables_test, landmark_entries)
{
    EXPECT_EQ(game.sine_table[0], 0.0f);
    EXPECT_EQ(game.cosine_table[0], 1.0f);
    EXPECT_FLOAT_EQ(game.sine_table[90000], 1.0f);
    EXPECT_FLOAT_EQ(game.cosine_table[180000], -1.0f);
    EXPECT_NEAR(game.sine_table[entries_of_a_turn - 1], 0.0f, 1e-4f);
}

TEST_F(trig_tables_test, every_entry_follows_the_shorter_degree_factor_bit_for_bit)
{
    // Entry i: the counter i as a float, turned into radians in double with
    // pi taken as 3.141592653, its sine and cosine rounded to float.
    int sine_mismatches = 0, cosine_mismatches = 0;
    int first_sine_mismatch = -1, first_cosine_mismatch = -1;
    for (int i = 0; i < entries_of_a_turn; ++i) {
        const double angle = double(float(i)) * 0.017453292516666667 / 1000.0;
        if (std::bit_cast<uint32_t>(game.sine_table[i]) != std::bit_cast<uint32_t>(float(std::sin(angle)))) {
            if (sine_mismatches++ == 0) first_sine_mismatch = i;
        }
        if (std::bit_cast<uint32_t>(game.cosine_table[i]) !=
            std::bit_cast<uint32_t>(float(std::cos(angle)))) {
            if (cosine_mismatches++ == 0) first_cosine_mismatch = i;
        }
    }
    EXPECT_EQ(sine_mismatches, 0) << "first at entry " << first_sine_mismatch;
    EXPECT_EQ(cosine_mismatches, 0) << "first at entry " << first_cosine_mismatch;

    // The shorter factor matters: at some entries the full-precision factor
    // rounds to a different float.
    int differing = 0;
    for (int i = 1; i < entries_of_a_turn && differing < 50; i += 997) {
        const float ours = float(std::sin(double(float(i)) * 0.017453292516666667 / 1000.0));
        const float exact = float(std::sin(double(i) * 0.017453292519943295 / 1000.0));
        EXPECT_EQ(game.sine_table[i], ours) << i;
        EXPECT_EQ(game.cosine_table[i], float(std::cos(double(float(i)) * 0.017453292516666667 / 1000.0)));
        if (ours != exact) ++differing;
    }
    EXPECT_GT(differing, 0) << "the sample should reach entries where the two factors differ";
}

TEST_F(trig_tables_test, second_build_keeps_the_tables)
{
    float* sine = game.sine_table;
    float* cosine = game.cosine_table;
    build_trig_tables();
    EXPECT_EQ(game.sine_table, sine);
    EXPECT_EQ(game.cosine_table, cosine);
}
