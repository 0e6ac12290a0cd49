// Libraries by their full path, through the system's loader. A library is loaded from
// the one file its path names: LoadLibraryW searches nothing when given a full path, and
// a path that is not full is refused, so that a library of the same name put in the
// current folder or along PATH can never run inside the program.
#pragma once

#include <map>
#include <string>

#include "runtime/services.h"

namespace w32 {

class LibrariesWin32 : public rt::Libraries {
 public:
  bool call(std::string_view library_path, std::string_view export_name,
            const std::vector<rt::LibraryArgument>& arguments) override;

 private:
  void* load(const std::wstring& path);

  // The modules loaded so far, by the path they were loaded from. They are never freed:
  // a library that hooks the program's windows must stay as long as they do.
  std::map<std::wstring, void*> m_modules;
};

}  // namespace w32
