#pragma once
// What a run leaves behind for its caller: captured frames and a JSON report.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/options.h"

struct memory_sample {
    int32_t frame;
    int64_t resident_kib;
};

// One frame as the clock saw it.
struct frame_time {
    float ms;     // wall time, pauses included
    bool paused;  // the frame paused the program after a key
    bool window;  // the frame made the window anew (a mode or zoom key)
};

// The run's own figures: they differ from run to run, unlike its results.
struct frame_timing {
    int64_t frames = 0;
    double wall_seconds = 0.0;
    int32_t slowest_frame = -1;
    double slowest_ms = 0.0;                 // excluding the time spent in pauses
    std::vector<memory_sample> resident;     // after frame 0, every 1,000th frame and the last
    std::vector<frame_time> each_frame;      // every frame in order, from frame 0
};

// The time-demo figures: milliseconds of the ordinary frames (neither paused
// nor making a window) at the 50th, 90th, 99th and 99.9th percentiles
// (nearest rank) and the most, and how many frames were counted apart.
struct frame_percentiles {
    double p50 = 0, p90 = 0, p99 = 0, p99_9 = 0, max = 0;
    int64_t ordinary_frames = 0, paused_frames = 0, window_frames = 0;
};
frame_percentiles percentiles_of(const std::vector<frame_time>& frames);
// The frame log: a header line, then "frame,ms,paused,window" per frame.
std::string frame_log_csv(const std::vector<frame_time>& frames);
bool write_text_file(const std::string& path, const std::string& text);
// Notes the resident memory after a frame that is sampled, or after the last.
void sample_resident_memory(frame_timing& timing, int32_t frame, bool last = false);

// Writes width x height RGBA pixels (row 0 at the bottom) as a 24-bit BMP.
bool write_bmp_file(const std::string& path, const uint8_t* rgba, int32_t width, int32_t height);
// Writes the framebuffer for every capture requested for the current frame;
// false if one of them could not be written.
bool capture_requested_frames(const run_options& options);
// The JSON report of the run so far.
std::string run_report_json(const frame_timing& timing);
bool write_run_report(const std::string& path, const frame_timing& timing);
