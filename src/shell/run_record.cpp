/*
 * Builds what a run leaves behind: 24-bit BMP bytes from an RGBA picture, frame-log lines, timing
 * figures, memory samples and a JSON report drawn from the timing and the global game state.
 * json_object writes a comma-separated run of members into a caller's stream; run_report_json
 * writes the surrounding braces and the commas between those runs by hand. The memory table is
 * thinned in place, so its capacity stays fixed.
 */
#include "shell/run_record.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/platform.h"
#include "shell/game_state.h"

namespace {

// Little-endian, the low byte first, as BMP fields are stored.
void put_u16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    // 0x12345678 comes out as the bytes 78 56 34 12.
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// Writes the fields of a record as JSON members in the order given.
struct json_object {
    std::ostringstream& out;
    // Only the members written through this object share its comma state, so a caller that mixes
    // in its own text writes the separating comma itself.
    bool first = true;
    template <class T> json_object& field(const char* name, T value)
    {
        // The unary plus turns bool and byte-sized fields into int, so they print as numbers (0 or
        // 1 for bool) instead of characters.
        out << (first ? "" : ", ") << '"' << name << "\": " << +value;
        first = false;
        return *this;
    }
    json_object& text(const char* name, const char* value)
    {
        out << (first ? "" : ", ") << '"' << name << "\": ";
        quoted(out, value);
        first = false;
        return *this;
    }
    // A JSON string: quotes, backslashes and control characters escaped.
    static void quoted(std::ostringstream& out, const char* value)
    {
        out << '"';
        for (const char* c = value; *c; ++c) {
            const unsigned char byte = static_cast<unsigned char>(*c);
            if (byte == '"' || byte == '\\') {
                out << '\\' << *c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out << escaped;
            } else {
                out << *c;
            }
        }
        out << '"';
    }
};

const char* ending_name(run_end ending)
{
    switch (ending) {
    case run_end::none: return "none";
    case run_end::escape: return "escape";
    case run_end::frame_limit: return "frame_limit";
    case run_end::window_closed: return "window_close";
    case run_end::no_window: return "no_window";
    case run_end::display_lost: return "display_lost";
    case run_end::signal: return "signal";
    }
    // Reached only for a value outside the listed enumerators.
    return "none";
}

void unit_json(std::ostringstream& out, int32_t u)
{
    out << "{";
    // An empty object when the tables are missing or the index is out of range, such as a negative
    // selected unit.
    if (game.unit_table && game.pathfinder && u >= 0 && u < game.unit_capacity) {
        const unit_record& unit = game.unit_table[u];
        json_object{out}
            .field("index", u)
            .field("alive", unit.alive)
            .field("x", unit.x)
            .field("y", unit.y)
            .field("level", unit.level)
            .field("target_x", unit.target_x)
            .field("target_y", unit.target_y)
            .field("waypoint_x", unit.waypoint_x)
            .field("waypoint_y", unit.waypoint_y)
            .field("next_x", unit.next_x)
            .field("next_y", unit.next_y)
            .field("has_order", unit.has_order)
            .field("move_phase", unit.move_phase)
            .field("offset_x", unit.offset_x)
            .field("offset_y", unit.offset_y)
            .field("offset_z", unit.offset_z)
            .field("sprite", unit.sprite)
            .field("category", unit.category)
            .field("max_health", unit.max_health)
            .field("health", unit.health)
            .field("hidden", unit.hidden)
            .field("bar_style", unit.bar_style)
            .field("step_counter", unit.step_counter)
            .field("path_step", game.pathfinder->path_step[u])
            .field("path_length", game.pathfinder->path_length[u]);
    }
    out << "}";
}

}  // namespace

std::vector<uint8_t> bmp_file_bytes(const uint8_t* rgba, int32_t width, int32_t height)
{
    // Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15 + 3 = 18, masked to
    // 16.
    const uint32_t row_bytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixel_bytes = row_bytes * uint32_t(height);
    std::vector<uint8_t> file;
    // 54 bytes of headers: the 14-byte file header and the 40-byte info header.
    file.reserve(54 + pixel_bytes);
    file.push_back('B');
    file.push_back('M');
    put_u32(file, 54 + pixel_bytes);
    put_u32(file, 0);
    put_u32(file, 54);
    put_u32(file, 40);
    put_u32(file, uint32_t(width));
    // A positive height makes the BMP rows run bottom-up, so input row 0 is written first as the
    // bottom row.
    put_u32(file, uint32_t(height));
    put_u16(file, 1);
    put_u16(file, 24);
    // No compression; the two 2835 fields that follow are pixels per metre, about 72 dpi.
    put_u32(file, 0);
    put_u32(file, pixel_bytes);
    put_u32(file, 2835);
    put_u32(file, 2835);
    put_u32(file, 0);
    put_u32(file, 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rgba + size_t(y) * width * 4;
        for (int32_t x = 0; x < width; ++x) {
            // BMP keeps blue, green, red; the alpha byte is dropped.
            file.push_back(row[x * 4 + 2]);
            file.push_back(row[x * 4 + 1]);
            file.push_back(row[x * 4 + 0]);
        }
        // Zero bytes up to row_bytes: one for width 5.
        for (uint32_t pad = uint32_t(width) * 3; pad < row_bytes; ++pad) file.push_back(0);
    }
    return file;
}

bool write_bmp_file(const std::string& path, const uint8_t* rgba, int32_t width, int32_t height)
{
    const std::vector<uint8_t> file = bmp_file_bytes(rgba, width, height);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // False when the file could not be opened or written.
    return bool(out);
}

void count_frame_time(frame_timing& timing, const frame_time& time)
{
    // A frame that both paused and made a window counts in both tallies and not among the ordinary
    // ones.
    timing.paused_frames += time.paused;
    timing.window_frames += time.window;
    if (!time.paused && !time.window) add_time(timing.ordinary, time.ms);
}

frame_percentiles percentiles_of(const frame_timing& timing)
{
    frame_percentiles result;
    result.ordinary_frames = int64_t(timing.ordinary.total);
    result.paused_frames = timing.paused_frames;
    result.window_frames = timing.window_frames;
    // With no ordinary frames every figure stays zero.
    if (timing.ordinary.total == 0) return result;
    result.p50 = value_at(timing.ordinary, 500);
    result.p90 = value_at(timing.ordinary, 900);
    result.p99 = value_at(timing.ordinary, 990);
    result.p99_9 = value_at(timing.ordinary, 999);
    result.max = double(timing.ordinary.most);
    return result;
}

void append_frame_log_line(std::string& out, int32_t frame, const frame_time& time)
{
    char line[96];  // room for the longest: a frame number and the largest float
    // Frame 12 at 16.6667 ms, neither paused nor remade, gives "12,16.667,0,0\n".
    const int length = std::snprintf(line, sizeof line, "%d,%.3f,%d,%d\n", int(frame), double(time.ms),
                                     int(time.paused), int(time.window));
    // The clamp keeps a negative error return or a cut-off line within the buffer's written bytes.
    out.append(line, size_t(std::clamp(length, 0, int(sizeof line) - 1)));
}

std::string run_report_json(const frame_timing& timing)
{
    const pause_totals pauses = pauses_so_far();
    const frame_percentiles figures = percentiles_of(timing);
    std::ostringstream out;
    // Nine significant digits for the doubles that follow.
    out.precision(9);
    out << "{\"frames\": " << timing.frames << ", ";
    json_object{out}.text("ended_by", ending_name(game.ended_by));
    out << ", \"signal\": ";
    if (game.ended_by == run_end::signal)
        json_object::quoted(out, signal_name(end_signal()));
    else
        out << "null";
    // fps is 0 when no wall time was measured, which avoids dividing by zero.
    out << ", \"last_frame\": " << game.frame_counter - 1 << ", \"wall_seconds\": " << timing.wall_seconds
        << ", \"fps\": " << (timing.wall_seconds > 0 ? double(timing.frames) / timing.wall_seconds : 0.0)
        << ", \"frame_ms\": {\"p50\": " << figures.p50 << ", \"p90\": " << figures.p90
        << ", \"p99\": " << figures.p99 << ", \"p99_9\": " << figures.p99_9 << ", \"max\": " << figures.max
        << ", \"frames\": " << figures.ordinary_frames << "}, \"paused_frames\": " << figures.paused_frames
        << ", \"window_frames\": " << figures.window_frames << ", \"slowest_frame\": {\"frame\": "
        << timing.slowest_frame << ", \"ms\": " << timing.slowest_ms << "}, \"resident_kib\": {";
    // Keys are frame numbers written as strings, since JSON keys must be strings.
    for (int i = 0; i < timing.resident.count; ++i)
        out << (i ? ", " : "") << '"' << timing.resident.samples[i].frame << "\": " << timing.resident.samples[i].resident_kib;
    out << "}, \"pauses\": {\"count\": " << pauses.count << ", \"ms\": " << pauses.milliseconds
        << "}, \"state\": {";
    json_object{out}
        .field("camera_x", game.camera_x)
        .field("camera_y", game.camera_y)
        .field("camera_level", game.camera_level)
        .field("selected_unit", game.selected_unit)
        .field("screen_width", game.screen_width)
        .field("screen_height", game.screen_height)
        .field("pixel_zoom", game.pixel_zoom)
        .field("overview_visible", game.overview_visible)
        .field("overview_x", game.overview_x)
        .field("overview_y", game.overview_y)
        .field("unit_step_period", game.unit_step_period)
        .field("screensaver_mode", game.screensaver_mode)
        .field("console_open", game.console_open)
        .text("console_line", game.console_line)
        .field("frame_counter", game.frame_counter);
    out << "}, \"unit_1\": ";
    unit_json(out, 1);
    out << ", \"selected\": ";
    unit_json(out, game.selected_unit);
    out << "}\n";
    return out.str();
}

void sample_resident_memory(frame_timing& timing, int32_t frame, bool last)
{
    memory_samples& memory = timing.resident;
    // A frame already sampled, such as a last frame that fell on the spacing, is not sampled
    // twice.
    const bool sampled = memory.count > 0 && memory.samples[memory.count - 1].frame == frame;
    if (sampled || !(last || frame % memory.spacing == 0)) return;
    // With spacing 1000 and 2048 samples at frames 0 to 2047000, spacing 2000 keeps 0, 2000, …
    // 2046000: 1024 samples, leaving room for the new one.
    if (memory.count == memory_samples::capacity) {
        // Every other sample goes: those off the doubled spacing.
        memory.spacing *= 2;
        int kept = 0;
        for (int i = 0; i < memory.count; ++i)
            if (memory.samples[i].frame % memory.spacing == 0) memory.samples[kept++] = memory.samples[i];
        memory.count = kept;
    }
    memory.samples[memory.count++] = {frame, resident_kib()};
}
