/*
 * Tests the GL window lifecycle on a headless platform, reading results from the shared `game`
 * state. Opening the main window fills four handles: instance, window, device context and GL
 * context. Each failing creation step prints its message and leaves all four null, and killing the
 * window clears them. Killing it again is silent. The frame loop keeps running without a window.
 * Repeated kill-and-open cycles must not use up pthread keys.
 */
#include <pthread.h>

#include "shell/program.h"
#include "test_support.h"

class window_test : public state_test {
protected:
    // The base state is reset first; headless and no_sleep are then set before any test opens a
    // window, so every test below runs under them.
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
    // Each case arms one failing step and then makes a single creation attempt; the call after the
    // loop must succeed, so the arming does not outlast that attempt.
    for (const case_t& c : cases) {
        fail_next_window_at_step(c.step);
        // Stderr is captured per attempt and searched with find, so the message may be surrounded
        // by other output.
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
    // All four handles are already null here, so a second kill must print nothing at all.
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
    // The failure message is read only to empty the capture; its text is not checked in this test.
    testing::internal::GetCapturedStderr();
    // Frames are numbered 0, 1, 2, so Escape in frame 2 leaves frame_counter at 3; the bound of 10
    // stops the loop if quit never comes.
    script("2 tap ESCAPE\n");
    while (!game.quit_requested && game.frame_counter < 10) run_frame();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(game.frame_counter, 3) << "Escape in frame 2 ends the loop after that frame";
}

// The lowest thread key free right now: the one a new key would take.
pthread_key_t next_free_thread_key()
{
    pthread_key_t key = 0;
    EXPECT_EQ(pthread_key_create(&key, nullptr), 0);
    // Deleting the probe key at once means the probe itself leaves the set of free keys unchanged
    // between calls.
    pthread_key_delete(key);
    return key;
}

TEST_F(window_test, re_creating_the_window_takes_no_thread_keys)
{
    // A process has 1,024 thread keys. Loading the GL driver anew for every
    // window took one each time, and about a thousand mode or zoom switches
    // left no key for the next window's context.
    ASSERT_EQ(open_main_window(), 1);
    // The baseline is taken after the first window is open, so one-time setup does not count;
    // twenty kill-and-open cycles must end on the same free key.
    const pthread_key_t before = next_free_thread_key();
    for (int i = 0; i < 20; ++i) {
        kill_gl_window();
        ASSERT_EQ(open_main_window(), 1) << i;
    }
    EXPECT_EQ(next_free_thread_key(), before);
}
