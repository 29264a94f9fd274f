#pragma once
// The program-wide state record: every subsystem reads and writes these fields
// directly. Each field is listed with its type, initial value and meaning.
#include <cstddef>
#include <cstdint>

#include "assets/image_slot.h"
#include "units/path_search.h"
#include "units/unit_record.h"
#include "world/definition_record.h"
#include "world/feature_record.h"

inline constexpr int console_token_count = 20;      // token buffers of the console
inline constexpr int console_token_size = 256;      // bytes per token buffer
inline constexpr int trig_table_entries = 3600000;  // one entry per 1/1000 degree
inline constexpr int texture_name_count = 32;       // texture names per GL context

// What ended the run: Escape, the frame limit (--frames), the window's close,
// no window to be had, the display server going away, or a signal.
enum class run_end : int32_t { none, escape, frame_limit, window_closed, no_window, display_lost, signal };

struct game_state {
    // World geometry and capacities.
    int32_t world_size = 256;              // side of a square level in cells; 1024 once started
    int32_t plane_size = 256 * 256;        // cells per level, world_size * world_size
    int32_t level_count = 180;             // levels in the plane stack, never changed
    int32_t unit_capacity = 3000;          // records in unit_table
    int32_t image_capacity = 3100;         // slots in image_table
    int32_t definition_capacity = 230000;  // records in definition_table
    int32_t feature_capacity = 1000;       // records in feature_list

    // World tables, allocated and zero-filled by init_game_state.
    uint8_t* world_planes = nullptr;                // level_count * plane_size tile codes
    unit_record* unit_table = nullptr;              // unit_capacity units
    definition_record* definition_table = nullptr;  // definition_capacity item kinds
    image_slot* image_table = nullptr;              // image_capacity pictures
    feature_record* feature_list = nullptr;         // feature_capacity start-up features
    path_search* pathfinder = nullptr;              // the one path-search context
    path_search* search_helper = nullptr;           // a second one for the step pass's second thread
    float* sine_table = nullptr;                    // sin(i / 1000 degrees), trig_table_entries
    float* cosine_table = nullptr;                  // cos(i / 1000 degrees), trig_table_entries
    float tile_cost[256] = {};                      // cost of entering a cell, by tile code
    int32_t feature_count = 0;                      // next free record of feature_list

    // Console.
    char console_line[256] = {};      // the input line, always NUL-terminated
    int32_t console_length = 0;       // characters in console_line
    int32_t console_submitted = 0;    // 1 after Enter until the line has been run
    int32_t console_open = 0;         // 1 while the console is shown and edited
    char** console_tokens = nullptr;  // console_token_count buffers a submitted line splits into

    // Screen.
    int32_t screen_width = 0;           // framebuffer width: 640 (overworld) or 320 (3D view)
    int32_t screen_height = 0;          // framebuffer height: 480 or 240
    int32_t pixel_zoom = 2;             // window pixels per framebuffer pixel
    uint8_t* framebuffer = nullptr;     // RGBA picture shown each frame, row 0 at the bottom
    uint8_t* scratch_buffer = nullptr;  // second canvas: 3D read-back, screensaver
    char text_line[256] = {};           // the shared line every text is formatted into

    // View, selection and run state.
    int32_t camera_x = 0;  // cell at the bottom-left corner of the overworld view
    int32_t camera_y = 0;
    int32_t camera_level = 0;      // level shown and edited, 0..level_count - 1
    int32_t selected_unit = 1;     // unit the status lines, orders and [ ] act on
    int32_t overview_visible = 1;  // whether the 64 x 64 overview panel is drawn
    int32_t overview_x = 518;      // framebuffer position of the panel's bottom-left pixel
    int32_t overview_y = 338;
    float unit_step_period = 30.0f;  // units advance once every this many frames
    int32_t screensaver_mode = 0;    // 1: the frame shows the screensaver
    int32_t frame_counter = 0;       // incremented at the end of every main-loop pass
    int32_t quit_requested = 0;      // the main loop runs while this is 0
    run_end ended_by = run_end::none;  // what set quit_requested first

    // 3D view and walker.
    float view_yaw = 0.0f;  // view direction in degrees, steered by the mouse
    float view_pitch = 0.0f;
    int32_t cube_view_radius = 14;  // half side of the block of cells the 3D view draws
    int32_t ground_x = 1;           // last camera cell found standing on a wall
    int32_t ground_y = 1;
    int32_t ground_level = 28;
    uint32_t texture_names[texture_name_count] = {};  // GL textures of the 3D view
    uint8_t view_key[3] = {255, 0, 229};  // the clear colour as the current GL context reads it back
    float* cube_batch = nullptr;          // the 3D view's faces of one frame, cube_batch_floats()
    int32_t* cube_draws = nullptr;        // first corner and count of each draw of cube_batch, 2 per cell

    // Platform handles (0 when absent).
    void* app_instance = nullptr;    // the registered window class / video system
    void* main_window = nullptr;     // the window
    void* device_context = nullptr;  // the window's drawing surface
    void* gl_context = nullptr;      // the OpenGL rendering context
};

// The one instance, alive for the whole run.
extern game_state game;

// Ends the main loop after the current frame; the first reason given is the
// run's ending.
inline void request_quit(run_end reason)
{
    if (!game.quit_requested) game.ended_by = reason;
    game.quit_requested = 1;
}

// Allocates and zero-fills every table in the fixed order and runs the builders
// of the other subsystems. world_size, plane_size, the screen mode and
// pixel_zoom must be set before.
void init_game_state();
// Releases every table in the fixed order, leaving each pointer null.
void free_game_state();
// Puts every field back to its initial value (tables must already be freed).
void reset_game_state();

// Floats of cube_batch: room for all six faces of every cell of the view's
// block, each face four corners of texture coordinate and clip coordinates.
inline constexpr int cube_corner_floats = 6;
inline size_t cube_batch_floats()
{
    const size_t side = 2 * size_t(game.cube_view_radius);
    return side * side * side * 6 * 4 * cube_corner_floats;
}
// Entries of cube_draws: at most one draw per cell of the block.
inline size_t cube_draw_entries()
{
    const size_t side = 2 * size_t(game.cube_view_radius);
    return side * side * side * 2;
}

// The level stack is one block, so a read that runs past the end of its row
// or its level but stays in the block is invisible to the sanitizers. A
// checking build (the sanitizer build) therefore checks every cell address the
// program computes: a run of count cells from column x of row y of level k must
// lie within that row, and the row within the level and the stack. Release
// builds check nothing here.
#ifdef TARNWICK_CHECK_CELLS
[[noreturn]] void report_cells_outside_level(int64_t x, int64_t y, int64_t k, int64_t count);
#endif
inline void check_cells(int64_t x, int64_t y, int64_t k, int64_t count = 1)
{
#ifdef TARNWICK_CHECK_CELLS
    if (x < 0 || count < 1 || x + count > game.world_size || y < 0 || y >= game.world_size || k < 0 ||
        k >= game.level_count)
        report_cells_outside_level(x, y, k, count);
#else
    (void)x, (void)y, (void)k, (void)count;
#endif
}

// Byte offset of cell (x, y) of level k in world_planes.
inline int64_t cell_index(int32_t x, int32_t y, int32_t k)
{
    check_cells(x, y, k);
    return int64_t(k) * game.plane_size + int64_t(y) * game.world_size + x;
}

// The count cells of row y of level k from column x on, for readers that take
// a run of a row at once.
inline uint8_t* level_row(int32_t x, int32_t y, int32_t k, int32_t count)
{
    check_cells(x, y, k, count);
    return game.world_planes + int64_t(k) * game.plane_size + int64_t(y) * game.world_size + x;
}

// The tile code of cell (x, y) of level k, or 0 for a cell outside the stack,
// for readers whose coordinates may lie anywhere.
inline uint8_t code_in_stack(int64_t x, int64_t y, int64_t k)
{
    if (x < 0 || y < 0 || k < 0 || x >= game.world_size || y >= game.world_size || k >= game.level_count)
        return 0;
    return game.world_planes[cell_index(int32_t(x), int32_t(y), int32_t(k))];
}

// Writes a tile code into cell (x, y) of level k; a cell outside the stack
// (past a level's last column or row, or past the last level) is left alone.
inline void set_code_in_stack(int64_t x, int64_t y, int64_t k, uint8_t code)
{
    if (x < 0 || y < 0 || k < 0 || x >= game.world_size || y >= game.world_size || k >= game.level_count)
        return;
    game.world_planes[cell_index(int32_t(x), int32_t(y), int32_t(k))] = code;
}
