#pragma once
// The typed console: its line, its token buffers and its commands.
#include <cstdint>

// Empties the line and allocates the token buffers, all empty.
void init_console_buffers();
// Releases the token buffers and the array that holds them.
void free_console_buffers();
// One frame of the line editor: Enter submits the line; otherwise every
// accepted key edits it (each with its pause) and the prompt, the line and a
// blinking cursor are drawn at (x, y).
void edit_console_line(int32_t x, int32_t y, int32_t max_length, const char* prompt);
// Splits a line at spaces, hyphens, commas, tabs and newlines into the token
// buffers (at most console_token_count kept, each cut to fit its buffer);
// returns the number of tokens in the line, kept or not.
int split_console_line(const char* line);
// The value of a token's leading decimal digits; 0 when it starts with none.
// Values too large for the world saturate instead of overflowing.
int32_t token_value(const char* token);
// Opens and closes the console, edits its line and runs a submitted command.
void run_console();
