// Recording a run's input: every frame's keys and cursor as the frame saw
// them, written as the input script that replays the run.
#include <string>

#include "shell/program.h"
#include "test_support.h"

namespace {

class recording_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        open_headless_window();
    }
    void run_frames(int count)
    {
        for (int i = 0; i < count; ++i) run_frame();
    }
};

}  // namespace

TEST_F(recording_test, each_change_is_written_at_the_frame_that_first_saw_it)
{
    // Taps come out as a press and a release, keys in the order of their
    // codes, the cursor as the program read it: (700, -5) lies past the
    // framebuffer's corner and reads as (639, 0). Codes 1 and 254 are the
    // first and the last a script can hold.
    script("0 cursor 100 50\n"
           "2 press RIGHT\n"
           "4 tap N\n"
           "5 release RIGHT\n"
           "6 cursor 700 -5\n"
           "7 cursor 639 0\n"
           "8 press SHIFT\n"
           "8 press A\n"
           "9 press 254\n"
           "9 press LBUTTON\n");
    start_recording_input();
    run_frames(10);
    EXPECT_EQ(recorded_input_script(), "0 cursor 100 50\n"
                                       "2 press RIGHT\n"
                                       "4 press N\n"
                                       "5 release RIGHT\n"
                                       "5 release N\n"
                                       "6 cursor 639 0\n"
                                       "8 press SHIFT\n"
                                       "8 press A\n"
                                       "9 press LBUTTON\n"
                                       "9 press 254\n");
}

TEST_F(recording_test, keys_answer_for_codes_1_to_255_only)
{
    // The highest code a script can hold, the lowest, and codes outside the
    // table of held keys, which read as not held (the sanitizer build would
    // see a read past the table).
    script("0 press 254\n"
           "0 press LBUTTON\n");
    run_frames(1);
    struct case_t {
        int code, held;
    };
    for (const case_t c : {case_t{254, 1}, {1, 1}, {255, 0}, {256, 0}, {0, 0}, {-1, 0}, {100000, 0}})
        EXPECT_EQ(key_down(c.code), c.held) << c.code;
}
