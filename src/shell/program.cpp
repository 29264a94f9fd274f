/*
 * Runs the program from the command line to its exit status. run_program parses the options, and
 * prepare_run reads any input script, checks the data folder and configures the platform. start_up
 * then builds the world and places the camera, and the main loop calls run_frame until
 * quit_requested is set. Each frame goes through begin_frame, compose_frame (views, status lines,
 * panel, input handling, unit steps), present_frame, an optional hook, and finish_frame, which
 * pumps messages and advances frame_counter. Around each frame the loop measures time, keeps the
 * slowest frame and feeds timing and memory figures to the run outputs. Whether those outputs are
 * written helps decide the exit status.
 */
#include "shell/program.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "console/console.h"
#include "draw/framebuffer.h"
#include "draw/screensaver.h"
#include "draw/text.h"
#include "platform/files.h"
#include "platform/input_script.h"
#include "platform/platform.h"
#include "shell/controls.h"
#include "shell/game_state.h"
#include "shell/options.h"
#include "shell/run_outputs.h"
#include "shell/run_record.h"
#include "units/movement.h"
#include "units/unit_table.h"
#include "views/cube_view.h"
#include "views/overworld_view.h"
#include "world/overworld_map.h"
#include "world/planes.h"
#include "world/random.h"
#include "world/tile_codes.h"

namespace {

// The seed of the reseed after the features: the clock unless a run fixes it.
bool fixed_seed = false;
// Set by prepare_run from --seed. seed_in_use records what start_up actually passed to
// seed_random, whether that came from the clock or was fixed.
uint32_t seed_value = 0;
uint32_t seed_in_use = 0;  // what the reseed took, for a recording

// The build banner, the first status line; a recording names its build by it.
constexpr const char* build_banner = "WIN32TARNWICK001EMBERVALER001UC006";

// Every value is converted to int to match the %d conversions of the status formats, and the line
// is cut at 255 characters. Without values the format goes through "%s", so a percent sign in it
// prints as written.
void format_line(const char* format, auto... values)
{
    // A line without values is its text as it stands.
    if constexpr (sizeof...(values) == 0)
        std::snprintf(game.text_line, sizeof game.text_line, "%s", format);
    else
        std::snprintf(game.text_line, sizeof game.text_line, format, int(values)...);
}

// Start-up keeps the camera one cell further inside than the per-frame clamp.
void keep_camera_within_start_bounds()
{
    // Each cell of the overworld view is 16 pixels, so 640 / 16 = 40 columns in a 1024 world keep
    // camera_x within 1..983, and 480 / 16 = 30 rows keep camera_y within 1..993.
    if (game.camera_x < 1) game.camera_x = 1;
    if (game.camera_y < 1) game.camera_y = 1;
    if (game.camera_level < 0) game.camera_level = 0;
    if (game.camera_x > game.world_size - 1 - game.screen_width / 16)
        game.camera_x = game.world_size - 1 - game.screen_width / 16;
    if (game.camera_y > game.world_size - 1 - game.screen_height / 16)
        game.camera_y = game.world_size - 1 - game.screen_height / 16;
    if (game.camera_level > game.level_count - 1) game.camera_level = game.level_count - 1;
}

// Reads a whole text file; false with the reason when it cannot be read.
bool read_text_file(const std::string& path, std::string& text, std::string& reason)
{
    // With the error code, is_directory returns false instead of throwing when the path cannot be
    // examined.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        reason = "is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // A file that did not open is caught by the is_open test below, and a read that fails part-way
    // sets bad. An empty file succeeds with empty text.
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

int usage_error(const std::string& message)
{
    // The message and the full usage text both go to stderr. Status 2 is the same one prepare_run
    // returns for its own failures.
    std::fprintf(stderr, "tarnwick: %s\n%s", message.c_str(), usage_text());
    return 2;
}

// Reads the input script and settles the platform for the run; returns a
// non-zero exit status when the run cannot start.
int prepare_run(const run_options& options)
{
    bool script_ends_run = false;
    if (!options.input_file.empty()) {
        std::string text, error, reason;
        if (!read_text_file(options.input_file, text, reason)) {
            std::fprintf(stderr, "tarnwick: input script '%s' %s\n", options.input_file.c_str(), reason.c_str());
            return 2;
        }
        input_script script;
        if (!parse_input_script(text, script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        // A script that itself ends the run lets a headless run start without --frames.
        script_ends_run = script.ends_run;
        use_input_script(script);
    }
    // For example, --headless alone fails with status 2, while --headless --frames 100 passes.
    if (options.headless && options.frames == 0 && !script_ends_run)
        return usage_error("--headless needs --frames or an --input script that presses ESCAPE");
    if (!options.data_folder.empty()) {
        std::error_code ignored;
        // A path that exists but is not a folder and a path that does not exist differ only in the
        // message. Both end with status 2.
        if (!std::filesystem::is_directory(options.data_folder, ignored)) {
            const bool is_file = std::filesystem::exists(options.data_folder, ignored);
            std::fprintf(stderr, "tarnwick: data folder '%s' %s\n", options.data_folder.c_str(),
                         is_file ? "is a file, not a folder" : "does not exist");
            return 2;
        }
        set_data_folder(options.data_folder);
    } else {
        set_data_folder(default_data_folder());
    }
    platform_settings settings;
    settings.headless = options.headless;
    settings.no_sleep = options.no_sleep;
    settings.frame_limit = options.frames;
    configure_platform(settings);
    // The seed is only stored here; start_up uses it after the features are scattered.
    fixed_seed = options.has_seed;
    seed_value = options.seed;
    // prepare_outputs' result is returned as it stands, so its status alone decides whether an
    // otherwise valid run starts.
    return prepare_outputs(options);
}

// The exit status of a run that ended: 0 when it ended as asked and wrote
// everything; 1 when it lost its window or display, or an output could not be
// written; 128 plus the signal's number when a signal ended it, as shells
// expect of a program that a signal ends.
int exit_status_of_run(bool outputs_written)
{
    switch (game.ended_by) {
    // end_signal gives the signal's number, so a run ended by signal 15 exits with 143.
    case run_end::signal: return 128 + end_signal();
    case run_end::no_window:
    case run_end::display_lost: return 1;
    // Escape, the frame limit and the window's close all land here, and they exit 0 only when
    // every output was written.
    default: return outputs_written ? 0 : 1;
    }
}

}  // namespace

bool start_up()
{
    // world_planes is sized from plane_size, so both values must be set before init_game_state.
    // 1024 x 1024 = 1,048,576 cells per level.
    game.world_size = 1024;
    game.plane_size = game.world_size * game.world_size;
    set_screen_mode(640, 480);
    game.pixel_zoom = 2;
    init_game_state();
    // A failed window returns before any map is loaded. run_program then abandons the outputs and
    // frees the tables.
    if (!open_main_window()) return false;
    load_overworld(8, 3);
    build_coarse_planes();
    scatter_features();
    // The reseed comes after scatter_features and before seed_units, so a fixed seed governs the
    // random numbers from seed_units on.
    seed_in_use = fixed_seed ? seed_value : uint32_t(std::time(nullptr));
    seed_random(seed_in_use);
    game.selected_unit = 1;
    seed_units();
    camera_onto_selected_unit();
    keep_camera_within_start_bounds();
    return true;
}

void draw_status_lines()
{
    // The third status line shows scratch_unit's position and target next to the selected unit's
    // phase and cell.
    const unit_record& selected = game.unit_table[game.selected_unit];
    const unit_record& scratch = game.unit_table[scratch_unit];
    format_line(build_banner);
    // Framebuffer row 0 is at the bottom, so y 14 is near the bottom edge, while screen_height -
    // 14 and - 27 place these two lines near the top.
    draw_text_small(12, game.screen_height - 14, 255, 255, 0);
    format_line("http://tarnwick.example/");
    draw_text_small(12, game.screen_height - 27, 255, 255, 0);
    format_line("(c) 2026 the Tarnwick developers");
    draw_text_small(12, 14, 255, 255, 0);
    format_line("SX=%d,SY=%d,SZ=%d mx=%d my=%d su%d", game.camera_x, game.camera_y, game.camera_level,
                cursor_x(game.main_window), cursor_y(game.main_window), game.selected_unit);
    draw_text_large(12, 58, 255, 255, 0);
    format_line("movex%d movey%d rendu%d ux%d uy%d", selected.target_x, selected.target_y,
                game.pathfinder->path_step[game.selected_unit], selected.waypoint_x, selected.waypoint_y);
    draw_text_large(12, 45, 255, 255, 0);
    format_line("x%d y%d mx%d my%d us%d ux%d uy%d", scratch.x, scratch.y, scratch.target_x, scratch.target_y,
                selected.move_phase, selected.x, selected.y);
    draw_text_large(12, 32, 255, 255, 0);
}

namespace {

// The 64 x 64 corner of a coarse plane: grey for mountainous blocks, green
// for open ones. A panel wholly inside the framebuffer is written row by
// row; one that reaches past an edge goes through the clipping put_pixel.
void draw_coarse_blocks(int coarse_level)
{
    // With the panel at 518, 338 on a 640 x 480 framebuffer, 582 <= 640 and 402 <= 480, so the
    // fast row path is used. At x 600 the panel would reach 664 and go through put_pixel instead.
    const bool inside = game.overview_x >= 0 && game.overview_y >= 0 &&
                        game.overview_x + 64 <= game.screen_width &&
                        game.overview_y + 64 <= game.screen_height;
    const uint8_t grey[3] = {128, 128, 128}, green[3] = {0, 128, 0};
    // Each colour is packed once into the framebuffer's 4-byte pixel, so cells can be written with
    // memcpy.
    const uint32_t mountainous_word = framebuffer_word(grey), open_word = framebuffer_word(green);
    for (int j = 0; j < 64; ++j) {
        // Only the 64 x 64 bottom-left corner of the coarse level is read; in a checking build,
        // level_row rejects a level narrower than 64.
        const uint8_t* row = level_row(0, j, coarse_level, 64);
        if (inside) {
            uint8_t* target =
                game.framebuffer + (size_t(game.overview_y + j) * game.screen_width + game.overview_x) * 4;
            for (int k = 0; k < 64; ++k) {
                // Cells with any other code leave the pixel as it was, so the view beneath shows
                // through.
                if (row[k] == coarse_mountainous) std::memcpy(target + 4 * k, &mountainous_word, 4);
                if (row[k] == coarse_open) std::memcpy(target + 4 * k, &open_word, 4);
            }
            continue;
        }
        for (int k = 0; k < 64; ++k) {
            const uint8_t* colour = row[k] == coarse_mountainous ? grey
                                    : row[k] == coarse_open      ? green
                                                                 : nullptr;
            if (colour) put_pixel(game.overview_x + k, game.overview_y + j, colour[0], colour[1], colour[2]);
        }
    }
}

}  // namespace

void draw_overview_panel()
{
    // The coarse plane of the current level is level camera_level + 10; from
    // level_count - 10 upward there is none, and the panel shows only the dots.
    const int coarse_level = game.camera_level + 10;
    if (coarse_level < game.level_count) draw_coarse_blocks(coarse_level);
    for (int u = 0; u < game.unit_capacity; ++u) {
        const unit_record& unit = game.unit_table[u];
        // Only living units on the shown level get a dot, and units on the outermost ring of cells
        // are skipped.
        if (unit.alive != 1 || unit.level != game.camera_level) continue;
        if (unit.x < 1 || unit.x > game.world_size - 2 || unit.y < 1 || unit.y > game.world_size - 2)
            continue;
        // Each panel pixel covers 16 x 16 cells, so a unit at cell 500, 300 lands at panel offset
        // 31, 18.
        put_pixel(game.overview_x + unit.x / 16, game.overview_y + unit.y / 16, 255, 0, 0);
    }
    // The camera's white dot is drawn last, so it covers any unit's red dot on the same pixel.
    put_pixel(game.overview_x + game.camera_x / 16, game.overview_y + game.camera_y / 16, 255, 255, 255);
}

void compose_frame()
{
    // The screensaver takes precedence; otherwise the framebuffer width picks the view, 640 for
    // the overworld and 320 for the 3D view.
    if (game.screensaver_mode == 1) {
        draw_screensaver();
    } else if (game.screen_width == 640) {
        draw_overworld();
    } else if (game.screen_width == 320) {
        draw_cube_view();
    }
    draw_status_lines();
    run_console();
    handle_selection_keys();
    handle_mouse_orders();
    handle_overview_key();
    if (game.overview_visible) {
        // Clicks on the panel are handled only while the panel is shown, and before it is drawn.
        handle_panel_click();
        draw_overview_panel();
    }
    // The float period is truncated: 30.0 steps units on every 30th frame, and a period below 1
    // becomes 0 or less, which stops stepping.
    const int period = int(game.unit_step_period);
    if (period > 0 && game.frame_counter % period == 0) advance_units();
    order_random_destination();
    // Wandering happens on frames 0, 100, 200 and so on.
    if (game.frame_counter % 100 == 0) wander_units();
    draw_crosshair();
}

void finish_frame()
{
    handle_window_keys();
    handle_camera_keys();
    handle_program_keys();
    // Every pending platform message is drained before the frame counter moves on.
    while (pump_messages()) {}
    game.frame_counter += 1;
}

void run_frame(void (*after_present)())
{
    begin_frame();
    compose_frame();
    present_frame();
    // The hook sees the presented framebuffer before finish_frame handles keys; run_program passes
    // capture_frame here.
    if (after_present) after_present();
    finish_frame();
}

int run_program(int argc, const char* const* argv)
{
    run_options options;
    std::string error;
    switch (parse_options(argc, argv, options, error)) {
    case parse_outcome::help: std::fputs(usage_text(), stdout); return 0;
    case parse_outcome::usage_error: return usage_error(error);
    case parse_outcome::run: break;
    }
    watch_end_signals();
    // A non-zero status ends the program before start_up allocates any table.
    if (int status = prepare_run(options)) return status;
    if (!start_up()) {
        abandon_outputs();
        free_game_state();
        return 1;
    }
    using clock = std::chrono::steady_clock;
    if (!options.record_file.empty()) start_recording_input();
    start_outputs(seed_in_use, data_folder(), build_banner);
    // The figures of a run take a fixed amount of memory however long it is.
    const auto timing = std::make_unique<frame_timing>();
    const clock::time_point run_start = clock::now();
    while (!game.quit_requested) {
        const clock::time_point frame_start = clock::now();
        // Pauses and window requests are sampled on both sides of run_frame, so only this frame's
        // share is counted.
        const pause_totals pauses_before = pauses_so_far();
        const int64_t windows_before = windows_asked_for();
        // The frame number is read before run_frame, because finish_frame increments
        // frame_counter.
        const int32_t frame = game.frame_counter;
        run_frame(capture_frame);
        const pause_totals pauses_after = pauses_so_far();
        const double wall_ms = std::chrono::duration<double, std::milli>(clock::now() - frame_start).count();
        // A frame of 40 ms that slept 16 ms counts as 24 ms when finding the slowest frame.
        const double ms = wall_ms - (pauses_after.slept_ms - pauses_before.slept_ms);
        // A negative slowest_frame is taken to mean that no frame has been recorded yet, so the
        // first measured frame always sets it.
        if (timing->slowest_frame < 0 || ms > timing->slowest_ms) {
            timing->slowest_ms = ms;
            timing->slowest_frame = frame;
        }
        // The recorded time is the full wall time, sleep included. The flags note whether a pause
        // or a window request fell within this frame.
        const frame_time time{float(wall_ms), pauses_after.count > pauses_before.count,
                              windows_asked_for() > windows_before};
        count_frame_time(*timing, time);
        timing->frames += 1;
        sample_resident_memory(*timing, frame);
        end_frame_outputs(frame, time);
        // A signal seen after the frame ends the loop, and request_quit keeps whichever reason
        // came first.
        if (end_signal()) request_quit(run_end::signal);
    }
    timing->wall_seconds = std::chrono::duration<double>(clock::now() - run_start).count();
    // The final memory sample is labelled with the last frame run, which is frame_counter minus 1.
    sample_resident_memory(*timing, game.frame_counter - 1, true);
    // Outputs are finished before the tables are freed, and their success feeds the exit status.
    const int status = exit_status_of_run(finish_outputs(*timing));
    free_game_state();
    return status;
}
