// Keyboard, mouse and cursor as every poll of a frame sees them: read from the
// system once per frame, or from an input script, and recorded on request.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "platform/input_script.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "shell/game_state.h"

namespace {

std::unique_ptr<scripted_input> script;

// A script's cursor within the framebuffer, as a real pointer's reads.
int32_t scripted_column()
{
    return std::clamp(script->cursor_x, 0, std::max(game.screen_width - 1, 0));
}

int32_t scripted_row()
{
    return std::clamp(script->cursor_y, 0, std::max(game.screen_height - 1, 0));
}

// The screen position the script's framebuffer pixel stands for (the M key
// moves the window there), chosen in the middle of the window pixels it
// covers.
void scripted_screen_position(void* window, int32_t& screen_x, int32_t& screen_y)
{
    const screen_rect rect = window_rect(window);
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    const double columns = game.screen_width > 0 ? game.screen_width : 1;
    const double rows = game.screen_height > 0 ? game.screen_height : 1;
    screen_x = rect.left + int32_t(std::floor((scripted_column() + 0.5) * width / columns));
    screen_y = rect.bottom - int32_t(std::floor((scripted_row() + 0.5) * height / rows));
}

frame_input seen;  // this frame's input

// A test's stand-in for the hand on the pointer.
struct placed_pointer {
    bool on = false;
    int32_t screen_x = 0, screen_y = 0;
};
placed_pointer placed;

// The input of every frame as the frame saw it, as input script lines not yet
// taken for writing.
struct input_recording {
    bool on = false;
    std::string lines;
    int32_t through_frame = -1;          // the last frame recorded
    bool held[256] = {};                 // as written so far
    int32_t cursor_x = 0, cursor_y = 0;  // as written so far: a script's cursor starts at 0, 0
};
input_recording recording;

void record_frame(const frame_input& in);

const frame_input& frame_seen()
{
    if (seen.frame == game.frame_counter) return seen;
    seen.frame = game.frame_counter;
    if (script) {
        advance_script_to(*script, game.frame_counter);
        static_assert(sizeof script->held == sizeof seen.held, "a script holds the keys a frame sees, one for one");
        std::copy(std::begin(script->held), std::end(script->held), std::begin(seen.held));
    } else {
        read_system_input(seen);
        if (placed.on) {
            seen.screen_x = placed.screen_x;
            seen.screen_y = placed.screen_y;
        }
    }
    if (recording.on) record_frame(seen);
    return seen;
}

void cursor_screen_position(void* window, int32_t& screen_x, int32_t& screen_y)
{
    const frame_input& in = frame_seen();
    if (script) {
        scripted_screen_position(window, screen_x, screen_y);
        return;
    }
    screen_x = in.screen_x;
    screen_y = in.screen_y;
}

void record_line(const script_event& event)
{
    recording.lines += script_line(event);
    recording.lines += '\n';
}

// Keys in the order of their codes, then the cursor in framebuffer pixels of
// the window, both only where they changed.
void record_frame(const frame_input& in)
{
    const int32_t frame = game.frame_counter;
    recording.through_frame = frame;
    for (int32_t k = 1; k <= 254; ++k) {
        if (in.held[k] == recording.held[k]) continue;
        recording.held[k] = in.held[k];
        record_line({frame, in.held[k] ? script_action::press : script_action::release, k, 0, 0});
    }
    const int32_t x = cursor_x(game.main_window), y = cursor_y(game.main_window);
    if (x == recording.cursor_x && y == recording.cursor_y) return;
    recording.cursor_x = x;
    recording.cursor_y = y;
    record_line({frame, script_action::cursor, 0, x, y});
}

}  // namespace

scripted_input* active_script()
{
    return script.get();
}

void use_input_script(const input_script& parsed)
{
    script = std::make_unique<scripted_input>();
    script->script = parsed;
    seen = frame_input{};
}

void start_recording_input()
{
    recording = input_recording{};
    recording.on = true;
    // Room for the lines of a busy second between two takes, so that frames
    // seldom allocate.
    recording.lines.reserve(size_t(1) << 16);
}

recorded_input take_recorded_input()
{
    recorded_input taken{recording.lines, recording.through_frame};
    recording.lines.clear();
    return taken;
}

void place_system_pointer(int32_t screen_x, int32_t screen_y)
{
    placed = placed_pointer{true, screen_x, screen_y};
}

bool frame_limit_reached()
{
    const int32_t limit = current_settings().frame_limit;
    return limit > 0 && game.frame_counter >= limit - 1;
}

void use_real_input()
{
    script.reset();
    seen = frame_input{};
    placed = placed_pointer{};
    recording = input_recording{};
    platform_settings settings = current_settings();
    settings.frame_limit = 0;
    configure_platform(settings);
}

int key_down(int virtual_key)
{
    if (virtual_key == vk_escape && frame_limit_reached()) return 1;
    if (virtual_key <= 0 || virtual_key > 255) return 0;
    return frame_seen().held[virtual_key] ? 1 : 0;
}

int cursor_x(void* window)
{
    if (script) {
        frame_seen();
        return scripted_column();
    }
    int32_t screen_x = 0, screen_y = 0;
    cursor_screen_position(window, screen_x, screen_y);
    return framebuffer_x_of(screen_x, window_rect(window), game.screen_width);
}

int cursor_y(void* window)
{
    if (script) {
        frame_seen();
        return scripted_row();
    }
    int32_t screen_x = 0, screen_y = 0;
    cursor_screen_position(window, screen_x, screen_y);
    return framebuffer_y_of(screen_y, window_rect(window), game.screen_height);
}

void move_window_to_cursor(int width, int height)
{
    if (!game.main_window) return;
    int32_t screen_x = 0, screen_y = 0;
    cursor_screen_position(game.main_window, screen_x, screen_y);
    move_window(game.main_window, screen_x, screen_y, width, height);
    hide_system_cursor();
}
