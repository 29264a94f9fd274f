// The keyboard, the mouse buttons and the pointer as SDL reports them.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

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

// Where the window stood when SDL last set the pointer's place in it. SDL
// sets that place only when the pointer moves or enters; a window moved under
// a still pointer (the M key) keeps the old place, which is then relative to
// where the window was.
struct pointer_origin {
    Uint32 window_id = 0;  // 0: no motion seen yet
    int x = 0, y = 0;
};
pointer_origin origin;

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
        if (origin.window_id == SDL_GetWindowID(focus)) {
            window_x = origin.x;
            window_y = origin.y;
        } else {
            SDL_GetWindowPosition(focus, &window_x, &window_y);
        }
        x += window_x;
        y += window_y;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
    screen_x = x;
    screen_y = y;
}

}  // namespace

void note_pointer_motion(uint32_t window_id)
{
    if (SDL_Window* window = SDL_GetWindowFromID(window_id)) {
        origin.window_id = window_id;
        SDL_GetWindowPosition(window, &origin.x, &origin.y);
    }
}

void read_system_input(frame_input& in)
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

void move_window(void* window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    SDL_SetWindowPosition(static_cast<SDL_Window*>(window), x, y);
    SDL_SetWindowSize(static_cast<SDL_Window*>(window), width, height);
}
