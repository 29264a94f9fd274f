// Draws a run's frame log (--frame-log) as a picture of its frame times:
// frame_plot LOG.csv PLOT.png
//
// Time runs left to right, one column for as many frames as the width asks;
// each column shows the span from its quickest to its slowest ordinary frame
// in blue, and a grey mark at the top where it holds a frame that paused or
// made a new window (those are left out of the spans, as they are out of the
// report's percentiles). The red line marks 16.7 ms, one frame at 60 frames a
// second. The axes are labelled, frame numbers along the bottom and
// milliseconds up the left, with a number at each grid line. Drawn with the
// program's own framebuffer, lines and small font.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/glyph_tables.h"
#include "draw/text.h"
#include "png_writer.h"
#include "shell/game_state.h"
#include "shell/run_record.h"

namespace {

constexpr int plot_width = 800, plot_height = 300;
// The plot's area in framebuffer pixels, y upward: below it the frame
// numbers and their label, left of it the milliseconds, above it the title and
// the milliseconds' label.
constexpr int left = 44, bottom = 32, top = plot_height - 36, right = plot_width - 8;
constexpr double frame_budget_ms = 1000.0 / 60.0;

// A frame longer than a day is no frame time but a broken log (or clock).
constexpr double longest_frame_ms = 86400000.0;

// Reads a frame log; false with what is wrong. A last line without its line
// break that does not read is the unfinished write of a run that was killed,
// and is left out.
bool read_frame_log(const std::string& path, std::vector<frame_time>& frames, std::string& wrong)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::istringstream lines(text);
    std::string line;
    if (!in.is_open() || !std::getline(lines, line) || line != "frame,ms,paused,window") {
        wrong = "is not a frame log";
        return false;
    }
    for (int number = 2; std::getline(lines, line); ++number) {
        const bool unfinished = lines.eof() && !text.empty() && text.back() != '\n';
        long frame = 0;
        char ms_text[64] = {};
        int paused = 0, window = 0;
        const bool read =
            std::sscanf(line.c_str(), "%ld,%63[^,],%d,%d", &frame, ms_text, &paused, &window) == 4;
        if (!read && unfinished) break;
        if (!read || frame != long(frames.size())) {
            wrong = "line " + std::to_string(number) + " is not the next frame's";
            return false;
        }
        char* end = nullptr;
        const double ms = std::strtod(ms_text, &end);
        if (*end != '\0' || !(ms >= 0.0 && ms <= longest_frame_ms)) {
            wrong = "line " + std::to_string(number) + ": frame time '" + ms_text +
                    "' is not a number of milliseconds from 0 to 86400000";
            return false;
        }
        frames.push_back({float(ms), paused != 0, window != 0});
    }
    if (frames.empty()) wrong = "holds no frames";
    return !frames.empty();
}

void text_at(int x, int y, const std::string& text, int r, int g, int b)
{
    std::snprintf(game.text_line, sizeof game.text_line, "%s", text.c_str());
    draw_text_small(x, y, r, g, b);
}

// How wide the small font draws the text: each glyph and a column after it.
int text_width(const std::string& text)
{
    int width = 0;
    for (const char c : text) {
        const unsigned char code = static_cast<unsigned char>(c) < 128 ? static_cast<unsigned char>(c) : 0;
        width += small_glyphs[code][0] - '0' + 1;
    }
    return width > 0 ? width - 1 : 0;
}

std::string whole_number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// The framebuffer row of a time, clipped to the plot.
int row_of(double ms, double top_ms)
{
    return bottom + int(std::lround(std::min(ms, top_ms) / top_ms * (top - bottom)));
}

// A step of 1, 2 or 5 times a power of ten that leaves at most eight steps
// below most.
double grid_step(double most)
{
    double step = 1.0;
    while (most / step > 8.0) {
        for (const double factor : {2.0, 2.5, 2.0}) {
            step *= factor;
            if (most / step <= 8.0) break;
        }
    }
    return step;
}

// The framebuffer column where frame number `frame` of `count` begins.
int column_of(double frame, size_t count)
{
    return left + int(frame * (right - left) / double(count));
}

// Grid lines up from each frame number that is a multiple of the step, the
// numbers under them and the axis' label under those.
void draw_frame_axis(size_t count)
{
    const double step = grid_step(double(count));
    for (int line = 0; line * step <= double(count); ++line) {
        const int x = column_of(line * step, count);
        draw_line(x, bottom, x, top, 48, 48, 48);
        const std::string number = whole_number(line * step);
        text_at(std::min(x - text_width(number) / 2, plot_width - 1 - text_width(number)), bottom - 5, number,
                200, 200, 200);
    }
    const std::string label = "frame number";
    text_at((left + right - text_width(label)) / 2, 9, label, 200, 200, 200);
}

void draw_plot(const std::vector<frame_time>& frames)
{
    const auto timing = std::make_unique<frame_timing>();
    for (const frame_time& frame : frames) count_frame_time(*timing, frame);
    const frame_percentiles figures = percentiles_of(*timing);
    // Room for the budget line twice over, or the slowest ordinary frames.
    const double top_ms = std::max(2 * frame_budget_ms, std::ceil(figures.p99_9 * 1.2 / 5.0) * 5.0);
    const double step_ms = grid_step(top_ms);
    for (int line = 0; line * step_ms <= top_ms; ++line) {
        const double ms = line * step_ms;
        const std::string number = whole_number(ms);
        draw_line(left, row_of(ms, top_ms), right, row_of(ms, top_ms), 48, 48, 48);
        text_at(left - 6 - text_width(number), row_of(ms, top_ms) + 4, number, 200, 200, 200);
    }
    text_at(4, top + 16, "milliseconds (ms)", 200, 200, 200);
    draw_frame_axis(frames.size());
    const size_t columns = size_t(right - left);
    for (size_t column = 0; column < columns; ++column) {
        const size_t first = column * frames.size() / columns, end = (column + 1) * frames.size() / columns;
        double least = -1.0, most = -1.0;
        bool apart = false;
        for (size_t f = first; f < end; ++f) {
            if (frames[f].paused || frames[f].window) {
                apart = true;
                continue;
            }
            least = least < 0 ? frames[f].ms : std::min(least, double(frames[f].ms));
            most = std::max(most, double(frames[f].ms));
        }
        const int x = left + int(column);
        if (most >= 0) draw_line(x, row_of(least, top_ms), x, row_of(most, top_ms), 80, 160, 255);
        if (apart) draw_line(x, top - 3, x, top, 160, 160, 160);
    }
    const int budget = row_of(frame_budget_ms, top_ms);
    draw_line(left, budget, right, budget, 255, 60, 60);
    text_at(right - 40, budget + 11, "16.7 ms", 255, 60, 60);
    char title[160];
    std::snprintf(title, sizeof title,
                  "%zu frames   p50 %.2f   p90 %.2f   p99 %.2f   p99.9 %.2f   max %.2f ms", frames.size(),
                  figures.p50, figures.p90, figures.p99, figures.p99_9, figures.max);
    text_at(left, plot_height - 6, title, 255, 255, 255);
}

// The framebuffer, bottom row first, as a picture top row first.
png_picture framebuffer_picture()
{
    png_picture picture{game.screen_width, game.screen_height, {}};
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                picture.rgb[(size_t(y) * picture.width + x) * 3 + size_t(c)] =
                    game.framebuffer[(size_t(picture.height - 1 - y) * picture.width + x) * 4 + size_t(c)];
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_plot LOG.csv PLOT.png\n");
        return 2;
    }
    std::vector<frame_time> frames;
    std::string wrong;
    if (!read_frame_log(argv[1], frames, wrong)) {
        std::fprintf(stderr, "frame_plot: '%s' %s\n", argv[1], wrong.c_str());
        return 1;
    }
    set_screen_mode(plot_width, plot_height);
    draw_plot(frames);
    if (!write_png(argv[2], framebuffer_picture())) {
        std::fprintf(stderr, "frame_plot: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
