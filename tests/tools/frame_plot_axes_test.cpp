// The frame-time plot's axes are labelled: "frame number" under the plot with
// the frame numbers of the grid lines, "milliseconds (ms)" above the
// millisecond numbers on the left. The plot is read back with libpng and the
// texts are looked for as the program's small font draws them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/text.h"
#include "png_read_back.h"
#include "shell/game_state.h"

namespace {

constexpr int plot_width = 800, plot_height = 300;

// Whether the plot's pixel is grey (200) or black (0): every channel that value.
bool pixel_is(const read_back& plot, int x, int y, uint8_t value)
{
    const uint8_t* p = &plot.rgb[(size_t(y) * size_t(plot.width) + size_t(x)) * 3];
    return p[0] == value && p[1] == value && p[2] == value;
}

// A text as the small font draws it: a box of columns x 9 rows, top row first.
struct text_mask {
    int width = 0;
    std::vector<std::vector<bool>> inked;  // [row][column]
};

text_mask mask_of(const std::string& text)
{
    set_screen_mode(256, 16);
    std::snprintf(game.text_line, sizeof game.text_line, "%s", text.c_str());
    draw_text_small(0, 10, 255, 255, 255);  // rows 11 (top) .. 3 (bottom), y upward
    text_mask mask;
    mask.inked.assign(9, std::vector<bool>(256, false));
    for (int row = 0; row < 9; ++row)
        for (int x = 0; x < 256; ++x)
            if (game.framebuffer[(size_t(11 - row) * 256 + size_t(x)) * 4] == 255) {
                mask.inked[size_t(row)][size_t(x)] = true;
                mask.width = std::max(mask.width, x + 1);
            }
    return mask;
}

struct place {
    int x, y;  // the left column and top row of the text's box in the plot
};

// Every place where the plot shows the text in grey on black, standing alone:
// its box and two columns either side (those inside the picture) black but
// for the text, so that "0" is not found inside "500".
std::vector<place> find_text(const read_back& plot, const std::string& text)
{
    const text_mask mask = mask_of(text);
    std::vector<place> found;
    for (int y = 0; y + 9 <= plot.height; ++y)
        for (int x = 0; x + mask.width <= plot.width; ++x) {
            bool match = true;
            for (int row = 0; row < 9 && match; ++row)
                for (int column = -2; column < mask.width + 2 && match; ++column) {
                    if (x + column < 0 || x + column >= plot.width) continue;  // past the edge
                    const bool inked =
                        column >= 0 && column < mask.width && mask.inked[size_t(row)][size_t(column)];
                    match = pixel_is(plot, x + column, y + row, inked ? 200 : 0);
                }
            if (match) found.push_back({x, y});
        }
    return found;
}

// Plots a frame log of `frames` frames, the slowest 30 ms, and reads the picture back.
read_back plot_of(int frames)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("frame_plot_axes." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream log(folder / "frames.csv");
        log << "frame,ms,paused,window\n";
        for (int frame = 0; frame < frames; ++frame)
            log << frame << "," << (frame == 7 ? 30.0 : 3.0) << ",0,0\n";
    }
    const std::string command = std::string(FRAME_PLOT_EXE) + " " + (folder / "frames.csv").string() + " " +
                                (folder / "plot.png").string();
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    read_back plot = read_png((folder / "plot.png").string());
    std::filesystem::remove_all(folder);
    return plot;
}

}  // namespace

TEST(frame_plot_axes, the_axes_are_named_and_numbered_at_the_grid_lines)
{
    const read_back plot = plot_of(3000);
    ASSERT_EQ(plot.width, plot_width);
    ASSERT_EQ(plot.height, plot_height);

    // The axes' names: the frames' under the plot, near the middle; the
    // milliseconds' at the top left.
    const std::vector<place> frame_label = find_text(plot, "frame number");
    ASSERT_EQ(frame_label.size(), 1u);
    EXPECT_GT(frame_label[0].y, plot_height - 20);
    EXPECT_NEAR(frame_label[0].x + mask_of("frame number").width / 2, plot_width / 2, 20);
    const std::vector<place> ms_label = find_text(plot, "milliseconds (ms)");
    ASSERT_EQ(ms_label.size(), 1u);
    EXPECT_LT(ms_label[0].y, 40);
    EXPECT_LT(ms_label[0].x, 20);

    // 3,000 frames: grid lines every 500 frames, numbered left to right in
    // the band under the plot (its bottom edge is row 267 from the top), 1500
    // at the middle of the plot's width (columns 44 to 792).
    int last_x = -1;
    for (const char* number : {"0", "500", "1000", "1500", "2000", "2500", "3000"}) {
        const std::vector<place> found = find_text(plot, number);
        std::vector<place> under;
        for (const place& p : found)
            if (p.y >= plot_height - 32 && p.y <= plot_height - 20) under.push_back(p);
        ASSERT_EQ(under.size(), 1u) << number;
        EXPECT_GT(under[0].x, last_x) << number;
        last_x = under[0].x;
    }
    const std::vector<place> middle = find_text(plot, "1500");
    ASSERT_FALSE(middle.empty());
    EXPECT_NEAR(middle[0].x + mask_of("1500").width / 2, (44 + 792) / 2, 2);

    // One frame in 3,000 of 30 ms leaves the 99.9th percentile at 3 ms: the
    // axis runs to twice the 16.7 ms budget, numbered every 5 ms from 0 to
    // 30 up the left, the larger the number, the higher.
    int last_y = plot_height;
    for (const char* number : {"0", "5", "10", "15", "20", "25", "30"}) {
        std::vector<place> left_of_plot;
        for (const place& p : find_text(plot, number))
            if (p.x < 40 && p.y < plot_height - 32) left_of_plot.push_back(p);
        ASSERT_EQ(left_of_plot.size(), 1u) << number << " ms";
        EXPECT_LT(left_of_plot[0].y, last_y) << number << " ms";
        last_y = left_of_plot[0].y;
    }
}

TEST(frame_plot_axes, a_short_log_numbers_every_frame)
{
    // Five frames: a grid line at each frame from 0 to 5.
    const read_back plot = plot_of(5);
    ASSERT_EQ(plot.width, plot_width);
    int last_x = -1;
    for (const char* number : {"0", "1", "2", "3", "4", "5"}) {
        std::vector<place> under;
        for (const place& p : find_text(plot, number))
            if (p.y >= plot_height - 32 && p.y <= plot_height - 20) under.push_back(p);
        ASSERT_EQ(under.size(), 1u) << number;
        EXPECT_GT(under[0].x, last_x) << number;
        last_x = under[0].x;
    }
}
