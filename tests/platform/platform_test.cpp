// What the platform layer tells of the system: the pauses and the memory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/platform.h"
#include "test_support.h"

namespace {

#ifdef __linux__
// The resident set as the kernel's own status file gives it, in KiB.
int64_t status_resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    int64_t kib = -1;
    while (status >> word)
        if (word == "VmRSS:" && status >> kib) break;
    return kib;
}
#endif

}  // namespace

TEST_F(state_test, a_pause_sleeps_its_time_and_counts_it)
{
    // Without sleeping (the tests' setting, --no-sleep) a pause is counted only.
    pause_totals before = pauses_so_far();
    pause_ms(20);
    EXPECT_EQ(pauses_so_far().count, before.count + 1);
    EXPECT_EQ(pauses_so_far().milliseconds, before.milliseconds + 20);
    EXPECT_EQ(pauses_so_far().slept_ms, before.slept_ms);
    platform_settings settings;
    settings.no_sleep = false;
    configure_platform(settings);
    before = pauses_so_far();
    pause_ms(20);
    pause_ms(1);
    pause_ms(0);
    const pause_totals totals = pauses_so_far();
    EXPECT_EQ(totals.count, before.count + 3);
    EXPECT_EQ(totals.milliseconds, before.milliseconds + 21);
    // At least the time asked for, as the system's clock saw it.
    EXPECT_GE(totals.slept_ms - before.slept_ms, 21.0);
    EXPECT_LT(totals.slept_ms - before.slept_ms, 21.0 + 1000.0);
}

#ifdef __linux__
TEST_F(state_test, the_resident_figure_is_the_kernel_s)
{
    // Read twice around the kernel's own figure; nothing allocates between.
    // (In a sanitizer build the figure leaves out the sanitizer's shadow.)
    const int64_t first = resident_kib();
    const int64_t kernel = status_resident_kib();
    const int64_t second = resident_kib();
    ASSERT_GT(kernel, 0);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(first, 0);
    EXPECT_LE(first, kernel + 1024);
#else
    EXPECT_NEAR(double(first), double(kernel), 1024.0);
    EXPECT_NEAR(double(second), double(kernel), 1024.0);
#endif
}
#endif
