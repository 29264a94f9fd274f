// The run's own files: the report's JSON and the captured frames' BMP.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/run_record.h"
#include "test_support.h"

namespace {

using run_record_test = state_test;

}  // namespace

TEST_F(run_record_test, report_texts_escape_quotes_backslashes_and_control_characters)
{
    // The console line holds a quote, a backslash and the control bytes 0x01 and 0x1f. The literal
    // is split after \x01 so that the following d is not read as another hex digit, which would
    // make \x01d.
    std::snprintf(game.console_line, sizeof game.console_line, "a\"b\\c\x01" "d\x1f");
    const std::string report = run_report_json(frame_timing{});
    EXPECT_NE(report.find(R"("console_line": "a\"b\\c\u0001d\u001f")"), std::string::npos) << report;
    EXPECT_NE(report.find(R"("fps": 0,)"), std::string::npos) << "a run of no time has no rate: " << report;
    // 300 frames over 2.0 seconds gives 300 / 2 = 150 frames a second. Whole values are written
    // without a decimal point, as "2" and "150".
    frame_timing timed;
    timed.frames = 300;
    timed.wall_seconds = 2.0;
    const std::string rated = run_report_json(timed);
    EXPECT_NE(rated.find(R"("frames": 300, "wall_seconds": 2, "fps": 150,)"), std::string::npos) << rated;
}

TEST_F(run_record_test, a_captured_frame_is_a_24_bit_bmp_with_rows_padded_to_four_bytes)
{
    // A 3 x 2 framebuffer: pixel (x, y) is red 10x + y, green 100 + x, blue 200 + y.
    std::vector<uint8_t> rgba;
    // For example, pixel (2, 1) is red 21, green 102 and blue 201. The alpha of 255 must not reach
    // the file.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            rgba.insert(rgba.end(), {uint8_t(10 * x + y), uint8_t(100 + x), uint8_t(200 + y), 255});
    scratch_folder folder;
    const std::string path = (folder.path() / "frame.bmp").string();
    ASSERT_TRUE(write_bmp_file(path, rgba.data(), 3, 2));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reads the little-endian 32-bit field that starts at a byte offset, the way BMP headers store
    // their numbers.
    const auto u32 = [&](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    // Each row is 3 pixels of 3 bytes, so 9 bytes, padded to 12. Two rows make 24 bytes after the
    // 54-byte header, 78 in all, which the size field at offset 2 must also hold.
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(u32(2), 78u) << "file size";
    EXPECT_EQ(u32(10), 54u) << "pixel offset";
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(file[28], 24) << "bits per pixel";
    // 2835 pixels a metre is 72 / 0.0254 ≈ 2834.6, rounded.
    EXPECT_EQ(u32(38), 2835u) << "72 pixels an inch across";
    EXPECT_EQ(u32(42), 2835u) << "and up";
    // Bottom row (framebuffer row 0) first, blue-green-red, three bytes of padding.
    const std::vector<uint8_t> pixels(file.begin() + 54, file.end());
    // The first row written is framebuffer row 0. Its last pixel, (2, 0), appears as 200, 102, 20,
    // followed by the three padding zeros.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{200, 100, 0, 200, 101, 10, 200, 102, 20, 0, 0, 0,
                                            201, 100, 1, 201, 101, 11, 201, 102, 21, 0, 0, 0}));
}

// The time-demo figures: nearest-rank percentiles of the ordinary frames only,
// and the paused frames and the frames that made a window counted apart (a
// frame may be both). Without ordinary frames every figure is 0.
TEST_F(run_record_test, frame_figures_are_nearest_ranks_of_the_ordinary_frames)
{
    struct case_t {
        const char* name;
        std::vector<frame_time> frames;
        frame_percentiles expected;
    };
    std::vector<frame_time> thousand;
    // The times run from 1,000 ms down to 1 ms, so the figures only come out right if
    // percentiles_of orders them itself. The 5,000 ms paused frame and the 6,000 ms window frame
    // would be the maximum if they were not set apart.
    for (int ms = 1000; ms >= 1; --ms) thousand.push_back({float(ms), false, false});
    thousand.push_back({5000.0f, true, false});
    thousand.push_back({6000.0f, false, true});
    // Nearest rank over 1,000 times takes rank ceil(p × 1000): p50 is rank 500, so 500 ms, and
    // p99.9 is rank 999. The frame at 9 ms is both paused and a window frame, so it counts in both
    // totals, giving 2 and 2.
    const case_t cases[] = {
        {"no frames", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"only paused and window frames",
         {{5.0f, true, false}, {7.0f, false, true}, {9.0f, true, true}},
         {0, 0, 0, 0, 0, 0, 2, 2}},
        {"1 to 1,000 ms and two set apart", thousand, {500, 900, 990, 999, 1000, 1000, 1, 1}},
        {"one frame", {{2.5f, false, false}}, {2.5, 2.5, 2.5, 2.5, 2.5, 1, 0, 0}},
    };
    for (const case_t& c : cases) {
        const frame_percentiles got = percentiles_of(c.frames);
        EXPECT_EQ(got.p50, c.expected.p50) << c.name;
        EXPECT_EQ(got.p90, c.expected.p90) << c.name;
        EXPECT_EQ(got.p99, c.expected.p99) << c.name;
        EXPECT_EQ(got.p99_9, c.expected.p99_9) << c.name;
        EXPECT_EQ(got.max, c.expected.max) << c.name;
        EXPECT_EQ(got.ordinary_frames, c.expected.ordinary_frames) << c.name;
        EXPECT_EQ(got.paused_frames, c.expected.paused_frames) << c.name;
        EXPECT_EQ(got.window_frames, c.expected.window_frames) << c.name;
    }
}
