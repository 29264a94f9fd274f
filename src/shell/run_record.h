#pragma once
// What a run leaves behind for its caller: its figures, captured frames, the
// frame log and a JSON report.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_histogram.h"

struct memory_sample {
    int32_t frame;
    int64_t resident_kib;
};

// The resident memory after frame 0, every spacing-th frame and the last.
// When the table fills, every other sample goes and the spacing doubles, so
// that its size stays fixed however long the run.
struct memory_samples {
    static constexpr int capacity = 2048;
    std::array<memory_sample, capacity> samples{};
    int count = 0;
    int32_t spacing = 1000;
};

// One frame as the clock saw it.
struct frame_time {
    float ms;     // wall time, pauses included
    bool paused;  // the frame paused the program after a key
    bool window;  // the frame made the window anew (a mode or zoom key)
};

// The run's own figures: they differ from run to run, unlike its results.
// Nothing here grows with the run.
struct frame_timing {
    int64_t frames = 0;
    double wall_seconds = 0.0;
    int32_t slowest_frame = -1;
    double slowest_ms = 0.0;  // excluding the time spent in pauses
    int64_t paused_frames = 0, window_frames = 0;
    frame_histogram ordinary;  // the times of the frames that neither paused nor made a window
    memory_samples resident;
};

// Counts a frame's time: apart when it paused or made a window, else among
// the ordinary frames.
void count_frame_time(frame_timing& timing, const frame_time& time);

// The time-demo figures: milliseconds of the ordinary frames (neither paused
// nor making a window) at the 50th, 90th, 99th and 99.9th percentiles
// (nearest rank) and the most, and how many frames were counted apart.
struct frame_percentiles {
    double p50 = 0, p90 = 0, p99 = 0, p99_9 = 0, max = 0;
    int64_t ordinary_frames = 0, paused_frames = 0, window_frames = 0;
};
frame_percentiles percentiles_of(const frame_timing& timing);
// The frame log: its header line, and the line of one frame: "frame,ms,paused,window".
inline constexpr const char* frame_log_header = "frame,ms,paused,window\n";
void append_frame_log_line(std::string& out, int32_t frame, const frame_time& time);
// Notes the resident memory after a frame that is sampled, or after the last.
void sample_resident_memory(frame_timing& timing, int32_t frame, bool last = false);

// Width x height RGBA pixels (row 0 at the bottom) as the bytes of a 24-bit BMP.
std::vector<uint8_t> bmp_file_bytes(const uint8_t* rgba, int32_t width, int32_t height);
bool write_bmp_file(const std::string& path, const uint8_t* rgba, int32_t width, int32_t height);
// The JSON report of the run so far.
std::string run_report_json(const frame_timing& timing);
