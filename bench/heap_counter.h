// The heap in use and its peak, counted by this program's own replacement of the global
// allocation functions, so that the building of a matcher can be measured with every
// temporary it holds on the way. Link heap_counter.cpp into a program to count it.
#pragma once

#include <cstddef>

namespace tav::bench {

// Bytes asked for and not yet given back (the allocator's own overhead not included).
std::size_t heap_in_use();
// The most heap_in_use() has been since the last reset_heap_peak().
std::size_t heap_peak();
void reset_heap_peak();

// The counted allocation functions, for libraries that take an allocator of their own.
void* counted_malloc(std::size_t size);
void counted_free(void* p);

}  // namespace tav::bench
