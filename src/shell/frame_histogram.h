#pragma once
// Frame times in a table of fixed size, however long the run: a log-linear
// histogram with 1,024 buckets to each doubling of the time, from 2^-10 ms
// (about a microsecond) to 2^24 ms (about 4.7 hours). A bucket is at most
// 1/1,024 of its times wide, and a percentile is read off as the middle of
// its bucket, so it lies within 0.05 % of the exact one. Times beyond the
// ends are counted in the end buckets; the least and the most are kept exactly.
#include <array>
#include <cstdint>

struct frame_histogram {
    static constexpr int octave_buckets = 1024;
    static constexpr int lowest_exponent = -10;
    static constexpr int octaves = 34;
    std::array<uint64_t, octave_buckets * octaves> counts{};
    uint64_t total = 0;
    float least = 0.0f, most = 0.0f;
};

void add_time(frame_histogram& histogram, float ms);
// The nearest-rank value at tenths_of_percent (500: the median, 999: the
// 99.9th percentile): the smallest time with at least that share of the
// times at or below it. 0 for an empty histogram.
double value_at(const frame_histogram& histogram, uint32_t tenths_of_percent);
