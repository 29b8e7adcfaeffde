// An allocator that clears memory before giving it back, for texts that may hold a password:
// nothing typed into a password field stays readable in freed memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string.h>

template <class T>
struct WIPEALLOC {
    typedef T value_type;
    WIPEALLOC() = default;
    template <class U>
    WIPEALLOC(const WIPEALLOC<U>&) {}
    T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, size_t n) {
        explicit_bzero(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const WIPEALLOC<U>&) const {
        return true;
    }
};
