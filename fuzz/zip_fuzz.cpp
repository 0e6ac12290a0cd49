// The update package's ZIP archive. Invariants: reading any archive does not crash;
// unpacking writes nothing outside the target folder, and an archive that is refused
// writes nothing at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/native.h"
#include "runtime/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string archive(reinterpret_cast<const char*>(data), size);
  std::vector<rt::ZipEntry> entries;
  (void)rt::read_zip(archive, entries);

  fuzz::MemoryFiles files;
  files.put_folder("c:/p");
  files.put_folder("c:/p/update");
  files.put("c:/p/update/temp.zip", archive);
  static const auto text = rt::make_native_system_text();
  const bool unpacked = rt::unzip_to_folder(files, *text, "c:/p/update/temp.zip", "c:/p/update/out");
  for (const std::string& path : files.written)
    fuzz::check(path == "c:/p/update/out/" || path.rfind("c:/p/update/out/", 0) == 0,
                "a path written outside the target folder");
  if (!unpacked) {
    for (const std::string& path : files.written)
      fuzz::check(path == "c:/p/update/out/", "a refused archive wrote a file");
  }
  return 0;
}
