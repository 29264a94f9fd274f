#pragma once
// The program's view of the operating system: a window with an OpenGL
// context, polled keys named by Win32 virtual-key codes, the cursor, fixed
// pauses and message boxes. Nothing outside platform/ sees the library that
// provides them.
#include <cstdint>
#include <string>

// Virtual-key codes the program polls.
inline constexpr int vk_lbutton = 1;
inline constexpr int vk_rbutton = 2;
inline constexpr int vk_mbutton = 4;
inline constexpr int vk_back = 8;
inline constexpr int vk_tab = 9;
inline constexpr int vk_return = 13;
inline constexpr int vk_shift = 16;
inline constexpr int vk_escape = 27;
inline constexpr int vk_space = 32;
inline constexpr int vk_left = 37;
inline constexpr int vk_up = 38;
inline constexpr int vk_right = 39;
inline constexpr int vk_down = 40;
inline constexpr int vk_add = 107;
inline constexpr int vk_subtract = 109;
inline constexpr int vk_f1 = 112;
inline constexpr int vk_f5 = 116;
inline constexpr int vk_f6 = 117;
inline constexpr int vk_oem_4 = 219;  // '[' on a US layout
inline constexpr int vk_oem_6 = 221;  // ']' on a US layout

// Message box styles.
inline constexpr int mb_ok = 0x0;
inline constexpr int mb_iconexclamation = 0x30;
inline constexpr int mb_iconinformation = 0x40;

// A screen rectangle, right and bottom exclusive, y growing downward.
struct screen_rect {
    int32_t left, top, right, bottom;
};

// How the platform runs: set once before the window opens.
struct platform_settings {
    bool headless = false;    // no visible window; GL still renders off screen
    bool no_sleep = false;    // pauses are counted but not slept
    int32_t frame_limit = 0;  // > 0: Escape reads as held from frame frame_limit - 1 on
};
void configure_platform(const platform_settings& settings);

// 1 while the key or mouse button is held down. Every poll of one frame sees
// the same keys and cursor: those of the frame's first poll.
int key_down(int virtual_key);
// The cursor in framebuffer pixels of the given window (y up from its bottom edge).
int cursor_x(void* window);
int cursor_y(void* window);
// The cursor mapping itself: screen position and window rectangle to framebuffer pixels.
int framebuffer_x_of(int32_t screen_x, const screen_rect& window, int32_t screen_width);
int framebuffer_y_of(int32_t screen_y, const screen_rect& window, int32_t screen_height);
// The window's rectangle on the screen; all zero when there is no window.
screen_rect window_rect(void* window);

// Stops the whole program for a fixed time, the only debouncing of its keys.
void pause_ms(int milliseconds);
// Runs right before every pause: the run's streamed outputs are flushed there,
// so that a pause never holds back what came before it. Null for none.
void set_pause_hook(void (*hook)());
struct pause_totals {
    int64_t count = 0;
    int64_t milliseconds = 0;  // as asked for
    double slept_ms = 0.0;     // as actually slept
};
pause_totals pauses_so_far();

// The process's resident memory in KiB, or 0 where the system does not tell;
// in a sanitizer build, without the sanitizer's shadow memory.
int64_t resident_kib();

// A message for the user: a dialog when a display exists, else standard error.
void message_box(const char* text, const char* caption, int style);

// The window and its GL context, created and destroyed together.
int create_gl_window(const char* title, int width, int height);
// How many windows the run has asked for so far, made or not.
int64_t windows_asked_for();
void kill_gl_window();
int open_main_window();
// Takes one message off the queue and handles it; 0 when the queue was empty.
int pump_messages();
// Puts a message on the window's queue as the system would: the window
// becoming active or inactive, or the user closing it.
enum class window_message { activate, deactivate, close };
void post_window_message(window_message message);
// Whether the system screensaver and monitor power-down are held off now.
bool system_screensaver_held_off();
// Shows the back buffer of the window's GL surface.
void swap_buffers();
// Shows width x height RGBA pixels (row 0 at the bottom) at the window's
// bottom-left corner, enlarged zoom times (a zoom outside 1..5 leaves the
// last one in force), over whatever the 3D view drew, and swaps the buffers.
// The fixed GL state of the 3D view holds again afterwards.
void show_framebuffer(const uint8_t* pixels, int32_t width, int32_t height, int32_t zoom);
// The system cursor over the window.
void hide_system_cursor();
// Moves the window's top-left corner to the cursor's screen position.
void move_window_to_cursor(int width, int height);

// The folder the executable lives in, with a trailing separator; empty if unknown.
const char* executable_folder();

// Replaces the keyboard and mouse by a script for the rest of the run. A
// script's cursor is in framebuffer pixels and is used as such, kept within
// the framebuffer as a real pointer's would be.
struct input_script;
void use_input_script(const input_script& script);
// Back to the real keyboard and mouse, with no frame limit and no recording;
// used between tests.
void use_real_input();
// Whether the frame limit makes Escape read as held in this frame.
bool frame_limit_reached();
// Tests: the system's pointer reads as standing at this screen position from
// the next frame on, as a hand would put it there, until use_real_input.
void place_system_pointer(int32_t screen_x, int32_t screen_y);
// From now on, every frame's keys and cursor as the frame saw them are kept,
// to be written out as an input script that replays the run.
void start_recording_input();
// The input kept since the last call, as input script lines (one event a
// line), and the last frame whose input is complete in what has been taken
// so far (-1 before the first).
struct recorded_input {
    std::string lines;
    int32_t through_frame = -1;
};
recorded_input take_recorded_input();

// The system's requests to end the program (an interrupt, a termination
// request, the terminal going away) end the run after the current frame.
void watch_end_signals();
// The signal that asked the run to end, or 0.
int end_signal();
const char* signal_name(int number);

// Makes the next create_gl_window fail at the given step (3..8) once, so that
// the failure paths can be exercised; 0 disarms it.
void fail_next_window_at_step(int step);
