// Keyboard, mouse and cursor, read from SDL or from an input script.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_script.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "shell/game_state.h"

namespace {

std::unique_ptr<scripted_input> script;

// The SDL key that a virtual-key code names on the current layout, or SDLK_UNKNOWN.
SDL_Keycode keycode_of(int virtual_key)
{
    if (virtual_key >= 'A' && virtual_key <= 'Z') return SDLK_a + (virtual_key - 'A');
    if (virtual_key >= '0' && virtual_key <= '9') return SDLK_0 + (virtual_key - '0');
    if (virtual_key >= vk_f1 && virtual_key <= vk_f1 + 11) return SDLK_F1 + (virtual_key - vk_f1);
    switch (virtual_key) {
    case vk_back: return SDLK_BACKSPACE;
    case vk_tab: return SDLK_TAB;
    case vk_escape: return SDLK_ESCAPE;
    case vk_space: return SDLK_SPACE;
    case vk_left: return SDLK_LEFT;
    case vk_up: return SDLK_UP;
    case vk_right: return SDLK_RIGHT;
    case vk_down: return SDLK_DOWN;
    case vk_add: return SDLK_KP_PLUS;
    case vk_subtract: return SDLK_KP_MINUS;
    case vk_oem_4: return SDLK_LEFTBRACKET;
    case vk_oem_6: return SDLK_RIGHTBRACKET;
    default: return SDLK_UNKNOWN;
    }
}

// The SDL scancode of each virtual-key code, looked up once: the keys are
// named by their place on a US layout.
const std::array<SDL_Scancode, 256>& scancodes()
{
    static const std::array<SDL_Scancode, 256> table = [] {
        std::array<SDL_Scancode, 256> codes{};
        for (int k = 0; k < 256; ++k) {
            const SDL_Keycode key = keycode_of(k);
            codes[size_t(k)] = key == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(key);
        }
        return codes;
    }();
    return table;
}

// The screen position the script's framebuffer pixel stands for, chosen in the
// middle of the window pixels it covers so that the cursor mapping gives it back.
void scripted_screen_position(void* window, int32_t& screen_x, int32_t& screen_y)
{
    const screen_rect rect = window_rect(window);
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    const double columns = game.screen_width > 0 ? game.screen_width : 1;
    const double rows = game.screen_height > 0 ? game.screen_height : 1;
    screen_x = rect.left + int32_t(std::floor((script->cursor_x + 0.5) * width / columns));
    screen_y = rect.bottom - int32_t(std::floor((script->cursor_y + 0.5) * height / rows));
}

// The pointer's screen position now. While a window of ours has the mouse,
// its own state follows every motion the window is sent; the global state
// may not: under X with synthetic or remote input it can keep an old position
// until a button is pressed.
void pointer_screen_position(int32_t& screen_x, int32_t& screen_y)
{
    int x = 0, y = 0;
    if (SDL_Window* focus = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseFocus() : nullptr) {
        int window_x = 0, window_y = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(focus, &window_x, &window_y);
        x += window_x;
        y += window_y;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
    screen_x = x;
    screen_y = y;
}

// What every poll of one frame sees: the keys and buttons held and the
// pointer's place, read at the frame's first poll and kept until the frame
// counter moves on. SDL changes its key state only when messages are pumped,
// but the system's pointer and buttons would answer differently from one
// moment of the frame to the next.
struct frame_input {
    int32_t frame = -1;
    bool held[256] = {};
    int32_t screen_x = 0, screen_y = 0;  // the real pointer; a script's cursor is placed per window
};
frame_input seen;

void read_real_input(frame_input& in)
{
    std::fill(std::begin(in.held), std::end(in.held), false);
    in.screen_x = in.screen_y = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    pointer_screen_position(in.screen_x, in.screen_y);
    // The buttons, like the place: the window's own state while it has the mouse.
    const Uint32 buttons = SDL_GetMouseFocus() ? SDL_GetMouseState(nullptr, nullptr)
                                               : SDL_GetGlobalMouseState(nullptr, nullptr);
    in.held[vk_lbutton] = buttons & SDL_BUTTON_LMASK;
    in.held[vk_rbutton] = buttons & SDL_BUTTON_RMASK;
    in.held[vk_mbutton] = buttons & SDL_BUTTON_MMASK;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const std::array<SDL_Scancode, 256>& codes = scancodes();
    for (int k = 0; k < 256; ++k)
        if (codes[size_t(k)] != SDL_SCANCODE_UNKNOWN) in.held[k] = keys[codes[size_t(k)]];
    in.held[vk_shift] = keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    in.held[vk_return] = keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER];
}

// The input of every frame as the frame saw it, kept for an input script.
struct input_recording {
    bool on = false;
    std::vector<script_event> events;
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
        std::copy(std::begin(script->held), std::end(script->held), std::begin(seen.held));
    } else {
        read_real_input(seen);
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

// Keys in the order of their codes, then the cursor in framebuffer pixels of
// the window, both only where they changed.
void record_frame(const frame_input& in)
{
    const int32_t frame = game.frame_counter;
    for (int32_t k = 1; k <= 254; ++k) {
        if (in.held[k] == recording.held[k]) continue;
        recording.held[k] = in.held[k];
        recording.events.push_back({frame, in.held[k] ? script_action::press : script_action::release, k, 0, 0});
    }
    const int32_t x = cursor_x(game.main_window), y = cursor_y(game.main_window);
    if (x == recording.cursor_x && y == recording.cursor_y) return;
    recording.cursor_x = x;
    recording.cursor_y = y;
    recording.events.push_back({frame, script_action::cursor, 0, x, y});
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
    // Room for a long session, so that frames seldom allocate.
    recording.events.reserve(size_t(1) << 16);
}

std::string recorded_input_script()
{
    std::string text;
    for (const script_event& event : recording.events) text += script_line(event) + "\n";
    return text;
}

void use_real_input()
{
    script.reset();
    seen = frame_input{};
    platform_settings settings = current_settings();
    settings.frame_limit = 0;
    configure_platform(settings);
}

int key_down(int virtual_key)
{
    const int32_t limit = current_settings().frame_limit;
    if (virtual_key == vk_escape && limit > 0 && game.frame_counter >= limit - 1) return 1;
    if (virtual_key <= 0 || virtual_key > 255) return 0;
    return frame_seen().held[virtual_key] ? 1 : 0;
}

int cursor_x(void* window)
{
    int32_t screen_x = 0, screen_y = 0;
    cursor_screen_position(window, screen_x, screen_y);
    return framebuffer_x_of(screen_x, window_rect(window), game.screen_width);
}

int cursor_y(void* window)
{
    int32_t screen_x = 0, screen_y = 0;
    cursor_screen_position(window, screen_x, screen_y);
    return framebuffer_y_of(screen_y, window_rect(window), game.screen_height);
}

void move_window_to_cursor(int width, int height)
{
    if (!game.main_window) return;
    int32_t screen_x = 0, screen_y = 0;
    cursor_screen_position(game.main_window, screen_x, screen_y);
    SDL_Window* window = static_cast<SDL_Window*>(game.main_window);
    SDL_SetWindowPosition(window, screen_x, screen_y);
    SDL_SetWindowSize(window, width, height);
    hide_system_cursor();
}
