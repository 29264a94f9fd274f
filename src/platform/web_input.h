#pragma once
// Shared by the files of the web backend only.

// The page's canvas, as Emscripten's HTML5 functions name an element.
inline constexpr const char* page_canvas = "#canvas";

// From now on the canvas's keys and buttons and the pointer's moves in the
// page are taken for the program.
void start_reading_input();
// The run is over: the page's keys and buttons are the page's again.
void stop_reading_input();
// Every key and button up: the canvas lost the focus, and with it the
// releases of what was held.
void release_every_key();
