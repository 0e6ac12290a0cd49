// The keyword matcher's heap, built from the benchmark's lists: what it holds once built
// and the most the heap held while it was being built, beyond the list text itself.
// Printed for every list; in the 32-bit build, whose address space the guard lives in,
// the program fails when 50,000 address lines hold 16 MiB or more, or peak at 32 MiB or
// more. The counts are of the bytes asked for, so they are the same on every run.
#include <cstdio>
#include <string>

#include "heap_counter.h"
#include "keyword_data.h"
#include "monitor/keyword_matcher.h"

namespace {

using tav::bench::ListKind;

struct Heap {
  std::size_t held = 0;
  std::size_t peak = 0;
};

Heap measure(const std::string& list) {
  const std::size_t before = tav::bench::heap_in_use();
  tav::bench::reset_heap_peak();
  const tav::KeywordMatcher matcher(list);
  Heap h{tav::bench::heap_in_use() - before, tav::bench::heap_peak() - before};
  // The matcher must answer, or its tables could have been left out.
  if (matcher.contains_any(list)) return h;
  std::fprintf(stderr, "the matcher does not find its own list\n");
  return {~std::size_t{0}, ~std::size_t{0}};
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main() {
  constexpr std::size_t kHeldLimit = 16u << 20;
  constexpr std::size_t kPeakLimit = 32u << 20;
  const bool checked = sizeof(void*) == 4;
  std::printf("keyword matcher heap, %d-bit build, MiB\n| list | lines | list | held | peak |\n|---|---|---|---|---|\n",
              static_cast<int>(8 * sizeof(void*)));
  bool met = true;
  for (ListKind kind : {ListKind::Keywords, ListKind::Addresses}) {
    const auto lines = tav::bench::list_lines(kind, 50000);
    for (std::size_t n : {1000u, 20000u, 50000u}) {
      const std::string list = tav::bench::join_lines({lines.begin(), lines.begin() + n});
      const Heap h = measure(list);
      std::printf("| %s | %zu | %.2f | %.2f | %.2f |\n", tav::bench::list_kind_name(kind), n, mib(list.size()),
                  mib(h.held), mib(h.peak));
      if (kind == ListKind::Addresses && n == 50000) met = h.held < kHeldLimit && h.peak < kPeakLimit;
    }
  }
  std::printf("50,000 addresses under 16 MiB held and 32 MiB at the peak: %s%s\n", met ? "yes" : "no",
              checked ? "" : " (checked in the 32-bit build only)");
  return checked && !met ? 1 : 0;
}
