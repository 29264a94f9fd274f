#include "platform/gl_api.h"
#include <pthread.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "shell/controls.h"
#include "shell/program.h"
#include "test_support.h"

class window_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        platform_settings settings;
        settings.headless = true;
        settings.no_sleep = true;
        configure_platform(settings);
    }
};

TEST_F(window_test, the_first_window_is_1280_by_960_with_a_context)
{
    ASSERT_EQ(open_main_window(), 1);
    EXPECT_NE(game.app_instance, nullptr);
    EXPECT_NE(game.main_window, nullptr);
    EXPECT_NE(game.device_context, nullptr);
    EXPECT_NE(game.gl_context, nullptr);
    const screen_rect rect = window_rect(game.main_window);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 960);
}

TEST_F(window_test, each_failing_step_reports_its_message_and_leaves_no_handle)
{
    struct case_t {
        int step;
        const char* message;
    };
    const case_t cases[] = {
        {1, "ERROR: Failed To Register The Window Class."},
        {3, "ERROR: Window Creation Error."},
        {4, "ERROR: Can't Create A GL Device Context."},
        {5, "ERROR: Can't Find A Suitable PixelFormat."},
        {6, "ERROR: Can't Set The PixelFormat."},
        {7, "ERROR: Can't Create A GL Rendering Context."},
        {8, "ERROR: Can't Activate The GL Rendering Context."},
    };
    for (const case_t& c : cases) {
        fail_next_window_at_step(c.step);
        testing::internal::CaptureStderr();
        EXPECT_EQ(create_gl_window("TARNWICK", 640, 480), 0) << c.step;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(game.app_instance, nullptr) << c.step;
        EXPECT_EQ(game.main_window, nullptr) << c.step;
        EXPECT_EQ(game.device_context, nullptr) << c.step;
        EXPECT_EQ(game.gl_context, nullptr) << c.step;
    }
    // The next creation works again.
    EXPECT_EQ(create_gl_window("TARNWICK", 640, 480), 1);
}

TEST_F(window_test, kill_releases_each_handle_once)
{
    ASSERT_EQ(open_main_window(), 1);
    kill_gl_window();
    EXPECT_EQ(game.gl_context, nullptr);
    EXPECT_EQ(game.main_window, nullptr);
    EXPECT_EQ(game.device_context, nullptr);
    EXPECT_EQ(game.app_instance, nullptr);
    testing::internal::CaptureStderr();
    kill_gl_window();  // nothing left: no message, no stale release
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(window_test, frames_run_without_a_window_after_a_failed_re_creation)
{
    ASSERT_EQ(open_main_window(), 1);
    kill_gl_window();
    fail_next_window_at_step(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_main_window(), 0);
    testing::internal::GetCapturedStderr();
    script("2 tap ESCAPE\n");
    while (!game.quit_requested && game.frame_counter < 10) run_frame();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(game.frame_counter, 3) << "Escape in frame 2 ends the loop after that frame";
}

#ifndef _WIN32
// A windowed run whose window could not be made again still reads its keys:
// a bare window takes them until the next one is made. (Windows reads keys
// without any window of ours.)
TEST_F(window_test, without_a_window_a_bare_one_takes_the_keys)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string old_driver = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform_settings settings;
    settings.no_sleep = true;
    configure_platform(settings);
    ASSERT_EQ(open_main_window(), 1);
    kill_gl_window();
    testing::internal::CaptureStderr();
    pump_messages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game.quit_requested, 0) << "the run went on";
    EXPECT_EQ(open_main_window(), 1) << "the next window replaces the bare one";
    kill_gl_window();
    if (driver) setenv("SDL_VIDEODRIVER", old_driver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}
#endif

// The lowest thread key free right now: the one a new key would take.
pthread_key_t next_free_thread_key()
{
    pthread_key_t key = 0;
    EXPECT_EQ(pthread_key_create(&key, nullptr), 0);
    pthread_key_delete(key);
    return key;
}

TEST_F(window_test, re_creating_the_window_takes_no_thread_keys)
{
    // A process has 1,024 thread keys. Loading the GL driver anew for every
    // window took one each time, and about a thousand mode or zoom switches
    // left no key for the next window's context.
    ASSERT_EQ(open_main_window(), 1);
    const pthread_key_t before = next_free_thread_key();
    for (int i = 0; i < 20; ++i) {
        kill_gl_window();
        ASSERT_EQ(open_main_window(), 1) << i;
    }
    EXPECT_EQ(next_free_thread_key(), before);
}

namespace {

// The projection a new context gets: a 45-degree vertical field of view, aspect
// 4/3 and near plane 0.1 as single-precision values, far plane 100, as the GL
// utility library builds it (in double, stored in single precision).
std::vector<float> expected_projection()
{
    const double aspect = double(4.0f / 3.0f), near_plane = double(0.1f), far_plane = 100.0;
    const double radians = 45.0 / 2.0 * 3.14159265358979323846 / 180.0;
    const double cotangent = std::cos(radians) / std::sin(radians);
    const double depth = far_plane - near_plane;
    std::vector<float> m(16, 0.0f);
    m[0] = float(cotangent / aspect);
    m[5] = float(cotangent);
    m[10] = float(-(far_plane + near_plane) / depth);
    m[11] = -1.0f;
    m[14] = float(-2.0 * near_plane * far_plane / depth);
    return m;
}

std::vector<float> gl_floats(GLenum name, int count)
{
    std::vector<float> values(size_t(count), -123.0f);
    glGetFloatv(name, values.data());
    return values;
}

GLint gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Every new context starts with the same fixed state and projection.
void expect_fixed_gl_state(const std::string& when)
{
    SCOPED_TRACE(when);
    EXPECT_EQ(gl_floats(GL_VIEWPORT, 4), (std::vector<float>{0, 0, 320, 240}));
    const std::vector<float> projection = gl_floats(GL_PROJECTION_MATRIX, 16), expected = expected_projection();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projection[size_t(i)], expected[size_t(i)]) << "entry " << i;
    EXPECT_EQ(gl_integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(gl_floats(GL_MODELVIEW_MATRIX, 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(gl_floats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{1.0f, 0.0f, 0.9f, 0.0f}));
    EXPECT_EQ(gl_floats(GL_DEPTH_CLEAR_VALUE, 1), (std::vector<float>{1.0f}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(gl_integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(gl_integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(gl_integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(gl_integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(gl_integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(gl_floats(GL_CURRENT_COLOR, 4), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}));
}

screen_rect current_window()
{
    return window_rect(game.main_window);
}

}  // namespace

TEST_F(window_test, every_new_window_starts_with_the_fixed_gl_state)
{
    ASSERT_EQ(open_main_window(), 1);
    expect_fixed_gl_state("first window");
    // F1..F4 remake the window at their zoom, F5 and F6 in their mode.
    struct remake_t {
        const char* key;
        bool window_key;  // F1..F4 act in the window keys, F5 and F6 in the program keys
        int width, height;
    };
    const remake_t remakes[] = {{"F1", true, 640, 480},  {"F3", true, 1920, 1440}, {"F4", true, 2560, 1920},
                                {"F2", true, 1280, 960}, {"F5", false, 640, 480},  {"F2", true, 640, 480},
                                {"F6", false, 640, 480}};
    for (const remake_t& r : remakes) {
        // A frame's drawing changes some state before the keys are read.
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        script(std::string("0 tap ") + r.key + "\n");
        if (r.window_key)
            handle_window_keys();
        else
            handle_program_keys();
        ASSERT_NE(game.gl_context, nullptr) << r.key;
        expect_fixed_gl_state(std::string("after ") + r.key);
        const screen_rect rect = current_window();
        EXPECT_EQ(rect.right - rect.left, r.width) << r.key;
        EXPECT_EQ(rect.bottom - rect.top, r.height) << r.key;
        EXPECT_EQ(rect.left, 0) << r.key;
        EXPECT_EQ(rect.top, 0) << r.key;
    }
}

TEST_F(window_test, the_window_shows_the_framebuffer_enlarged_by_the_zoom)
{
    ASSERT_EQ(open_main_window(), 1);
    // A picture whose every pixel differs from its neighbours.
    for (int y = 0; y < game.screen_height; ++y)
        for (int x = 0; x < game.screen_width; ++x) put_pixel(x, y, x & 255, y & 255, (x * 7 + y * 13) & 255);
    const std::vector<uint8_t> picture(game.framebuffer, game.framebuffer + size_t(640) * 480 * 4);
    for (int zoom : {2, 1, 3}) {
        game.pixel_zoom = zoom;
        kill_gl_window();
        ASSERT_EQ(open_main_window(), 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        present_frame();
        // What reached the window's surface, read back from it.
        const int width = 640 * zoom, height = 480 * zoom;
        std::vector<uint8_t> shown(size_t(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
            for (int x = 0; x < width && wrong < 5; ++x) {
                const uint8_t* want = picture.data() + (size_t(y / zoom) * 640 + x / zoom) * 4;
                const uint8_t* got = shown.data() + (size_t(y) * width + x) * 4;
                if (std::memcmp(want, got, 3) != 0) {
                    ADD_FAILURE() << "zoom " << zoom << ": window pixel " << x << ", " << y << " is "
                                  << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(gl_floats(GL_ZOOM_X, 1)[0], float(zoom));
        EXPECT_EQ(gl_floats(GL_ZOOM_Y, 1)[0], float(zoom));
        // The 3D view of the next frame draws textured and depth-tested again.
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << zoom;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << zoom;
    }
    // A zoom outside 1..5 leaves the last one in force (3, from the loop).
    struct zoom_t {
        int zoom;
        float in_force;
    };
    for (const zoom_t& z : {zoom_t{7, 3.0f}, zoom_t{5, 5.0f}, zoom_t{6, 5.0f}, zoom_t{0, 5.0f}, zoom_t{1, 1.0f}}) {
        game.pixel_zoom = z.zoom;
        present_frame();
        EXPECT_EQ(gl_floats(GL_ZOOM_X, 1)[0], z.in_force) << z.zoom;
    }
}

TEST_F(window_test, closing_the_window_ends_the_loop_after_the_frame)
{
    ASSERT_EQ(open_main_window(), 1);
    void* const window = game.main_window;
    run_frame();
    EXPECT_EQ(game.quit_requested, 0);
    post_window_message(window_message::close);
    EXPECT_EQ(game.quit_requested, 0) << "the message waits for the frame's pump";
    run_frame();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(game.frame_counter, 2) << "the frame in which the window was closed completes";
    EXPECT_EQ(game.main_window, window) << "the window stays until the program ends";
}

TEST_F(window_test, m_moves_the_window_s_corner_to_the_cursor_keeping_its_size)
{
    ASSERT_EQ(open_main_window(), 1);
    // The cursor at framebuffer pixel (100, 50) of the 1280 x 960 window at
    // (0, 0) stands on screen pixel (201, 859).
    script("0 cursor 100 50\n0 tap M\n");
    handle_window_keys();
    screen_rect rect = current_window();
    EXPECT_EQ(rect.left, 201);
    EXPECT_EQ(rect.top, 859);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(rect.bottom - rect.top, 960);
    // The cursor still reads in framebuffer pixels of the moved window.
    EXPECT_EQ(cursor_x(game.main_window), 100);
    EXPECT_EQ(cursor_y(game.main_window), 50);
    // Without M the window stays where it is.
    script("0 cursor 300 300\n");
    handle_window_keys();
    rect = current_window();
    EXPECT_EQ(rect.left, 201);
    EXPECT_EQ(rect.top, 859);
}

TEST_F(window_test, the_system_screensaver_is_held_off_while_the_window_is_active)
{
    ASSERT_EQ(open_main_window(), 1);
    EXPECT_FALSE(system_screensaver_held_off()) << "the new window is not active yet";
    post_window_message(window_message::activate);
    while (pump_messages()) {}
    EXPECT_TRUE(system_screensaver_held_off());
    post_window_message(window_message::deactivate);
    while (pump_messages()) {}
    EXPECT_FALSE(system_screensaver_held_off());
    post_window_message(window_message::activate);
    while (pump_messages()) {}
    EXPECT_TRUE(system_screensaver_held_off());
}
