#include "shell/frame_histogram.h"

#include <algorithm>
#include <cstring>

namespace {

// A positive float's bits rise with its value; the exponent and the ten
// highest bits of the mantissa name its bucket.
constexpr int mantissa_bits_dropped = 13;
constexpr uint32_t lowest_key = uint32_t(127 + frame_histogram::lowest_exponent) << (23 - mantissa_bits_dropped);
constexpr size_t bucket_count = size_t(frame_histogram::octave_buckets) * frame_histogram::octaves;

uint32_t bits_of(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float float_of(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

size_t bucket_of(float ms)
{
    if (!(ms > 0.0f)) return 0;
    const uint32_t key = bits_of(ms) >> mantissa_bits_dropped;
    if (key < lowest_key) return 0;
    return std::min(size_t(key - lowest_key), bucket_count - 1);
}

// The time halfway through a bucket: within an octave the mantissa, and so
// the time, grows evenly with the bits below the bucket's.
float middle_of(size_t bucket)
{
    const uint32_t key = lowest_key + uint32_t(bucket);
    return float_of((key << mantissa_bits_dropped) | (1u << (mantissa_bits_dropped - 1)));
}

}  // namespace

void add_time(frame_histogram& histogram, float ms)
{
    histogram.counts[bucket_of(ms)] += 1;
    histogram.least = histogram.total == 0 ? ms : std::min(histogram.least, ms);
    histogram.most = histogram.total == 0 ? ms : std::max(histogram.most, ms);
    histogram.total += 1;
}

double value_at(const frame_histogram& histogram, uint32_t tenths_of_percent)
{
    if (histogram.total == 0) return 0.0;
    // Counted in whole tenths of a percent: 99.9 / 100 in floating point
    // lies above 0.999 and would take the next rank.
    const uint64_t wanted = std::clamp<uint64_t>((uint64_t(tenths_of_percent) * histogram.total + 999) / 1000, 1,
                                                 histogram.total);
    uint64_t seen = 0;
    size_t bucket = 0;
    while (seen + histogram.counts[bucket] < wanted) seen += histogram.counts[bucket++];
    return double(std::clamp(middle_of(bucket), histogram.least, histogram.most));
}
