// Any bytes as a submitted console line against a small world: the first six
// bytes place unit 1 (edges and beyond included), the rest is the line.
#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "fuzz_support.h"
#include "platform/input_script.h"
#include "platform/platform.h"
#include "shell/game_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start_small_world();
    static const bool no_keys = [] {
        use_input_script(input_script{});
        return true;
    }();
    (void)no_keys;
    uint16_t place[3] = {};
    const size_t place_bytes = std::min(size, sizeof place);
    std::memcpy(place, data, place_bytes);
    unit_record& unit = game.unit_table[1];
    unit.x = place[0];
    unit.y = place[1];
    unit.level = place[2];
    const size_t line_bytes = std::min(size - place_bytes, sizeof game.console_line - 1);
    std::memcpy(game.console_line, data + place_bytes, line_bytes);
    game.console_line[line_bytes] = '\0';
    game.console_length = int32_t(std::strlen(game.console_line));
    game.console_submitted = 1;
    run_console();
    return 0;
}
