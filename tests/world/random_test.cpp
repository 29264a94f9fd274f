#include "world/random.h"

#include <gtest/gtest.h>

#include <vector>

// These sequences are part of what a seed means: the same world and the same
// run on every platform and compiler. A change here changes every world.
TEST(random, a_seed_gives_its_fixed_sequence)
{
    struct case_t {
        uint32_t seed;
        std::vector<int32_t> first;
    };
    const case_t cases[] = {
        {96, {1679330855, 1936336345, 748225260, 200748630, 1896377964}},
        {1, {706385599, 895549723, 62156454, 984286497, 540207657}},
    };
    for (const case_t& c : cases) {
        seed_random(c.seed);
        for (int32_t expected : c.first) EXPECT_EQ(next_random(), expected) << "seed " << c.seed;
    }
}

TEST(random, reseeding_restarts_the_sequence)
{
    seed_random(1234);
    const int32_t a = next_random(), b = next_random();
    seed_random(1234);
    EXPECT_EQ(next_random(), a);
    EXPECT_EQ(next_random(), b);
    seed_random(1235);
    EXPECT_NE(next_random(), a);
}

TEST(random, draws_are_non_negative_and_cover_small_remainders)
{
    seed_random(7);
    int counts[6] = {};
    int32_t highest = 0;
    for (int i = 0; i < 60000; ++i) {
        const int32_t r = next_random();
        ASSERT_GE(r, 0);
        highest = std::max(highest, r);
        counts[r % 6] += 1;
    }
    EXPECT_GT(highest, 2000000000) << "the full 31-bit range is used";
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);
}
