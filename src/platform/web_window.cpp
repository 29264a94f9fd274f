// The window, its GL context, the message queue and message boxes in a web
// page: the window is the page's canvas, its context a WebGL one on which
// Emscripten emulates OpenGL 1.x. That emulation starts only in a context
// made through Emscripten's GLFW, so the canvas is made a window by GLFW.

// Framebuffer objects come with the extension prototypes.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/gl_scene.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/web_input.h"
#include "shell/game_state.h"

// The canvas's place in the page in CSS pixels from the page's top-left
// corner: left, top, right and bottom.
EM_JS(void, canvas_page_rect, (int32_t* rect), {
    const box = Module.canvas.getBoundingClientRect();
    const at = rect >> 2;
    HEAP32[at] = Math.round(box.left + window.scrollX);
    HEAP32[at + 1] = Math.round(box.top + window.scrollY);
    HEAP32[at + 2] = Math.round(box.right + window.scrollX);
    HEAP32[at + 3] = Math.round(box.bottom + window.scrollY);
});

// A new window: the canvas width x height CSS pixels, its drawing buffer
// enlarged to that size pixel by pixel, back at its own place in the page,
// shown and focused.
EM_JS(void, show_canvas, (int width, int height), {
    const canvas = Module.canvas;
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    canvas.style.left = "0px";
    canvas.style.top = "0px";
    canvas.style.visibility = "visible";
    canvas.focus();
});

// The canvas's top-left corner to (x, y) of the page, by its offset from
// where the page's flow puts it.
EM_JS(void, place_canvas, (int x, int y, int width, int height), {
    const canvas = Module.canvas;
    const box = canvas.getBoundingClientRect();
    const flow_x = box.left + window.scrollX - (parseFloat(canvas.style.left) || 0);
    const flow_y = box.top + window.scrollY - (parseFloat(canvas.style.top) || 0);
    canvas.style.left = (x - flow_x) + "px";
    canvas.style.top = (y - flow_y) + "px";
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
});

// WebGL is stricter than the desktop GL the program was written for in three
// calls; its context is taught their desktop meaning once:
// - a texture's internal format may be a component count, 1 to 4;
// - pixels may be read back as RGB, which WebGL reads only as RGBA: the RGBA
//   read is packed to RGB rows at the pack alignment;
// - the perspective correction hint, which WebGL does not know, asks for
//   what WebGL always does.
EM_JS(void, teach_desktop_gl_calls, (), {
    const gl = GLctx;
    const formats = [0, gl.LUMINANCE, gl.LUMINANCE_ALPHA, gl.RGB, gl.RGBA];
    const tex_image_2d = gl.texImage2D;
    gl.texImage2D = function(target, level, internal_format, ...rest) {
        if (internal_format >= 1 && internal_format <= 4) internal_format = formats[internal_format];
        return tex_image_2d.call(this, target, level, internal_format, ...rest);
    };
    const read_pixels = gl.readPixels;
    gl.readPixels = function(x, y, width, height, format, type, pixels) {
        if (format !== gl.RGB || type !== gl.UNSIGNED_BYTE) {
            return read_pixels.call(this, x, y, width, height, format, type, pixels);
        }
        const rgba = new Uint8Array(width * height * 4);
        read_pixels.call(this, x, y, width, height, gl.RGBA, type, rgba);
        const alignment = gl.getParameter(gl.PACK_ALIGNMENT);
        const row_bytes = Math.ceil(width * 3 / alignment) * alignment;
        for (let row = 0; row < height; ++row) {
            for (let column = 0; column < width; ++column) {
                const from = (row * width + column) * 4, to = row * row_bytes + column * 3;
                pixels[to] = rgba[from];
                pixels[to + 1] = rgba[from + 1];
                pixels[to + 2] = rgba[from + 2];
            }
        }
    };
    const hint = gl.hint;
    gl.hint = function(target, mode) {
        if (target !== 0x0C50) return hint.call(this, target, mode);
    };
});

EM_JS(void, hide_page_cursor, (), { Module.canvas.style.cursor = "none"; });

// The display kept awake (on 1) or let sleep (on 0), through the screen
// wake lock where the browser offers one.
EM_JS(void, hold_display_awake, (int on), {
    Module.wake_wanted = on;
    if (on && navigator.wakeLock && !Module.wake_lock) {
        navigator.wakeLock.request("screen").then(
            lock => {
                if (Module.wake_wanted) Module.wake_lock = lock;
                else lock.release();
            },
            () => {});
    } else if (!on && Module.wake_lock) {
        Module.wake_lock.release();
        Module.wake_lock = null;
    }
});

// Gives the browser its turn and comes back: at its next display frame when
// paced, otherwise as soon as the events waiting have been handled (a
// message to itself, which no timer clamp delays).
EM_ASYNC_JS(void, yield_to_browser, (int paced), {
    await new Promise(resolve => {
        if (paced) {
            requestAnimationFrame(() => resolve());
            return;
        }
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
});

namespace {

int page_marker = 0;            // app_instance points here while GLFW is ours
GLFWwindow* canvas = nullptr;   // the page's canvas as a GLFW window, made once
bool window_active = false;     // the canvas has the keyboard focus

// Messages for the window, in the order they came: the browser's focus
// changes and those a test posts. A fixed ring; a full one drops the newest.
window_message queued[16];
int queue_first = 0, queue_count = 0;

void post(window_message message)
{
    if (queue_count == 16) return;
    queued[(queue_first + queue_count) % 16] = message;
    queue_count += 1;
}

// The window procedure: closing ends the main loop after the current frame;
// the display stays awake (a screen wake lock, where the browser has one)
// while the canvas has the focus.
void window_proc(window_message message)
{
    switch (message) {
    case window_message::close: request_quit(run_end::window_closed); break;
    case window_message::activate:
        window_active = true;
        hold_display_awake(1);
        break;
    case window_message::deactivate:
        window_active = false;
        hold_display_awake(0);
        break;
    }
}

EM_BOOL on_focus_change(int event_type, const EmscriptenFocusEvent*, void*)
{
    post(event_type == EMSCRIPTEN_EVENT_FOCUS ? window_message::activate : window_message::deactivate);
    if (event_type == EMSCRIPTEN_EVENT_BLUR) release_every_key();
    return EM_FALSE;
}

// Whether there is a page with the canvas at all (not under node).
EM_JS(int, page_has_canvas, (), { return typeof document !== "undefined" && !!Module.canvas; });

// GLFW, once per page: it makes the canvas a window with a WebGL context.
bool register_window_class()
{
    if (!page_has_canvas() || !glfwInit()) return false;
    game.app_instance = &page_marker;
    return true;
}

// The canvas's drawing buffer holds one framebuffer: the picture is drawn
// into it pixel for pixel, and the page enlarges the canvas to the window's
// size. Drawing it enlarged into a buffer of the window's size gave the same
// pixels, but cost SwiftShader three times the frame time.
bool make_canvas_window(const char* title)
{
    if (canvas) {
        glfwSetWindowSize(canvas, game.screen_width, game.screen_height);
        return true;
    }
    // The canvas shows the framebuffer alone, opaque: it needs no depth and
    // no alpha of its own.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    canvas = glfwCreateWindow(game.screen_width, game.screen_height, title, nullptr, nullptr);
    if (!canvas) return false;
    teach_desktop_gl_calls();
    emscripten_set_focus_callback(page_canvas, nullptr, EM_FALSE, on_focus_change);
    emscripten_set_blur_callback(page_canvas, nullptr, EM_FALSE, on_focus_change);
    start_reading_input();
    return true;
}

// What a window's context holds besides the cube textures. The WebGL
// context lives as long as the canvas, so these are made with each window
// and given back when it goes, as the end of a desktop context would.
// - The texture the framebuffer is shown through: its side the smallest
//   power of two that holds the largest picture (640 x 480).
// - The 3D view's drawing surface: a 320 x 240 colour texture and a depth
//   buffer of 16 bits, the depth the window's pixel format asks for (a
//   canvas has 24, and some faces that meet at an edge came out otherwise).
//   The view is cleared, drawn and read back there; the canvas itself only
//   ever shows the framebuffer.
struct context_objects {
    GLuint shown_texture = 0;
    GLuint scene = 0, scene_colour = 0, scene_depth = 0;
};
context_objects held;

constexpr int shown_texture_side = 1024;

GLuint nearest_texture(int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

// Made with the scene surface bound, which it stays but while the
// framebuffer is shown.
void make_context_objects()
{
    held.shown_texture = nearest_texture(shown_texture_side, shown_texture_side);
    held.scene_colour = nearest_texture(320, 240);
    glGenRenderbuffers(1, &held.scene_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, held.scene_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 320, 240);
    glGenFramebuffers(1, &held.scene);
    glBindFramebuffer(GL_FRAMEBUFFER, held.scene);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, held.scene_colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, held.scene_depth);
}

void delete_context_objects()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &held.scene);
    glDeleteRenderbuffers(1, &held.scene_depth);
    glDeleteTextures(1, &held.scene_colour);
    glDeleteTextures(1, &held.shown_texture);
    glDeleteTextures(texture_name_count, game.texture_names);
    held = context_objects{};
}

}  // namespace

screen_rect window_rect(void* window)
{
    if (!window) return {0, 0, 0, 0};
    int32_t rect[4] = {};
    canvas_page_rect(rect);
    return {rect[0], rect[1], rect[2], rect[3]};
}

void message_box(const char* text, const char* caption, int)
{
    // The page shows what the program writes to standard error.
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

int create_gl_window(const char* title, int width, int height)
{
    note_window_request();
    // 1. The window class: GLFW, which knows the page's canvas.
    if (creation_step_fails(1) || !register_window_class()) {
        message_box("Failed To Register The Window Class.", "ERROR", mb_ok | mb_iconexclamation);
        return 0;
    }
    // 3. The window: the canvas, width x height pixels. Only one canvas can
    // carry the emulated GL, so a new window is the same canvas made anew.
    game.main_window = creation_step_fails(3) || !make_canvas_window(title) ? nullptr : canvas;
    if (!game.main_window) return fail_creation("Window Creation Error.");
    // 4. Its drawing surface.
    game.device_context = creation_step_fails(4) ? nullptr : canvas;
    if (!game.device_context) return fail_creation("Can't Create A GL Device Context.");
    // 5, 6. The WebGL context's format was chosen with the window.
    if (creation_step_fails(5)) return fail_creation("Can't Find A Suitable PixelFormat.");
    if (creation_step_fails(6)) return fail_creation("Can't Set The PixelFormat.");
    // 7. The rendering context.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    game.gl_context = creation_step_fails(7) || context <= 0 ? nullptr : reinterpret_cast<void*>(context);
    if (!game.gl_context) return fail_creation("Can't Create A GL Rendering Context.");
    // 8. Made current.
    glfwMakeContextCurrent(canvas);
    if (creation_step_fails(8) || emscripten_webgl_get_current_context() != context)
        return fail_creation("Can't Activate The GL Rendering Context.");
    // 9. Shown at the page's corner, with the keyboard.
    show_canvas(width, height);
    // 10. The context's own objects, the fixed GL state and projection.
    make_context_objects();
    resize_gl_scene();
    init_gl();
    return 1;
}

void kill_gl_window()
{
    if (game.gl_context) {
        delete_context_objects();
        game.gl_context = nullptr;
    }
    game.device_context = nullptr;
    game.main_window = nullptr;
    game.app_instance = nullptr;
}

int pump_messages()
{
    if (queue_count == 0) return 0;
    const window_message message = queued[queue_first];
    queue_first = (queue_first + 1) % 16;
    queue_count -= 1;
    window_proc(message);
    return 1;
}

void post_window_message(window_message message)
{
    if (game.main_window) post(message);
}

bool system_screensaver_held_off()
{
    return game.main_window && window_active;
}

void swap_buffers()
{
    if (!game.main_window || !game.gl_context) return;
    // The browser shows the canvas only once the program gives it its turn:
    // at the display's next frame, or at once when nothing may wait.
    yield_to_browser(current_settings().no_sleep ? 0 : 1);
}

void show_framebuffer(const uint8_t* pixels, int32_t width, int32_t height, int32_t)
{
    // One quad over the canvas's drawing buffer, each pixel the nearest
    // texel: the picture as it is. The enlargement by the zoom is the page's
    // (the canvas's size against its drawing buffer's, set with the window).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, held.shown_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The texels are modulated by the current colour, whose red, green and
    // blue are 1 (the fixed state's and the 3D view's): the picture unchanged.
    const float s = float(width) / shown_texture_side, t = float(height) / shown_texture_side;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(s, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(s, t);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, t);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glBindFramebuffer(GL_FRAMEBUFFER, held.scene);
    glViewport(0, 0, 320, 240);
    glEnable(GL_DEPTH_TEST);
    swap_buffers();
}

void hide_system_cursor()
{
    if (game.main_window) hide_page_cursor();
}

void move_window(void* window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (window) place_canvas(x, y, width, height);
}

const char* executable_folder()
{
    // The page packs the default world into the module's file system there.
    return "/tarnwick/";
}
