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
    // framebuffer's corner and reads as (639, 0).
    script("0 cursor 100 50\n"
           "2 press RIGHT\n"
           "4 tap N\n"
           "5 release RIGHT\n"
           "6 cursor 700 -5\n"
           "7 cursor 639 0\n"
           "8 press SHIFT\n"
           "8 press A\n");
    start_recording_input();
    run_frames(10);
    EXPECT_EQ(recorded_input_script(), "0 cursor 100 50\n"
                                       "2 press RIGHT\n"
                                       "4 press N\n"
                                       "5 release RIGHT\n"
                                       "5 release N\n"
                                       "6 cursor 639 0\n"
                                       "8 press SHIFT\n"
                                       "8 press A\n");
}
