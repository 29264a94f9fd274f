/*
 * Each frame, run_console lets Tab open or close the console, while it is open edits
 * game.console_line from the keys held, and once Enter has set console_submitted runs the line
 * once. Running a line splits it into the token buffers and calls every table command whose word
 * equals the first token, ignoring case, and whose token count fits. The commands change the
 * stacked cell codes at or beside unit 1, toggle the screensaver, or move unit 1 and the camera.
 * init_console_buffers must run before any line is split, because tokens are written into the
 * buffers it allocates.
 */
#include "console/console.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "draw/text.h"
#include "platform/platform.h"
#include "shell/allocate.h"
#include "shell/game_state.h"
#include "world/tile_codes.h"

namespace {

constexpr int key_pause_ms = 120;
constexpr int submit_pause_ms = 500;
constexpr int toggle_pause_ms = 400;

// The keys the editor types, in the order it tests them: the space, the
// letters without Shift, the letters with Shift, the digits whatever Shift.
enum class shift_rule { any, up, down };

struct typed_key {
    int key;
    shift_rule shift;
    char character;
};

// 1 + 26 + 26 + 10 = 63 entries; a held letter matches only one of its two entries, picked by
// Shift.
constexpr std::array<typed_key, 63> typed_keys = [] {
    std::array<typed_key, 63> keys{};
    int n = 0;
    keys[n++] = {vk_space, shift_rule::any, ' '};
    for (int c = 0; c < 26; ++c) keys[n++] = {'A' + c, shift_rule::up, char('a' + c)};
    for (int c = 0; c < 26; ++c) keys[n++] = {'A' + c, shift_rule::down, char('A' + c)};
    for (int c = 0; c < 10; ++c) keys[n++] = {'0' + c, shift_rule::any, char('0' + c)};
    return keys;
}();

bool accepts(const typed_key& entry)
{
    // Shift is only read once the entry's own key is down, and only for letters.
    if (!key_down(entry.key)) return false;
    switch (entry.shift) {
    case shift_rule::up: return !key_down(vk_shift);
    case shift_rule::down: return key_down(vk_shift) != 0;
    case shift_rule::any: break;
    }
    return true;
}

// A full line drops the character without a pause.
void append_character(char c, int32_t max_length)
{
    // With max_length 30 the line can reach 30 characters; the terminator is written one past the
    // new character, so the line stays a C string.
    if (game.console_length < 0 || game.console_length >= max_length) return;
    game.console_line[game.console_length] = c;
    game.console_line[game.console_length + 1] = '\0';
    game.console_length += 1;
    pause_ms(key_pause_ms);
}

void draw_console_line(int32_t x, int32_t y, const char* prompt)
{
    // The cursor shows on frames 0 to 9 of every 20 and is hidden on frames 10 to 19.
    const bool cursor_shown = game.frame_counter % 20 < 10;
    std::snprintf(game.text_line, sizeof game.text_line, cursor_shown ? "%s%s_" : "%s%s", prompt,
                  game.console_line);
    draw_text_large(x, y, 255, 255, 255);
}

bool is_delimiter(char c)
{
    return c == ' ' || c == '-' || c == ',' || c == '\t' || c == '\n';
}

bool same_word(const char* token, const char* word)
{
    // Characters are compared up to the shorter string, and the words are the same only if both
    // end together: "ENV4Block" matches "env4block", but "env4" does not.
    for (; *token && *word; ++token, ++word)
        if (std::tolower(static_cast<unsigned char>(*token)) != std::tolower(static_cast<unsigned char>(*word)))
            return false;
    return *token == *word;
}

// The commands act on unit 1, whoever is selected.
unit_record& unit_one()
{
    return game.unit_table[1];
}

void set_own_cell(uint8_t code)
{
    const unit_record& unit = unit_one();
    set_code_in_stack(unit.x, unit.y, unit.level, code);
}

void corner_here_and_below()
{
    const unit_record& unit = unit_one();
    set_code_in_stack(unit.x, unit.y, unit.level, tile::corner);
    // The same cell at level + 1, computed in 64 bits.
    set_code_in_stack(unit.x, unit.y, int64_t(unit.level) + 1, tile::corner);
}

void block_here() { set_own_cell(tile::block); }
void grass_here() { set_own_cell(tile::grass); }
void dirt_here() { set_own_cell(tile::dirt); }

void empty_next_column()
{
    const unit_record& unit = unit_one();
    set_code_in_stack(int64_t(unit.x) + 1, unit.y, unit.level, tile::empty);
}

void empty_next_row()
{
    const unit_record& unit = unit_one();
    set_code_in_stack(unit.x, int64_t(unit.y) + 1, unit.level, tile::empty);
}

void toggle_screensaver()
{
    game.screensaver_mode = game.screensaver_mode == 1 ? 0 : 1;
    pause_ms(toggle_pause_ms);
}

int32_t clamped(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// Unit 1 and the camera to cell (X, Y) of level Z, kept inside the level and
// off the first two levels; a wall there refuses the move.
void teleport()
{
    // A token that is not a number reads as 0 and is clamped up: with world_size 64, X and Y end
    // up in 1..62.
    const int32_t x = clamped(token_value(game.console_tokens[1]), 1, game.world_size - 2);
    const int32_t y = clamped(token_value(game.console_tokens[2]), 1, game.world_size - 2);
    const int32_t level = clamped(token_value(game.console_tokens[3]), 2, game.level_count - 2);
    // The wall test is made at the clamped target before anything changes, so a refused move
    // leaves unit and camera untouched.
    if (code_in_stack(x, y, level) == tile::wall) return;
    unit_record& unit = unit_one();
    unit.x = uint16_t(x);
    unit.y = uint16_t(y);
    unit.level = uint16_t(level);
    // The camera is clamped from the unit's new fields into the same ranges.
    game.camera_x = clamped(unit.x, 1, game.world_size - 2);
    game.camera_y = clamped(unit.y, 1, game.world_size - 2);
    game.camera_level = clamped(unit.level, 2, game.level_count - 2);
}

struct console_command {
    const char* word;
    int tokens;  // the exact token count the command needs, or 0 for any
    void (*run)();
};

// Only teleport needs an exact count, four tokens as in "env4teleport 10 20 3"; the others ignore
// their extra tokens.
constexpr console_command console_commands[] = {
    {"corner1", 0, corner_here_and_below},
    {"env4block", 0, block_here},
    {"env4grass", 0, grass_here},
    {"env4dirt", 0, dirt_here},
    {"env4emptyx1", 0, empty_next_column},
    {"env4emptyy1", 0, empty_next_row},
    {"screensavertoggle", 0, toggle_screensaver},
    {"env4teleport", 4, teleport},
};

void run_submitted_line()
{
    // The count includes tokens past console_token_count that were not stored.
    const int tokens = split_console_line(game.console_line);
    for (const console_command& command : console_commands) {
        if (!same_word(game.console_tokens[0], command.word)) continue;
        // The loop does not stop at the first match: every entry that matches runs.
        if (command.tokens == 0 || command.tokens == tokens) command.run();
    }
}

}  // namespace

void init_console_buffers()
{
    game.console_length = 0;
    game.console_line[0] = '\0';
    game.console_line[1] = '\0';
    game.console_tokens = allocate_table<char*>(console_token_count);
    for (int i = 0; i < console_token_count; ++i)
        game.console_tokens[i] = allocate_table<char>(console_token_size);
}

void free_console_buffers()
{
    if (!game.console_tokens) return;
    for (int i = 0; i < console_token_count; ++i) release_table(game.console_tokens[i]);
    release_table(game.console_tokens);
}

void edit_console_line(int32_t x, int32_t y, int32_t max_length, const char* prompt)
{
    // Caps the line at 255 characters, whatever the caller asks.
    if (max_length > 255) max_length = 255;
    // Enter returns before editing or drawing, so that frame draws no line.
    if (key_down(vk_return)) {
        pause_ms(submit_pause_ms);
        game.console_submitted = 1;
        return;
    }
    // A backspace and typed characters can both act in the same frame.
    if (key_down(vk_back) && game.console_length > 0) {
        game.console_length -= 1;
        game.console_line[game.console_length] = '\0';
        pause_ms(key_pause_ms);
    }
    // Every key held this frame is typed, in table order: holding A and B gives "ab", with one
    // pause per character.
    for (const typed_key& entry : typed_keys)
        if (accepts(entry)) append_character(entry.character, max_length);
    draw_console_line(x, y, prompt);
}

int split_console_line(const char* line)
{
    for (int i = 0; i < console_token_count; ++i) game.console_tokens[i][0] = '\0';
    // The working copy is as long as the line buffer, so no token can
    // outgrow a token buffer.
    char work[sizeof game.console_line];
    std::snprintf(work, sizeof work, "%s", line);
    int count = 0;
    for (const char* c = work; *c;) {
        if (is_delimiter(*c)) {
            ++c;
            continue;
        }
        const char* end = c;
        while (*end && !is_delimiter(*end)) ++end;
        // A token that does not fit its buffer is cut by snprintf to console_token_size - 1
        // characters.
        if (count < console_token_count)
            std::snprintf(game.console_tokens[count], console_token_size, "%.*s", int(end - c), c);
        count += 1;
        c = end;
    }
    return count;
}

int32_t token_value(const char* token)
{
    // Far beyond any side or level count, and far from overflowing.
    constexpr int32_t ceiling = 1000000000;
    int32_t value = 0;
    for (; *token >= '0' && *token <= '9'; ++token) {
        value = value * 10 + (*token - '0');
        // The value saturates once it reaches 100000000: "99999999" gives 99999999, but
        // "100000000" gives 1000000000.
        if (value >= ceiling / 10) return ceiling;
    }
    return value;
}

void run_console()
{
    if (key_down(vk_tab)) {
        game.console_open = game.console_open ? 0 : 1;
        pause_ms(toggle_pause_ms);
    }
    // The editor is drawn at (14, 73) with the "CMD:" prompt and a 30-character limit.
    if (game.console_open == 1) edit_console_line(14, 73, 30, "CMD:");
    // The flag is cleared before the line runs, so each submission runs once, even when the
    // console is closed.
    if (game.console_submitted != 1) return;
    game.console_submitted = 0;
    run_submitted_line();
}
