// Joins constant tables at compile time, so that the two programs' tables share their common
// part without a copy of it in the source.
#pragma once

#include <array>
#include <cstddef>

template <typename T, size_t A, size_t B>
constexpr std::array<T, A + B> join(const std::array<T, A>& a, const std::array<T, B>& b) {
    std::array<T, A + B> r{};
    for (size_t i = 0; i < A; i++) r[i] = a[i];
    for (size_t i = 0; i < B; i++) r[A + i] = b[i];
    return r;
}

template <typename T, size_t A, size_t B, size_t C, size_t... More>
constexpr auto join(const std::array<T, A>& a, const std::array<T, B>& b, const std::array<T, C>& c,
                    const std::array<T, More>&... more) {
    return join(join(a, b), c, more...);
}
