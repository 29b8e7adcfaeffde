// Memory for the engine's records. Every allocation goes through here so that
// tests can make the Nth one fail and reach each out-of-memory path.
#pragma once

#include <cstddef>

// Called before every allocation; return true to make it fail.
using AllocFaultHook = bool (*)(size_t size, void* context);
void setallocfaulthook(AllocFaultHook hook, void* context);

void* engalloc(size_t size);  // zero-filled; null when out of memory
void engfree(void* p);        // null is allowed

// A zero-filled record of type T, or null.
template <typename T>
T* engnew() {
    return static_cast<T*>(engalloc(sizeof(T)));
}
