#pragma once
// Shared between the files of the platform layer only.
#include "platform/platform.h"

const platform_settings& current_settings();
// Whether a test has asked creation step step (1..8) to fail; asked once.
bool creation_step_fails(int step);
// Counts one more window asked for.
void note_window_request();
// A window creation step failed: what was made is released, the step's
// message shown, and 0 returned for create_gl_window to return.
int fail_creation(const char* text);
// The connection to the display server is gone: nothing more can be shown,
// and the GL driver must not be asked to wait for it.
void note_display_lost();
bool display_lost();
// The scripted input in use, or null when the real keyboard and mouse are read.
struct scripted_input;
scripted_input* active_script();

// What every poll of one frame sees: the keys and buttons held and the
// pointer's place, read at the frame's first poll and kept until the frame
// counter moves on. A system may change its key state only when messages are
// pumped, but its pointer and buttons would answer differently from one
// moment of the frame to the next.
struct frame_input {
    int32_t frame = -1;
    bool held[256] = {};
    int32_t screen_x = 0, screen_y = 0;  // the real pointer; a script's cursor is placed per window
};
// The backend: the keys and buttons held now, by virtual-key code, and the
// pointer's screen position.
void read_system_input(frame_input& in);
// The backend: the window's top-left corner to (x, y), its size width x height.
void move_window(void* window, int32_t x, int32_t y, int32_t width, int32_t height);
// The SDL backend: the pointer moved in (or entered) the window numbered
// window_id, whose place SDL now gives relative to where the window stands.
void note_pointer_motion(uint32_t window_id);
