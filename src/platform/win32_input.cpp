// The keyboard, the mouse buttons and the pointer as Win32 reports them.
#include <windows.h>

#include "platform/platform.h"
#include "platform/platform_internal.h"

void read_system_input(frame_input& in)
{
    // A headless run has no window to take the keyboard and the mouse: keys
    // typed into other windows are none of its business, and the pointer
    // stands at the screen's corner, as with no pointer at all.
    if (current_settings().headless) {
        in = frame_input{in.frame};
        return;
    }
    // The most significant bit of GetAsyncKeyState: held at this moment.
    in.held[0] = false;
    for (int k = 1; k < 256; ++k) in.held[k] = (GetAsyncKeyState(k) & 0x8000) != 0;
    POINT pointer{};
    if (!GetCursorPos(&pointer)) pointer = POINT{};
    in.screen_x = int32_t(pointer.x);
    in.screen_y = int32_t(pointer.y);
}
