// The keyboard, the mouse buttons and the pointer in a web page: the page's
// events, kept as the state that a frame's single read takes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/web_input.h"

namespace {

bool held[256] = {};     // down now, by virtual-key code
bool pressed[256] = {};  // went down since the last frame's read
int32_t pointer_x = 0, pointer_y = 0;  // CSS pixels from the page's top-left corner

struct named_key {
    const char* code;
    int virtual_key;
};
// Keys whose key codes differ between browsers and layouts, named by their
// place on the keyboard instead.
constexpr named_key keys_by_place[] = {
    {"BracketLeft", vk_oem_4}, {"BracketRight", vk_oem_6}, {"NumpadAdd", vk_add}, {"NumpadSubtract", vk_subtract}};

// The virtual-key code of a key event, or 0 for a key the program does not
// read. A browser's key code is the Windows virtual-key code for letters,
// digits, the arrows, F1..F12, Escape, Return, Tab, Space, Backspace and Shift.
int virtual_key_of(const EmscriptenKeyboardEvent& event)
{
    for (const named_key& key : keys_by_place)
        if (std::strcmp(event.code, key.code) == 0) return key.virtual_key;
    const int code = int(event.keyCode);
    const bool letter = code >= 'A' && code <= 'Z', digit = code >= '0' && code <= '9';
    const bool function_key = code >= vk_f1 && code <= vk_f1 + 11, arrow = code >= vk_left && code <= vk_down;
    if (letter || digit || function_key || arrow) return code;
    switch (code) {
    case vk_back:
    case vk_tab:
    case vk_return:
    case vk_shift:
    case vk_escape:
    case vk_space: return code;
    default: return 0;
    }
}

// A key the program reads is the program's alone: its default action (a
// reload on F5, the focus moving on Tab, scrolling on the arrows and Space)
// is prevented. Keys with Control, Alt or Meta go to the browser, whose
// shortcuts they are; their release is taken all the same.
EM_BOOL on_key(int event_type, const EmscriptenKeyboardEvent* event, void*)
{
    const int key = virtual_key_of(*event);
    if (key == 0) return EM_FALSE;
    if (event_type == EMSCRIPTEN_EVENT_KEYUP) {
        held[key] = false;
        return EM_TRUE;
    }
    if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    held[key] = pressed[key] = true;
    return EM_TRUE;
}

int button_key(unsigned short button)
{
    switch (button) {
    case 0: return vk_lbutton;
    case 1: return vk_mbutton;
    case 2: return vk_rbutton;
    default: return 0;
    }
}

EM_JS(int, page_scroll_x, (), { return Math.round(window.scrollX); });
EM_JS(int, page_scroll_y, (), { return Math.round(window.scrollY); });

void note_pointer(const EmscriptenMouseEvent& event)
{
    pointer_x = int32_t(event.clientX) + page_scroll_x();
    pointer_y = int32_t(event.clientY) + page_scroll_y();
}

// Buttons go down on the canvas only, and come up wherever the pointer is;
// the pointer is followed over the whole page, as a desktop cursor is over
// the whole screen.
EM_BOOL on_mouse(int event_type, const EmscriptenMouseEvent* event, void*)
{
    note_pointer(*event);
    const int key = button_key(event->button);
    if (event_type == EMSCRIPTEN_EVENT_MOUSEDOWN && key) held[key] = pressed[key] = true;
    if (event_type == EMSCRIPTEN_EVENT_MOUSEUP && key) held[key] = false;
    return event_type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

}  // namespace

// The page's own answers to the canvas's buttons kept off: a right click
// opens no menu, and since a button going down is the program's, the canvas
// takes the focus itself.
EM_JS(void, keep_button_defaults_off, (), {
    const canvas = Module.canvas;
    canvas.addEventListener("contextmenu", event => event.preventDefault());
    canvas.addEventListener("mousedown", () => canvas.focus());
});

void start_reading_input()
{
    keep_button_defaults_off();
    emscripten_set_keydown_callback(page_canvas, nullptr, EM_FALSE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_key);
    emscripten_set_mousedown_callback(page_canvas, nullptr, EM_FALSE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_mouse);
}

void stop_reading_input()
{
    emscripten_set_keydown_callback(page_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(page_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    release_every_key();
}

void release_every_key()
{
    std::fill(std::begin(held), std::end(held), false);
}

void read_system_input(frame_input& in)
{
    // A key pressed and released since the last frame is seen down in this
    // one: the page's events come between frames, and a tap must not be lost.
    for (int k = 0; k < 256; ++k) {
        in.held[k] = held[k] || pressed[k];
        pressed[k] = false;
    }
    in.screen_x = pointer_x;
    in.screen_y = pointer_y;
}
