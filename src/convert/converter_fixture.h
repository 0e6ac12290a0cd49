// Test helpers of the converter: system text functions that fail every call, and a
// fixture with the library objects on them for the conversions that need no code page.
#pragma once

#include <gtest/gtest.h>

#include "convert/library_objects.h"
#include "runtime/system_text.h"

namespace tav {

// Answers 0 to every call and writes nothing, as the system functions do when they fail.
class FailingSystemText : public rt::SystemText {
 public:
  int multi_byte_to_wide(std::uint32_t, std::uint32_t, std::string_view,
                         std::span<char16_t>) override {
    return 0;
  }
  int wide_to_multi_byte(std::uint32_t, std::uint32_t, std::u16string_view,
                         std::span<char>) override {
    return 0;
  }
  int lc_map_string(std::uint32_t, std::uint32_t, std::string_view, std::span<char>) override {
    return 0;
  }
};

class ConverterTest : public ::testing::Test {
 protected:
  FailingSystemText m_system_text;
  LibraryObjects m_objects{m_system_text};
  const Converter& converter = m_objects.converter;
};

}  // namespace tav
