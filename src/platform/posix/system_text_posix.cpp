// The system text functions on Linux, with ICU. Code page 936 is ICU's "windows-936"
// table, which agrees with Windows also on the user-defined areas and on the best-fit
// mappings from Unicode, and it stands for the ANSI code page too, since the guard's
// texts are code page 936 everywhere. Where ICU's converter answers otherwise than the
// Windows functions (what is replaced by "?", a few fallback mappings, a lead byte
// before a byte that cannot follow it), the input is prepared so that the answer is
// the Windows one. Script is mapped with ICU's Hans-Hant and Hant-Hans
// transliterations, one character at a time.
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix/code_page_posix.h"
#include "runtime/native.h"
#include "runtime/system_text.h"

namespace px {
namespace {

constexpr std::uint32_t kMultiBytePrecomposed = 0x00000001;

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

bool is_code_page_936(std::uint32_t code_page) {
  return code_page == rt::kCodePageAnsi || code_page == rt::kCodePageGbk;
}

bool fits_int(std::size_t size) { return size < static_cast<std::size_t>(INT_MAX) / 2; }

// Windows turns a byte sequence that code page 936 does not define into "?".
void to_question_mark(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need nothing
  *err = U_ZERO_ERROR;
  const UChar question = u'?';
  ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

// The lenient converter replaces what it cannot convert, as the Windows functions do,
// and uses the best-fit mappings from Unicode that Windows applies by default. The
// strict one stops at the first such character and maps only both ways.
ConverterPtr open_code_page_936(bool strict) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr cnv(ucnv_open("windows-936", &err));
  if (U_FAILURE(err)) return nullptr;
  if (strict) {
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  } else {
    substitute_as_windows(cnv.get(), &err);
    ucnv_setToUCallBack(cnv.get(), to_question_mark, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(cnv.get(), true);
  }
  if (U_FAILURE(err)) return nullptr;
  return cnv;
}

std::optional<std::u16string> decode(UConverter* cnv, std::string_view bytes) {
  // Code page 936 gives at most one UTF-16 unit per byte.
  std::u16string units(bytes.size() + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_toUChars(cnv, units.data(), static_cast<int32_t>(units.size()),
                                  bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  if (U_FAILURE(err)) return std::nullopt;
  units.resize(static_cast<std::size_t>(n));
  return units;
}

std::optional<std::string> encode(UConverter* cnv, std::u16string_view units) {
  // At most two bytes per UTF-16 unit.
  std::string bytes(2 * units.size() + 1, '\0');
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(cnv, bytes.data(), static_cast<int32_t>(bytes.size()),
                                    units.data(), static_cast<int32_t>(units.size()), &err);
  if (U_FAILURE(err)) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(n));
  return bytes;
}

// Count mode with an empty output; otherwise the whole result or nothing.
template <typename Unit, typename Text>
int deliver(const Text& result, std::span<Unit> out) {
  if (result.empty() || !fits_int(result.size())) return 0;
  const int size = static_cast<int>(result.size());
  if (out.empty()) return size;
  if (out.size() < result.size()) return 0;
  std::copy(result.begin(), result.end(), out.begin());
  return size;
}

// A character and the one after it that Unicode composes into one character become that
// character, when code page 936 has a form for it (its best fit counts); otherwise both
// stay, and each is converted on its own ("n" and U+0303 give "n?", since "ñ" has no
// form). The composed character is not composed again with a further mark.
std::u16string compose_pairs(UConverter* cnv, std::u16string_view units) {
  UErrorCode err = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
  if (U_FAILURE(err)) return std::u16string(units);
  std::u16string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    if (k + 1 < units.size()) {
      const UChar32 composed = nfc->composePair(units[k], units[k + 1]);
      if (composed >= 0 && composed <= 0xFFFF) {
        const std::u16string one(1, static_cast<char16_t>(composed));
        const auto bytes = encode(cnv, one);
        if (bytes && *bytes != "?") {
          out += one;
          ++k;
          continue;
        }
      }
    }
    out += units[k];
  }
  return out;
}

// ICU's table maps the halfwidth arrows U+FFE9 to U+FFEC and the halfwidth white circle
// U+FFEE to control bytes as fallbacks; Windows has no form for them and writes "?".
std::u16string without_control_fallbacks(std::u16string text) {
  for (char16_t& unit : text) {
    if ((unit >= 0xFFE9 && unit <= 0xFFEC) || unit == 0xFFEE) unit = u'?';
  }
  return text;
}

bool is_lead_byte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

bool is_trail_byte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// Windows takes a lead byte and the byte after it as one character even when that byte
// cannot end one (a control byte, a digit, "=", 0x7F, 0xFF), and gives one "?" for the
// pair; ICU gives "?" for the lead byte and then reads the next byte on its own. Such a
// pair is replaced by "?" before ICU sees it. A zero byte is never taken into a pair.
std::string pair_bad_trail_bytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (is_lead_byte(b) && k + 1 < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[k + 1]);
      if (next != 0 && !is_trail_byte(next)) {
        out += '?';
      } else {
        out.append(bytes.substr(k, 2));
      }
      ++k;
      continue;
    }
    out += bytes[k];
  }
  return out;
}

class SystemTextPosix : public rt::SystemText {
 public:
  int multi_byte_to_wide(std::uint32_t code_page, std::uint32_t flags, std::string_view bytes,
                         std::span<char16_t> out) override {
    if (!is_code_page_936(code_page) || (flags & ~kMultiBytePrecomposed) != 0) return 0;
    if (bytes.empty() || !fits_int(bytes.size())) return 0;
    ConverterPtr cnv = open_code_page_936(false);
    if (!cnv) return 0;
    const auto units = decode(cnv.get(), pair_bad_trail_bytes(bytes));
    return units ? deliver(*units, out) : 0;
  }

  int wide_to_multi_byte(std::uint32_t code_page, std::uint32_t flags, std::u16string_view units,
                         std::span<char> out) override {
    if (!is_code_page_936(code_page) || (flags & ~rt::kWideCompositeCheck) != 0) return 0;
    if (units.empty() || !fits_int(units.size())) return 0;
    ConverterPtr cnv = open_code_page_936(false);
    if (!cnv) return 0;
    std::u16string source = without_control_fallbacks(std::u16string(units));
    if ((flags & rt::kWideCompositeCheck) != 0) source = compose_pairs(cnv.get(), source);
    const auto bytes = encode(cnv.get(), source);
    return bytes ? deliver(*bytes, out) : 0;
  }

  int lc_map_string(std::uint32_t, std::uint32_t flags, std::string_view bytes,
                    std::span<char> out) override {
    if (flags != rt::kMapTraditionalChinese && flags != rt::kMapSimplifiedChinese) return 0;
    if (bytes.empty() || !fits_int(bytes.size())) return 0;
    // Every character keeps its byte length, so the result is as long as the text.
    if (out.empty()) return static_cast<int>(bytes.size());
    if (out.size() < bytes.size()) return 0;
    const icu::Transliterator* script = transliterator(flags == rt::kMapTraditionalChinese);
    ConverterPtr cnv = open_code_page_936(true);
    if (script == nullptr || !cnv) return 0;
    std::string mapped;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      if (!is_lead_byte(static_cast<unsigned char>(bytes[k])) || k + 1 == bytes.size()) {
        mapped += bytes[k];
        continue;
      }
      mapped += map_character(*script, cnv.get(), bytes.substr(k, 2));
      ++k;
    }
    return deliver(mapped, out);
  }

 private:
  // Made at first use and kept: building a transliterator reads its rules.
  const icu::Transliterator* transliterator(bool to_traditional) {
    std::unique_ptr<icu::Transliterator>& slot =
        to_traditional ? m_to_traditional : m_to_simplified;
    if (!slot) {
      UErrorCode err = U_ZERO_ERROR;
      slot.reset(icu::Transliterator::createInstance(to_traditional ? "Hans-Hant" : "Hant-Hans",
                                                     UTRANS_FORWARD, err));
      if (U_FAILURE(err)) slot.reset();
    }
    return slot.get();
  }

  // One double-byte character in the other script. It stays as it was when it is no
  // character of the code page, when its counterpart is not exactly one character, or
  // when the counterpart has no two-byte form that maps back to it.
  static std::string map_character(const icu::Transliterator& script, UConverter* cnv,
                                   std::string_view bytes) {
    const auto units = decode(cnv, bytes);
    if (!units || units->empty()) return std::string(bytes);
    icu::UnicodeString text(units->data(), static_cast<int32_t>(units->size()));
    if (text.countChar32() != 1) return std::string(bytes);
    script.transliterate(text);
    if (text.countChar32() != 1) return std::string(bytes);
    const std::u16string_view mapped(text.getBuffer(), static_cast<std::size_t>(text.length()));
    const auto encoded = encode(cnv, mapped);
    if (!encoded || encoded->size() != 2) return std::string(bytes);
    const auto back = decode(cnv, *encoded);
    if (!back || *back != mapped) return std::string(bytes);
    return *encoded;
  }

  std::unique_ptr<icu::Transliterator> m_to_traditional;
  std::unique_ptr<icu::Transliterator> m_to_simplified;
};

}  // namespace
}  // namespace px

namespace rt {

std::unique_ptr<SystemText> make_native_system_text() {
  return std::make_unique<px::SystemTextPosix>();
}

}  // namespace rt
