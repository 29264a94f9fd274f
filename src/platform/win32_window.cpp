// The window, its OpenGL context, the message queue and message boxes, on
// Win32 and WGL.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/gl_api.h"
#include "platform/gl_scene.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "shell/game_state.h"

namespace {

constexpr const char* class_name = "OpenGL";
bool class_registered = false;  // the class is ours to unregister
bool window_active = false;     // the window is the active one (WM_ACTIVATE)

// The window procedure: closing the window ends the main loop after the
// current frame; the system screensaver and monitor power-down do not start
// while the window is the active one, which alone is sent those commands.
LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM w_param, LPARAM l_param)
{
    switch (message) {
    case WM_ACTIVATE:
        window_active = LOWORD(w_param) != WA_INACTIVE;
        return 0;
    case WM_CLOSE: request_quit(run_end::window_closed); return 0;
    case WM_SYSCOMMAND:
        if (w_param == SC_SCREENSAVE || w_param == SC_MONITORPOWER) return 0;
        break;
    default: break;
    }
    return DefWindowProcA(window, message, w_param, l_param);
}

bool register_window_class()
{
    game.app_instance = GetModuleHandleA(nullptr);
    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    window_class.lpfnWndProc = window_proc;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 0;
    window_class.hInstance = static_cast<HINSTANCE>(game.app_instance);
    window_class.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WINLOGO));
    window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS));
    window_class.lpszClassName = class_name;
    class_registered = RegisterClassA(&window_class) != 0;
    return class_registered;
}

// The pixel format every window asks for: double-buffered RGBA, 16 bits of
// colour and 16 of depth.
PIXELFORMATDESCRIPTOR pixel_format_descriptor()
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 16;
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

void shutdown_error(const char* text)
{
    message_box(text, "SHUTDOWN ERROR", mb_ok | mb_iconinformation);
}

}  // namespace

screen_rect window_rect(void* window)
{
    RECT rect{};
    if (!window || !GetWindowRect(static_cast<HWND>(window), &rect)) return {0, 0, 0, 0};
    return {int32_t(rect.left), int32_t(rect.top), int32_t(rect.right), int32_t(rect.bottom)};
}

void message_box(const char* text, const char* caption, int style)
{
    // A headless run never waits on a dialog that nobody can see.
    if (!current_settings().headless && MessageBoxA(nullptr, text, caption, UINT(style)) != 0) return;
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

int create_gl_window(const char* title, int width, int height)
{
    note_window_request();
    // 1. The window class.
    if (creation_step_fails(1) || !register_window_class()) {
        message_box("Failed To Register The Window Class.", "ERROR", mb_ok | mb_iconexclamation);
        return 0;
    }
    // 2. A borderless pop-up whose client area is width x height.
    const DWORD extended_style = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    const DWORD style = WS_POPUP;
    RECT rect = {0, 0, width, height};
    AdjustWindowRectEx(&rect, style, FALSE, extended_style);
    // 3. The window, at the screen's top-left corner.
    HWND window = creation_step_fails(3)
                      ? nullptr
                      : CreateWindowExA(extended_style, class_name, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                        0, 0, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                        static_cast<HINSTANCE>(game.app_instance), nullptr);
    game.main_window = window;
    if (!window) return fail_creation("Window Creation Error.");
    // 4. Its device context.
    HDC device = creation_step_fails(4) ? nullptr : GetDC(window);
    game.device_context = device;
    if (!device) return fail_creation("Can't Create A GL Device Context.");
    // 5, 6. The pixel format.
    const PIXELFORMATDESCRIPTOR descriptor = pixel_format_descriptor();
    const int format = creation_step_fails(5) ? 0 : ChoosePixelFormat(device, &descriptor);
    if (!format) return fail_creation("Can't Find A Suitable PixelFormat.");
    if (creation_step_fails(6) || !SetPixelFormat(device, format, &descriptor))
        return fail_creation("Can't Set The PixelFormat.");
    // 7. The rendering context.
    HGLRC context = creation_step_fails(7) ? nullptr : wglCreateContext(device);
    game.gl_context = context;
    if (!context) return fail_creation("Can't Create A GL Rendering Context.");
    // 8. Made current on this thread.
    if (creation_step_fails(8) || !wglMakeCurrent(device, context))
        return fail_creation("Can't Activate The GL Rendering Context.");
    // 9. Shown in front, with the keyboard. A headless run draws into the
    // same window, never shown: its pixels are those of a shown one.
    if (!current_settings().headless) {
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        SetFocus(window);
    }
    // 10. The fixed GL state and projection.
    resize_gl_scene();
    init_gl();
    return 1;
}

void kill_gl_window()
{
    HWND window = static_cast<HWND>(game.main_window);
    // Every released handle is set to null, so that a second release (a
    // creation that failed, then the next switch) releases nothing twice.
    if (game.gl_context) {
        if (!wglMakeCurrent(nullptr, nullptr)) shutdown_error("Release Of DC And RC Failed.");
        if (!wglDeleteContext(static_cast<HGLRC>(game.gl_context))) shutdown_error("Release Rendering Context Failed.");
        game.gl_context = nullptr;
    }
    if (game.device_context) {
        if (!ReleaseDC(window, static_cast<HDC>(game.device_context))) shutdown_error("Release Device Context Failed.");
        game.device_context = nullptr;
    }
    if (window) {
        if (!DestroyWindow(window)) shutdown_error("Could Not Release hWnd.");
        game.main_window = nullptr;
    }
    window_active = false;
    if (class_registered) {
        if (!UnregisterClassA(class_name, static_cast<HINSTANCE>(game.app_instance)))
            shutdown_error("Could Not Unregister Class.");
        class_registered = false;
    }
    game.app_instance = nullptr;
}

int pump_messages()
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return 0;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return 1;
}

void post_window_message(window_message message)
{
    HWND window = static_cast<HWND>(game.main_window);
    if (!window) return;
    if (message == window_message::close)
        PostMessageA(window, WM_CLOSE, 0, 0);
    else
        PostMessageA(window, WM_ACTIVATE, message == window_message::activate ? WA_ACTIVE : WA_INACTIVE, 0);
}

bool system_screensaver_held_off()
{
    return game.main_window && window_active;
}

void swap_buffers()
{
    if (!game.device_context || !game.gl_context) return;
    SwapBuffers(static_cast<HDC>(game.device_context));
    // A headless frame finishes its drawing as a shown one's swap does.
    if (current_settings().headless) glFinish();
}

void hide_system_cursor()
{
    ShowCursor(FALSE);
}

void move_window(void* window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    MoveWindow(static_cast<HWND>(window), x, y, width, height, TRUE);
}

const char* executable_folder()
{
    static std::string folder;
    if (folder.empty()) {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            folder.assign(path, length);
            folder.erase(folder.find_last_of("\\/") + 1);
        }
    }
    return folder.c_str();
}
