// What both backends share: the settings, the test hooks and the main
// window's opening.
#include <cstdio>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "shell/game_state.h"

namespace {
platform_settings settings;
int failing_step = 0;          // the creation step that fails next, 0 for none
int64_t window_requests = 0;   // create_gl_window calls so far
bool display_gone = false;     // the display server went away
}  // namespace

void note_display_lost()
{
    display_gone = true;
}

bool display_lost()
{
    return display_gone;
}

void configure_platform(const platform_settings& new_settings)
{
    settings = new_settings;
}

const platform_settings& current_settings()
{
    return settings;
}

void fail_next_window_at_step(int step)
{
    failing_step = step;
}

bool creation_step_fails(int step)
{
    if (failing_step != step) return false;
    failing_step = 0;
    return true;
}

void note_window_request()
{
    window_requests += 1;
}

int fail_creation(const char* text)
{
    kill_gl_window();
    message_box(text, "ERROR", mb_ok | mb_iconexclamation);
    return 0;
}

int64_t windows_asked_for()
{
    return window_requests;
}

int open_main_window()
{
    char title[100];
    std::snprintf(title, sizeof title, "TARNWICK");
    if (!create_gl_window(title, game.screen_width * game.pixel_zoom, game.screen_height * game.pixel_zoom))
        return 0;
    hide_system_cursor();
    return 1;
}
