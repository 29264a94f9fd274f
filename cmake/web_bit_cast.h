// Read before every source of the web build. Debian's Emscripten comes with a
// C++ library that has <bit> but not yet std::bit_cast; its compiler's builtin
// is the same operation.
#pragma once
#include <bit>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From> constexpr To bit_cast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
