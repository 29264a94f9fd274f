// The run's own files: the report's JSON and the captured frames' BMP.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/frame_histogram.h"
#include "shell/run_record.h"
#include "test_support.h"

namespace {

using run_record_test = state_test;

}  // namespace

TEST_F(run_record_test, report_texts_escape_quotes_backslashes_and_control_characters)
{
    std::snprintf(game.console_line, sizeof game.console_line, "a\"b\\c\x01" "d\x1f");
    const auto untimed = std::make_unique<frame_timing>();
    const std::string report = run_report_json(*untimed);
    EXPECT_NE(report.find(R"("console_line": "a\"b\\c\u0001d\u001f")"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("fps": 0,)"), std::string::npos) << "a run of no time has no rate: " << report;
    const auto timed = std::make_unique<frame_timing>();
    timed->frames = 300;
    timed->wall_seconds = 2.0;
    game.frame_counter = 300;
    request_quit(run_end::escape);
    const std::string rated = run_report_json(*timed);
    EXPECT_NE(rated.find(R"("frames": 300, "ended_by": "escape", "signal": null, "last_frame": 299, )"
                         R"("wall_seconds": 2, "fps": 150,)"),
              std::string::npos)
        << rated;
}

TEST_F(run_record_test, a_captured_frame_is_a_24_bit_bmp_with_rows_padded_to_four_bytes)
{
    // A 3 x 2 framebuffer: pixel (x, y) is red 10x + y, green 100 + x, blue 200 + y.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            rgba.insert(rgba.end(), {uint8_t(10 * x + y), uint8_t(100 + x), uint8_t(200 + y), 255});
    scratch_folder folder;
    const std::string path = (folder.path() / "frame.bmp").string();
    ASSERT_TRUE(write_bmp_file(path, rgba.data(), 3, 2));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto u32 = [&](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), 78u) << "file size";
    EXPECT_EQ(u32(6), 0u) << "reserved";
    EXPECT_EQ(u32(10), 54u) << "pixel offset";
    EXPECT_EQ(u32(14), 40u) << "header size";
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(file[26] | file[27] << 8, 1) << "one plane";
    EXPECT_EQ(file[28] | file[29] << 8, 24) << "bits per pixel";
    EXPECT_EQ(u32(30), 0u) << "no compression";
    EXPECT_EQ(u32(34), 24u) << "pixel bytes";
    EXPECT_EQ(u32(38), 2835u) << "72 pixels an inch across";
    EXPECT_EQ(u32(42), 2835u) << "and up";
    EXPECT_EQ(u32(46), 0u) << "no palette";
    EXPECT_EQ(u32(50), 0u) << "every colour important";
    // Bottom row (framebuffer row 0) first, blue-green-red, three bytes of padding.
    const std::vector<uint8_t> pixels(file.begin() + 54, file.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{200, 100, 0, 200, 101, 10, 200, 102, 20, 0, 0, 0,
                                            201, 100, 1, 201, 101, 11, 201, 102, 21, 0, 0, 0}));
}

// The nearest-rank percentile of a sorted list, the plain way: the smallest
// value with at least that share of the values at or below it.
double nearest_rank(const std::vector<float>& sorted, uint32_t tenths_of_percent)
{
    const size_t rank = std::max<size_t>(1, (size_t(tenths_of_percent) * sorted.size() + 999) / 1000);
    return sorted[rank - 1];
}

// The time-demo figures: nearest-rank percentiles of the ordinary frames only,
// and the paused frames and the frames that made a window counted apart (a
// frame may be both). Without ordinary frames every figure is 0. A figure is
// the middle of its histogram bucket, within 0.05 % of the exact one.
TEST_F(run_record_test, frame_figures_are_nearest_ranks_of_the_ordinary_frames)
{
    struct case_t {
        const char* name;
        std::vector<frame_time> frames;
        frame_percentiles expected;
    };
    std::vector<frame_time> thousand;
    for (int ms = 1000; ms >= 1; --ms) thousand.push_back({float(ms), false, false});
    thousand.push_back({5000.0f, true, false});
    thousand.push_back({6000.0f, false, true});
    const case_t cases[] = {
        {"no frames", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"only paused and window frames",
         {{5.0f, true, false}, {7.0f, false, true}, {9.0f, true, true}},
         {0, 0, 0, 0, 0, 0, 2, 2}},
        {"1 to 1,000 ms and two set apart", thousand, {500, 900, 990, 999, 1000, 1000, 1, 1}},
        {"one frame", {{2.5f, false, false}}, {2.5, 2.5, 2.5, 2.5, 2.5, 1, 0, 0}},
    };
    for (const case_t& c : cases) {
        const auto timing = std::make_unique<frame_timing>();
        for (const frame_time& frame : c.frames) count_frame_time(*timing, frame);
        const frame_percentiles got = percentiles_of(*timing);
        EXPECT_NEAR(got.p50, c.expected.p50, c.expected.p50 * 0.0005) << c.name;
        EXPECT_NEAR(got.p90, c.expected.p90, c.expected.p90 * 0.0005) << c.name;
        EXPECT_NEAR(got.p99, c.expected.p99, c.expected.p99 * 0.0005) << c.name;
        EXPECT_NEAR(got.p99_9, c.expected.p99_9, c.expected.p99_9 * 0.0005) << c.name;
        EXPECT_EQ(got.max, c.expected.max) << c.name;
        EXPECT_EQ(got.ordinary_frames, c.expected.ordinary_frames) << c.name;
        EXPECT_EQ(got.paused_frames, c.expected.paused_frames) << c.name;
        EXPECT_EQ(got.window_frames, c.expected.window_frames) << c.name;
    }
}

TEST_F(run_record_test, histogram_percentiles_stay_within_a_tenth_of_a_percent_of_a_sort)
{
    // Long tails as frame times have them: most frames near a few
    // milliseconds, a few hundred or thousand times slower.
    std::mt19937 generator(7);
    std::lognormal_distribution<float> lognormal(1.0f, 0.6f);
    std::exponential_distribution<float> exponential(0.5f);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    struct case_t {
        const char* name;
        std::function<float()> draw;
        int count;
    };
    const case_t cases[] = {
        {"log-normal", [&] { return lognormal(generator); }, 200000},
        {"exponential", [&] { return exponential(generator); }, 100000},
        {"Pareto, tail index 1.1", [&] { return 2.9f / std::pow(1.0f - uniform(generator), 1.0f / 1.1f); }, 100000},
        {"a step pass every 30th frame", [&] { return uniform(generator) < 1.0f / 30 ? 25.0f + 10 * uniform(generator)
                                                                                    : 2.9f + 0.2f * uniform(generator); },
         30000},
        {"microseconds to an hour", [&] { return std::pow(10.0f, -3.0f + 9.5f * uniform(generator)); }, 50000},
        {"few frames", [&] { return lognormal(generator); }, 7},
    };
    for (const case_t& c : cases) {
        const auto timing = std::make_unique<frame_timing>();
        std::vector<float> times;
        for (int i = 0; i < c.count; ++i) {
            times.push_back(c.draw());
            count_frame_time(*timing, {times.back(), false, false});
        }
        std::sort(times.begin(), times.end());
        for (const uint32_t tenths : {1u, 500u, 900u, 990u, 999u, 1000u}) {
            const double exact = nearest_rank(times, tenths);
            EXPECT_NEAR(value_at(timing->ordinary, tenths), exact, exact * 0.001) << c.name << ", " << tenths;
        }
        EXPECT_EQ(percentiles_of(*timing).max, double(times.back())) << c.name;
    }
}

TEST_F(run_record_test, memory_samples_keep_a_fixed_size_and_double_their_spacing)
{
    // Frame 0 and every 1,000th are sampled; once 2,048 are kept, every
    // other one goes and the spacing doubles: frame 4,096,000 is sampled
    // every 2,000 frames, and the last frame is always kept.
    const auto timing = std::make_unique<frame_timing>();
    for (int32_t frame = 0; frame <= 2047000; frame += 1000) sample_resident_memory(*timing, frame);
    EXPECT_EQ(timing->resident.count, 2048);
    EXPECT_EQ(timing->resident.spacing, 1000);
    sample_resident_memory(*timing, 2047500);
    EXPECT_EQ(timing->resident.count, 2048) << "not a sampled frame";
    sample_resident_memory(*timing, 2048000);
    EXPECT_EQ(timing->resident.spacing, 2000);
    EXPECT_EQ(timing->resident.count, 1025);
    for (int i = 0; i < timing->resident.count; ++i)
        EXPECT_EQ(timing->resident.samples[size_t(i)].frame, 2000 * i) << i;
    sample_resident_memory(*timing, 2049000);
    EXPECT_EQ(timing->resident.count, 1025) << "off the doubled spacing";
    sample_resident_memory(*timing, 2049999, true);
    EXPECT_EQ(timing->resident.samples[1025].frame, 2049999);
}

TEST_F(run_record_test, times_past_the_histograms_ends_count_in_its_end_buckets)
{
    // Zero, a negative time (which no clock gives) and anything under 2^-10
    // ms count in the lowest bucket; from 2^23 x (1 + 1,023/1,024) ms on,
    // 2^24 and more among them, in the highest. A figure is the middle of its
    // bucket, kept between the least and the most, which stay exact.
    frame_histogram low;
    for (const float ms : {0.0f, -3.0f, 0.0001f, 5.0f}) add_time(low, ms);
    EXPECT_EQ(low.least, -3.0f);
    EXPECT_EQ(low.most, 5.0f);
    EXPECT_EQ(value_at(low, 750), double(std::ldexp(1.0f + 0.5f / 1024, -10))) << "the lowest bucket's middle";
    frame_histogram high;
    for (const float ms : {std::ldexp(1.9995f, 23), std::ldexp(1.0f, 30), 1e30f}) add_time(high, ms);
    const double top_middle = std::ldexp(1.0 + 1023.5 / 1024, 23);
    EXPECT_EQ(value_at(high, 1), top_middle);
    EXPECT_EQ(value_at(high, 1000), top_middle);
    EXPECT_EQ(high.most, 1e30f);
}
