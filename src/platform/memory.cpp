#include <cstdio>

#include <unistd.h>

#include "platform/platform.h"

int64_t resident_kib()
{
    // Linux: the second number of /proc/self/statm is the resident page count.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long long size_pages = 0, resident_pages = 0;
    const bool read = std::fscanf(statm, "%lld %lld", &size_pages, &resident_pages) == 2;
    std::fclose(statm);
    if (!read) return 0;
    return resident_pages * (int64_t(sysconf(_SC_PAGESIZE)) / 1024);
}
