#include "platform/posix/code_page_posix.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace px {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

void question_mark_per_unit(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t length, UChar32,
                            UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need nothing
  *err = U_ZERO_ERROR;
  static const char kMarks[] = "??";
  ucnv_cbFromUWriteBytes(args, kMarks, length > 1 ? 2 : 1, 0, err);
}

// One converter per thread and mode: a converter keeps state between calls and must
// not be shared, and opening one for every file name would be wasted work.
UConverter* converter(bool strict) {
  thread_local ConverterPtr strict_one;
  thread_local ConverterPtr lenient_one;
  ConverterPtr& slot = strict ? strict_one : lenient_one;
  if (!slot) {
    UErrorCode err = U_ZERO_ERROR;
    slot.reset(ucnv_open("windows-936", &err));
    if (U_FAILURE(err)) {
      slot.reset();
      return nullptr;
    }
    if (strict) {
      ucnv_setToUCallBack(slot.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
      ucnv_setFromUCallBack(slot.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    } else {
      substitute_as_windows(slot.get(), &err);
    }
    if (U_FAILURE(err)) slot.reset();
  }
  ucnv_reset(slot.get());
  return slot.get();
}

std::optional<std::u16string> utf16_from_cp936(std::string_view cp936, bool strict = true) {
  UConverter* cnv = converter(strict);
  if (cnv == nullptr) return std::nullopt;
  // Code page 936 never needs more UTF-16 units than it has bytes.
  std::u16string out(cp936.size(), u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(cnv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                  cp936.data(), static_cast<int32_t>(cp936.size()), &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::u16string> utf16_from_utf8(std::string_view utf8, bool strict) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  std::u16string out(utf8.size(), u'\0');  // UTF-8 never needs more UTF-16 units than bytes
  if (strict) {
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &n, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &err);
  } else {
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &n, utf8.data(),
                         static_cast<int32_t>(utf8.size()), u'?', nullptr, &err);
  }
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> cp936_from_utf16(const std::u16string& text, bool strict) {
  UConverter* cnv = converter(strict);
  if (cnv == nullptr) return std::nullopt;
  std::string out(text.size() * 2, '\0');  // at most two bytes per UTF-16 unit
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()),
                                    reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                    &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> utf8_from_utf16(const std::u16string& wide) {
  std::string out(wide.size() * 3, '\0');  // at most three bytes per UTF-16 unit
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &n, reinterpret_cast<const UChar*>(wide.data()),
              static_cast<int32_t>(wide.size()), &err);
  if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

void substitute_as_windows(UConverter* converter, UErrorCode* err) {
  ucnv_setFromUCallBack(converter, question_mark_per_unit, nullptr, nullptr, nullptr, err);
}

std::optional<std::string> utf8_from_cp936(std::string_view cp936) {
  if (cp936.empty()) return std::string();
  const auto wide = utf16_from_cp936(cp936);
  if (!wide) return std::nullopt;
  return utf8_from_utf16(*wide);
}

std::string utf8_from_cp936_lenient(std::string_view cp936) {
  if (cp936.empty()) return std::string();
  const auto wide = utf16_from_cp936(cp936, false);
  if (!wide) return std::string();
  return utf8_from_utf16(*wide).value_or(std::string());
}

std::optional<std::string> cp936_from_utf8(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const auto wide = utf16_from_utf8(utf8, true);
  if (!wide) return std::nullopt;
  auto cp936 = cp936_from_utf16(*wide, true);
  // ICU's table drops default-ignorable characters (U+200B, U+FEFF) even when it is told
  // to stop at what it cannot convert: "a" U+200B "b" would come back as the name "ab".
  if (cp936 && utf8_from_cp936(*cp936) != utf8) return std::nullopt;
  return cp936;
}

std::string cp936_from_utf8_lenient(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const auto wide = utf16_from_utf8(utf8, false);
  if (!wide) return std::string();
  return cp936_from_utf16(*wide, false).value_or(std::string());
}

std::optional<std::string> native_path(std::string_view cp936_path) {
  // A zero byte would end the name early and so reach another file than the one named.
  if (cp936_path.find('\0') != std::string_view::npos) return std::nullopt;
  auto path = utf8_from_cp936(cp936_path);
  if (path) std::replace(path->begin(), path->end(), '\\', '/');
  return path;
}

}  // namespace px
