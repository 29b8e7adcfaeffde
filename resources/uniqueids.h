// Whether no two entries of a table share an ID. A string is looked up by its ID, so of two
// strings with one ID the second would never be shown.
#pragma once

#include <array>
#include <cstddef>

template <typename T, size_t N>
constexpr bool uniqueids(const std::array<T, N>& table) {
    for (size_t i = 0; i < N; i++)
        for (size_t j = i + 1; j < N; j++)
            if (table[i].id == table[j].id) return false;
    return true;
}
