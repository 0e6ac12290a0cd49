// The program's two library objects, `converter` and `md5_digest`. The application
// object holds one of these: it is made with the other global objects before MainWindow
// is loaded and destroyed with them after the message loop ends.
#pragma once

#include <functional>
#include <utility>

#include "convert/converter.h"
#include "convert/md5_digest.h"
#include "runtime/system_text.h"

namespace tav {

struct LibraryObjects {
  // process_events lets the runtime handle pending window events (the GUI's
  // process_events); system_text must outlive the objects.
  // The converter is given the digest object's address before that object is made;
  // GCC cannot see that only the address is kept and warns of an uninitialised read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  explicit LibraryObjects(rt::SystemText& system_text, std::function<void()> process_events = {})
      : converter(&md5_digest, system_text, std::move(process_events)) {}
#pragma GCC diagnostic pop
  LibraryObjects(const LibraryObjects&) = delete;
  LibraryObjects& operator=(const LibraryObjects&) = delete;

  // Created in this order and destroyed in the reverse one. The converter only keeps
  // the digest object's address while it is made; it calls it only afterwards.
  Converter converter;
  Md5Digest md5_digest;
};

}  // namespace tav
