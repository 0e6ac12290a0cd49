#include "heap_counter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tav::bench {
namespace {

std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

// Every block carries a header with its size and the start of what malloc gave, so that
// the count needs no allocator-specific query and aligned blocks can be given back.
struct Header {
  std::size_t size;
  void* base;
};
constexpr std::size_t kHeaderRoom = 16;
static_assert(sizeof(Header) <= kHeaderRoom);

void* allocate(std::size_t size, std::size_t align) {
  if (align < kHeaderRoom) align = kHeaderRoom;
  void* base = std::malloc(size + align + kHeaderRoom);
  if (base == nullptr) return nullptr;
  auto at = reinterpret_cast<std::uintptr_t>(base) + kHeaderRoom;
  at = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  void* p = reinterpret_cast<void*>(at);
  auto* h = static_cast<Header*>(p) - 1;
  h->size = size;
  h->base = base;
  const std::size_t now = g_in_use += size;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  auto* h = static_cast<Header*>(p) - 1;
  g_in_use -= h->size;
  std::free(h->base);
}

void* allocate_or_throw(std::size_t size, std::size_t align) {
  void* p = allocate(size == 0 ? 1 : size, align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

std::size_t heap_in_use() { return g_in_use.load(); }
std::size_t heap_peak() { return g_peak.load(); }
void reset_heap_peak() { g_peak = g_in_use.load(); }

void* counted_malloc(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void counted_free(void* p) { release(p); }

}  // namespace tav::bench

using tav::bench::allocate_or_throw;
using tav::bench::release;

void* operator new(std::size_t size) { return allocate_or_throw(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return allocate_or_throw(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate_or_throw(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate_or_throw(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return tav::bench::counted_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return tav::bench::counted_malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
