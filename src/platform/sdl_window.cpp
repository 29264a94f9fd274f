// The window, its OpenGL context, the message queue and message boxes, on SDL.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gl_scene.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "shell/game_state.h"

namespace {

int video_class_marker = 0;          // app_instance points here while the video system is ours
SDL_Window* input_window = nullptr;  // keeps keys readable while no GL window exists

// The window procedure: closing the window ends the main loop after the
// current frame; the system screensaver and monitor power-down are held off
// while the window is the active one, and allowed again when it is not; a
// pointer motion notes where the window stood when SDL placed the pointer.
void window_proc(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) request_quit(run_end::window_closed);
    if (event.type == SDL_MOUSEMOTION) note_pointer_motion(event.motion.windowID);
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: request_quit(run_end::window_closed); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: SDL_DisableScreenSaver(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: SDL_EnableScreenSaver(); break;
    default: break;
    }
}

// SDL falls back to drivers that show nothing when no display answers; a
// visible run must not carry on in such a window unless the user chose it.
bool shows_nothing(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The video system, with the system's signals left to the program: SDL would
// turn an interrupt or a termination request into a closed window.
bool start_video()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

#ifdef SDL_VIDEO_DRIVER_X11
// When the X server goes away, Xlib reports it to these handlers and would
// then end the process on the spot, with every output of the run unwritten.
// Returning from both lets the frame finish with nothing shown; the message
// pump then ends the run, which writes what it has.
int note_x_connection_lost(Display*)
{
    note_display_lost();
    return 0;
}

void carry_on_without_display(Display*, void*)
{
    note_display_lost();
}

void watch_display_connection(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetIOErrorHandler(note_x_connection_lost);
    XSetIOErrorExitHandler(info.info.x11.display, carry_on_without_display, nullptr);
}
#else
void watch_display_connection(SDL_Window*) {}
#endif

bool register_window_class()
{
    if (current_settings().headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The screensaver is held off only while the window is active (window_proc).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!start_video()) return false;
    if (!current_settings().headless && !std::getenv("SDL_VIDEODRIVER") && shows_nothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    game.app_instance = &video_class_marker;
    return true;
}

// The first window's GL driver stays loaded, with the video system under it,
// until the process ends. Loading it anew for every window ran out of the
// process's thread keys after about a thousand mode and zoom switches (the
// system's GL dispatcher takes a key each time it is loaded and never gives
// it back), and each reload of the driver left its code memory behind.
bool keep_gl_driver_loaded()
{
    static bool kept = false;
    if (kept) return true;
    if (!start_video()) return false;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    kept = true;
    return true;
}

void close_input_window()
{
    if (!input_window) return;
    SDL_DestroyWindow(input_window);
    input_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Without a GL window nobody could press Escape: a bare window takes the keys
// until the next window is made. If not even that can be made, no one can
// use the program any more and the run ends.
void keep_keys_readable()
{
    if (game.main_window || input_window || current_settings().headless || active_script()) return;
    if (start_video()) {
        input_window = SDL_CreateWindow("TARNWICK", 0, 0, 320, 240, SDL_WINDOW_BORDERLESS);
        if (!input_window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!input_window) {
        std::fprintf(stderr, "TARNWICK: no window can be made; ending the run.\n");
        request_quit(run_end::no_window);
    }
}

}  // namespace

screen_rect window_rect(void* window)
{
    if (!window) return {0, 0, 0, 0};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &x, &y);
    SDL_GetWindowSize(static_cast<SDL_Window*>(window), &w, &h);
    return {x, y, x + w, y + h};
}

void message_box(const char* text, const char* caption, int style)
{
    const bool can_show = !current_settings().headless && (SDL_WasInit(SDL_INIT_VIDEO) || std::getenv("DISPLAY") ||
                                                 std::getenv("WAYLAND_DISPLAY"));
    const Uint32 flags = (style & mb_iconexclamation) ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    if (can_show && SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0) return;
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

int create_gl_window(const char* title, int width, int height)
{
    note_window_request();
    // 1. The window class: here, the video system the window belongs to.
    if (creation_step_fails(1) || !register_window_class()) {
        message_box("Failed To Register The Window Class.", "ERROR", mb_ok | mb_iconexclamation);
        return 0;
    }
    // 2. A borderless pop-up whose client area is exactly width x height.
    // The pixel format goes with the window: double-buffered RGBA with depth.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 1);
    // 3. The window, at the screen's top-left corner.
    SDL_Window* window =
        creation_step_fails(3) ? nullptr
                      : SDL_CreateWindow(title, 0, 0, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    game.main_window = window;
    if (!window) return fail_creation("Window Creation Error.");
    // 4. Its drawing surface.
    game.device_context = creation_step_fails(4) ? nullptr : window;
    if (!game.device_context) return fail_creation("Can't Create A GL Device Context.");
    // 5, 6. A GL driver that can serve the window's pixel format.
    if (creation_step_fails(5) || !keep_gl_driver_loaded()) return fail_creation("Can't Find A Suitable PixelFormat.");
    if (creation_step_fails(6) || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return fail_creation("Can't Set The PixelFormat.");
    // 7. The rendering context.
    game.gl_context = creation_step_fails(7) ? nullptr : SDL_GL_CreateContext(window);
    if (!game.gl_context) return fail_creation("Can't Create A GL Rendering Context.");
    // 8. Made current on this thread.
    if (creation_step_fails(8) || SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(game.gl_context)) != 0)
        return fail_creation("Can't Activate The GL Rendering Context.");
    SDL_GL_SetSwapInterval(0);
    // 9. Shown in front, with the keyboard.
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    watch_display_connection(window);
    close_input_window();
    // 10. The fixed GL state and projection.
    resize_gl_scene();
    init_gl();
    return 1;
}

void kill_gl_window()
{
    SDL_Window* window = static_cast<SDL_Window*>(game.main_window);
    if (game.gl_context) {
        if (SDL_GL_MakeCurrent(window, nullptr) != 0)
            message_box("Release Of DC And RC Failed.", "SHUTDOWN ERROR", mb_ok | mb_iconinformation);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(game.gl_context));
        game.gl_context = nullptr;
    }
    // The drawing surface is part of the window; releasing it cannot fail.
    game.device_context = nullptr;
    if (window) {
        SDL_DestroyWindow(window);
        game.main_window = nullptr;
    }
    if (game.app_instance) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        game.app_instance = nullptr;
    }
}

int pump_messages()
{
    if (display_lost()) {
        if (!game.quit_requested)
            std::fprintf(stderr, "tarnwick: the connection to the display server was lost; ending the run\n");
        request_quit(run_end::display_lost);
        return 0;
    }
    keep_keys_readable();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return 0;
    window_proc(event);
    return 1;
}

void post_window_message(window_message message)
{
    if (!game.main_window) return;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(game.main_window));
    event.window.event = message == window_message::activate     ? SDL_WINDOWEVENT_FOCUS_GAINED
                         : message == window_message::deactivate ? SDL_WINDOWEVENT_FOCUS_LOST
                                                                 : SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

bool system_screensaver_held_off()
{
    return SDL_WasInit(SDL_INIT_VIDEO) && !SDL_IsScreenSaverEnabled();
}

void swap_buffers()
{
    if (!game.main_window || !game.gl_context) return;
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(game.main_window));
    // Swapping an offscreen surface (a headless run) does not even flush:
    // the driver queued every presentation, its memory grew frame by frame,
    // and now and then a frame stalled on a backlog of a hundred milliseconds.
    // Finishing the frame here makes a headless frame take what a window's
    // does; a window's swap has finished its drawing already.
    glFinish();
}

void hide_system_cursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

const char* executable_folder()
{
    static std::string folder;
    if (folder.empty()) {
        if (char* base = SDL_GetBasePath()) {
            folder = base;
            SDL_free(base);
        }
    }
    return folder.c_str();
}
