// Any bytes as an input script: parsed, and when it parses, replayed frame by
// frame through the key and cursor queries the program makes.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "platform/input_script.h"
#include "platform/platform.h"
#include "shell/game_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start_small_world();
    input_script script;
    std::string error;
    if (!parse_input_script(std::string(reinterpret_cast<const char*>(data), size), script, error)) return 0;
    use_input_script(script);
    // Replays far enough to reach the events of small frame numbers.
    for (int32_t frame = 0; frame < 64; ++frame) {
        game.frame_counter = frame;
        for (int key = 0; key < 256; ++key) key_down(key);
        cursor_x(game.main_window);
        cursor_y(game.main_window);
    }
    use_real_input();
    game.frame_counter = 0;
    return 0;
}
