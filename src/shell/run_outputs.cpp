/*
 * Holds the state of every output of a run in one file-local record and moves it through a fixed
 * order: prepare_outputs fills in and checks the paths, start_outputs opens the streams and writes
 * their headers, end_frame_outputs and capture_frame run after each frame, and finish_outputs or
 * abandon_outputs close everything. The frame log gathers lines in memory and the recording's
 * input is taken from the input script; both are appended only by flush_outputs, which is also the
 * pause hook while streaming. Each output fails on its own: once a write fails, its file is closed
 * and the failure is remembered for finish_outputs.
 */
#include "shell/run_outputs.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/input_script.h"
#include "platform/output_file.h"
#include "platform/platform.h"
#include "shell/game_state.h"

namespace {

using clock = std::chrono::steady_clock;

// One output of the run. A write that fails is named once; nothing more is
// written to that output.
struct run_output {
    // The kind of output, as it appears in messages such as "cannot write report".
    const char* what = "";
    // False when no path was given; every_output then leaves this report, recording or frame log
    // out altogether.
    bool wanted = false;
    bool failed = false;
    output_file file;
};

struct capture_output {
    capture_request request;
    run_output output;
};

struct run_outputs {
    // Initialised in the member order what, wanted, failed, file.
    run_output report{"report", false, false, {}};
    run_output recording{"recording", false, false, {}};
    run_output frame_log{"frame log", false, false, {}};
    // Captures are always wanted: prepare_outputs makes each one with wanted set.
    std::vector<capture_output> captures;
    // The picture of the frame presented last, kept while a capture of the
    // final frame is asked for: the run may end by Escape, the window's close
    // or a signal, which only the end of the frame tells.
    bool keep_final_picture = false;
    // A copy of the RGBA framebuffer, four bytes a pixel, replaced after every presented frame.
    std::vector<uint8_t> final_picture;
    int32_t final_width = 0, final_height = 0;
    std::string frame_lines;   // frame-log lines not yet written
    // Starts at -1 so that the first flush naming frame 0 or later adds its comment line.
    int32_t marked_frame = -1;  // the frame the recording's last comment line names
    clock::time_point last_flush;
    // True from start_outputs until finish_outputs; flush_outputs and capture_frame do nothing
    // outside that span.
    bool streaming = false;
};
// The one record for the process; abandon_outputs resets it to its defaults.
run_outputs outputs;

// Lines held back at most this long, or until there are this many bytes.
constexpr auto flush_interval = std::chrono::seconds(1);
// 256 KiB; start_outputs reserves this much, so the held lines rarely need the buffer to grow
// before a flush.
constexpr size_t most_held_bytes = size_t(1) << 18;

// Setting failed makes finish_outputs return false and makes append skip this output from then on.
void name_failure(run_output& output, const std::string& reason)
{
    std::fprintf(stderr, "tarnwick: cannot write %s '%s': %s\n", output.what, output.file.path.c_str(),
                 reason.c_str());
    output.failed = true;
    close_output(output.file);
}

void append(run_output& output, const std::string& text)
{
    // Empty text makes no write call at all.
    if (!output.wanted || output.failed || text.empty()) return;
    std::string reason;
    if (!append_output(output.file, text.data(), text.size(), reason)) name_failure(output, reason);
}

void write_whole(run_output& output, const void* data, size_t size)
{
    std::string reason;
    // No wanted check here: captures are always wanted and finish_outputs checks the report before
    // writing it.
    if (!write_whole_output(output.file, data, size, reason)) name_failure(output, reason);
}

void begin(run_output& output)
{
    std::string reason;
    if (output.wanted && !begin_stream(output.file, reason)) name_failure(output, reason);
}

// Every output by a name for messages ("the report", "the capture '5:a.bmp'").
struct named_output {
    std::string name;
    run_output* output;
};

// The order is report, recording, frame log, then captures in request order. The pointers into
// outputs.captures hold only while that vector is not added to.
std::vector<named_output> every_output()
{
    std::vector<named_output> all;
    for (run_output* output : {&outputs.report, &outputs.recording, &outputs.frame_log})
        if (output->wanted) all.push_back({std::string("the ") + output->what, output});
    for (capture_output& capture : outputs.captures) {
        // A capture of frame 5 to a.bmp is named "the capture '5:a.bmp'"; one of the final frame
        // "the capture 'last:a.bmp'".
        const std::string frame = capture.request.last ? "last" : std::to_string(capture.request.frame);
        all.push_back({"the capture '" + frame + ":" + capture.request.file + "'", &capture.output});
    }
    return all;
}

// Two outputs on one file would leave only the last one written; an output on
// the input script would write over the user's script.
bool outputs_apart(const std::string& input_file)
{
    const std::vector<named_output> all = every_output();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& path = all[i].output->file.path;
        if (!input_file.empty() && same_file(path, input_file)) {
            std::fprintf(stderr, "tarnwick: %s would write over the input script '%s'\n", all[i].name.c_str(),
                         input_file.c_str());
            return false;
        }
        // The null device may take any number of outputs, so it is left out of the pairwise check.
        if (is_null_device(path)) continue;
        // Each pair is checked once, from i + 1 on, and only the first clash is reported.
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (!same_file(path, all[j].output->file.path)) continue;
            std::fprintf(stderr, "tarnwick: %s and %s name the same file '%s'; each output needs a file of its own\n",
                         all[i].name.c_str(), all[j].name.c_str(), path.c_str());
            return false;
        }
    }
    return true;
}

// Escapes a backslash and every control character, so that the text stays
// on its comment line.
std::string printable(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            // "\xHH" and its terminator take five bytes. A tab becomes "\x09" and a line feed
            // "\x0A".
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

void warn_missed_captures()
{
    // frame_counter is one past the last frame run, so a frame at or after it never matched in
    // capture_frame.
    for (const capture_output& capture : outputs.captures)
        if (!capture.request.last && capture.request.frame >= game.frame_counter)
            std::fprintf(stderr, "tarnwick: frame %d never ran; '%s' not written\n", capture.request.frame,
                         capture.request.file.c_str());
}

void close_every_output()
{
    // Outputs not wanted were never prepared and are not closed.
    for (const named_output& output : every_output()) close_output(output.output->file);
}

}  // namespace

std::string recording_header_line(uint32_t seed, const std::string& data_folder, const char* build)
{
    // Only the data folder is escaped; the build text goes in as given. With seed 7 the line reads
    // the header, then "seed 7, data …, build …".
    return std::string(recording_header) + "seed " + std::to_string(seed) + ", data " + printable(data_folder) +
           ", build " + build + "\n";
}

int prepare_outputs(const run_options& options)
{
    // Starts from a fresh record, so a second call leaves nothing of the first.
    abandon_outputs();
    const std::pair<run_output*, const std::string*> files[] = {{&outputs.report, &options.report_file},
                                                                {&outputs.recording, &options.record_file},
                                                                {&outputs.frame_log, &options.frame_log_file}};
    for (const auto& [output, path] : files) {
        output->wanted = !path->empty();
        output->file.path = *path;
    }
    for (const capture_request& request : options.captures) {
        capture_output capture{request, run_output{"capture", true, false, {}}};
        capture.output.file.path = request.file;
        outputs.captures.push_back(capture);
        // Any single request for the final frame makes capture_frame copy every frame.
        outputs.keep_final_picture = outputs.keep_final_picture || request.last;
    }
    // The clash check runs before any file is prepared, so a refused run opens nothing.
    if (!outputs_apart(options.input_file)) {
        abandon_outputs();
        return 2;
    }
    for (const named_output& named : every_output()) {
        run_output& output = *named.output;
        std::string reason;
        // Stops at the first output that cannot be prepared; abandon_outputs closes those already
        // prepared.
        if (prepare_output(output.file.path, output.file, reason)) continue;
        std::fprintf(stderr, "tarnwick: cannot write %s '%s': %s\n", output.what, output.file.path.c_str(),
                     reason.c_str());
        abandon_outputs();
        return 1;
    }
    return 0;
}

void start_outputs(uint32_t seed, const std::string& data_folder, const char* build)
{
    // The streams begin before their headers are appended, so the headers open the new files.
    begin(outputs.recording);
    begin(outputs.frame_log);
    append(outputs.recording, recording_header_line(seed, data_folder, build));
    append(outputs.frame_log, frame_log_header);
    outputs.frame_lines.reserve(most_held_bytes);
    outputs.marked_frame = -1;
    outputs.last_flush = clock::now();
    outputs.streaming = true;
    // From here on every pause flushes both streams.
    set_pause_hook(flush_outputs);
}

void end_frame_outputs(int32_t frame, const frame_time& time)
{
    // Nothing is held for a frame log that is not wanted or has failed.
    if (outputs.frame_log.wanted && !outputs.frame_log.failed) append_frame_log_line(outputs.frame_lines, frame, time);
    // Whichever comes first, a second since the last flush or the byte limit, triggers the flush.
    if (clock::now() - outputs.last_flush >= flush_interval || outputs.frame_lines.size() >= most_held_bytes)
        flush_outputs();
}

void flush_outputs()
{
    if (!outputs.streaming) return;
    // Set on every flush, so a pause also restarts the one-second wait.
    outputs.last_flush = clock::now();
    if (outputs.recording.wanted) {
        recorded_input taken = take_recorded_input();
        if (taken.through_frame > outputs.marked_frame) {
            outputs.marked_frame = taken.through_frame;
            // Written only when the complete frame has advanced. Through frame 41 the line reads
            // "# complete through frame 41: replay with --frames 42"; the sum is taken in 64 bits,
            // so the largest frame number cannot overflow it.
            taken.lines += "# complete through frame " + std::to_string(taken.through_frame) +
                           ": replay with --frames " + std::to_string(int64_t(taken.through_frame) + 1) + "\n";
        }
        append(outputs.recording, taken.lines);
    }
    append(outputs.frame_log, outputs.frame_lines);
    // clear keeps the capacity reserved in start_outputs.
    outputs.frame_lines.clear();
}

void capture_frame()
{
    if (!outputs.streaming) return;
    const size_t bytes = size_t(game.screen_width) * size_t(game.screen_height) * 4;
    for (capture_output& capture : outputs.captures) {
        // Captures of the final frame are written by finish_outputs from the kept copy.
        if (capture.request.last || capture.request.frame != game.frame_counter) continue;
        const std::vector<uint8_t> bmp = bmp_file_bytes(game.framebuffer, game.screen_width, game.screen_height);
        write_whole(capture.output, bmp.data(), bmp.size());
    }
    if (!outputs.keep_final_picture) return;
    // Which frame is last is known only after the loop, so every presented frame is copied.
    outputs.final_picture.assign(game.framebuffer, game.framebuffer + bytes);
    outputs.final_width = game.screen_width;
    outputs.final_height = game.screen_height;
}

bool finish_outputs(const frame_timing& timing)
{
    // Removing the hook first keeps a pause during finishing from calling flush_outputs.
    set_pause_hook(nullptr);
    // With no frame presented the copy is empty and no final-frame capture is written.
    if (!outputs.final_picture.empty()) {
        const std::vector<uint8_t> bmp =
            bmp_file_bytes(outputs.final_picture.data(), outputs.final_width, outputs.final_height);
        for (capture_output& capture : outputs.captures)
            if (capture.request.last) write_whole(capture.output, bmp.data(), bmp.size());
    }
    warn_missed_captures();
    // Must come before streaming is cleared, as flush_outputs does nothing without it.
    flush_outputs();
    outputs.streaming = false;
    if (outputs.report.wanted) {
        const std::string report = run_report_json(timing);
        write_whole(outputs.report, report.data(), report.size());
    }
    bool all_written = true;
    // The failures are read before the files are closed; the closing itself is not counted.
    for (const named_output& output : every_output()) all_written = all_written && !output.output->failed;
    close_every_output();
    return all_written;
}

void abandon_outputs()
{
    set_pause_hook(nullptr);
    close_every_output();
    // Resetting drops the captures, the kept picture and the held lines.
    outputs = run_outputs{};
}
