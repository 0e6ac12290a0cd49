// The fuzz driver of the project's own test runs: linked with one harness (its
// LLVMFuzzerTestOneInput), it replays every input of the given folders, the checked-in
// seeds and the inputs that once failed, then mutates inputs drawn from them for a bounded
// time. Without coverage feedback it finds less than libFuzzer (scripts/fuzz), but it runs
// under the project's own compiler and sanitizers on every test run.
//
//   fuzz_<harness> [--seconds N] [--seed S] FOLDER...
//
// An input that makes the sanitizers or the harness abort is written to
// "failure-<harness>-<n>" in the working folder before the process dies, so that it can be
// kept beside the harness as a regression input.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define TAVRIN_HAVE_SANITIZER_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

using Input = std::vector<std::uint8_t>;

// The input now running, for the report written when the process dies.
const Input* g_current = nullptr;
std::string g_name = "harness";

void save_current_input() {
  if (g_current == nullptr) return;
  const std::string path = "failure-" + g_name + "-" + std::to_string(::getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(g_current->data(), 1, g_current->size(), f);
    std::fclose(f);
    std::fprintf(stderr, "fuzz driver: the failing input is in %s (%zu bytes)\n", path.c_str(),
                 g_current->size());
  }
}

void on_fatal_signal(int signal_number) {
  save_current_input();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

double seconds_now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool read_input(const std::string& path, Input& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// Every regular file of the folders, in name order so that a run can be repeated.
std::vector<Input> read_folders(const std::vector<std::string>& folders) {
  std::vector<Input> inputs;
  for (const std::string& folder : folders) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(path);
      }
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& path : names) {
      Input input;
      if (read_input(path, input)) inputs.push_back(std::move(input));
    }
  }
  return inputs;
}

void run_one(const Input& input) {
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

// Bytes that parsers of texts, numbers and records tend to treat specially.
constexpr std::uint8_t kInteresting[] = {0x00, 0x01, 0x0A, 0x0D, 0x20, 0x22, 0x25, 0x2A, 0x2F,
                                         0x30, 0x39, 0x3A, 0x3D, 0x5B, 0x5C, 0x5D, 0x7F, 0x80,
                                         0x81, 0xA1, 0xFE, 0xFF};

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : m_random(seed) {}

  Input mutate(const std::vector<Input>& pool) {
    Input input = pool.empty() ? Input{} : pool[below(pool.size())];
    const int steps = 1 + static_cast<int>(below(4));
    for (int i = 0; i < steps; ++i) mutate_once(input, pool);
    if (input.size() > kMaxSize) input.resize(kMaxSize);
    return input;
  }

 private:
  static constexpr std::size_t kMaxSize = 64 * 1024;

  std::size_t below(std::size_t n) { return n == 0 ? 0 : m_random() % n; }

  std::uint8_t any_byte() {
    return below(2) == 0 ? kInteresting[below(std::size(kInteresting))]
                         : static_cast<std::uint8_t>(m_random());
  }

  void mutate_once(Input& input, const std::vector<Input>& pool) {
    const std::size_t at = below(input.size() + 1);
    switch (below(8)) {
      case 0:  // flip a bit
        if (!input.empty()) input[below(input.size())] ^= static_cast<std::uint8_t>(1u << below(8));
        break;
      case 1:  // set a byte
        if (!input.empty()) input[below(input.size())] = any_byte();
        break;
      case 2:  // insert bytes
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), 1 + below(8), any_byte());
        break;
      case 3:  // erase bytes
        if (at < input.size()) {
          const std::size_t n = std::min(input.size() - at, 1 + below(16));
          input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                      input.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      case 4:  // repeat a piece
        if (at < input.size()) {
          const std::size_t n = std::min(input.size() - at, 1 + below(64));
          const Input piece(input.begin() + static_cast<std::ptrdiff_t>(at),
                            input.begin() + static_cast<std::ptrdiff_t>(at + n));
          const std::size_t times = 1 + below(16);
          for (std::size_t t = 0; t < times; ++t)
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        }
        break;
      case 5:  // splice in a piece of another input
        if (!pool.empty()) {
          const Input& other = pool[below(pool.size())];
          if (!other.empty()) {
            const std::size_t from = below(other.size());
            const std::size_t n = std::min(other.size() - from, 1 + below(256));
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + n));
          }
        }
        break;
      case 6:  // cut the input short
        input.resize(at);
        break;
      default: {  // write a little-endian number that a length field may hold
        if (input.size() >= 4) {
          const std::size_t p = below(input.size() - 3);
          const std::uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
                                          static_cast<std::uint32_t>(m_random())};
          const std::uint32_t v = values[below(std::size(values))];
          for (int b = 0; b < 4; ++b) input[p + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
        }
        break;
      }
    }
  }

  std::mt19937 m_random;
};

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::string program = argv[0];
  const auto slash = program.rfind('/');
  g_name = program.substr(slash == std::string::npos ? 0 : slash + 1);

  double seconds = 0;
  std::uint32_t seed = static_cast<std::uint32_t>(::time(nullptr));
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      folders.push_back(arg);
    }
  }

#if defined(TAVRIN_HAVE_SANITIZER_CALLBACK)
  __sanitizer_set_death_callback(save_current_input);
#endif
  for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(s, on_fatal_signal);

  const std::vector<Input> pool = read_folders(folders);
  for (const Input& input : pool) run_one(input);
  std::fprintf(stderr, "fuzz driver: %zu inputs replayed\n", pool.size());

  Mutator mutator(seed);
  const double end = seconds_now() + seconds;
  long runs = 0;
  while (seconds > 0 && seconds_now() < end) {
    const Input input = mutator.mutate(pool);
    run_one(input);
    ++runs;
  }
  std::fprintf(stderr, "fuzz driver: %ld mutated inputs run (seed %u)\n", runs, seed);
  return 0;
}
