#ifdef _WIN32
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <thread>
#endif

#include <chrono>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {
pause_totals totals;
void (*before_pause)() = nullptr;
}  // namespace

void set_pause_hook(void (*hook)())
{
    before_pause = hook;
}

void pause_ms(int milliseconds)
{
    if (before_pause) before_pause();
    totals.count += 1;
    totals.milliseconds += milliseconds;
    if (current_settings().no_sleep || milliseconds <= 0) return;
    const auto start = std::chrono::steady_clock::now();
#ifdef _WIN32
    Sleep(DWORD(milliseconds));
#elif defined(__EMSCRIPTEN__)
    // A page must not block: the program's stack is put aside while the
    // browser goes on drawing and taking events, and taken up again after.
    emscripten_sleep(unsigned(milliseconds));
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
#endif
    totals.slept_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

pause_totals pauses_so_far()
{
    return totals;
}
