#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>
#endif

#include <cinttypes>
#include <cstdio>

#include "platform/gl_api.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "shell/game_state.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
namespace {

#if defined(__SANITIZE_ADDRESS__) && defined(__x86_64__)
// AddressSanitizer keeps an eighth of every address range it has watched as
// shadow memory, at [0x7fff8000, 0x10007fff8000) on x86-64 Linux. Its size
// follows where the system happened to place the blocks the program freed
// long ago: the sanitizer's bookkeeping, not the program's memory.
int64_t sanitizer_shadow_kib()
{
    std::FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (!maps) return 0;
    int64_t shadow = 0;
    bool in_shadow = false;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        uint64_t start = 0, end = 0;
        int64_t kib = 0;
        if (std::sscanf(line, "%" SCNx64 "-%" SCNx64 " ", &start, &end) == 2)
            in_shadow = start >= 0x7fff8000ull && start < 0x10007fff8000ull;
        else if (in_shadow && std::sscanf(line, "Rss: %" SCNd64, &kib) == 1)
            shadow += kib;
    }
    std::fclose(maps);
    return shadow;
}
#else
int64_t sanitizer_shadow_kib()
{
    return 0;
}
#endif

}  // namespace
#endif

int64_t resident_kib()
{
    // Frames the GL driver still has in flight hold memory of the moment; the
    // figure is read with the driver idle, so that samples compare like with like.
    if (game.gl_context && !display_lost()) glFinish();
#ifdef _WIN32
    // The process's working set: its pages in memory.
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return int64_t(counters.WorkingSetSize / 1024);
#elif defined(__EMSCRIPTEN__)
    // A web page's module: its memory up to the heap's break (static data,
    // stack and every table allocated); the browser gives the rest of the
    // module's fixed memory no pages until it is touched.
    return int64_t(reinterpret_cast<uintptr_t>(sbrk(0)) / 1024);
#else
    // Linux: the second number of /proc/self/statm is the resident page count.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long long size_pages = 0, resident_pages = 0;
    const bool read = std::fscanf(statm, "%lld %lld", &size_pages, &resident_pages) == 2;
    std::fclose(statm);
    if (!read) return 0;
    return resident_pages * (int64_t(sysconf(_SC_PAGESIZE)) / 1024) - sanitizer_shadow_kib();
#endif
}
