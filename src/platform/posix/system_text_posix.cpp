// The system text functions on Linux, with ICU. Code page 936 is ICU's "windows-936"
// table, which agrees with Windows also on the user-defined areas, and it stands for the
// ANSI code page too, since the guard's texts are code page 936 everywhere. Script is
// mapped with ICU's Hans-Hant and Hant-Hans transliterations, one character at a time.
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>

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
    ucnv_setSubstChars(cnv.get(), "?", 1, &err);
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

void append_code_point(std::u16string& out, UChar32 c) {
  UChar buffer[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(buffer, length, c);
  out.append(buffer, buffer + length);
}

// A base character followed by nonspacing marks becomes the precomposed character where
// Unicode has one; marks without a composition stay separate.
std::u16string compose_marks(std::u16string_view units) {
  UErrorCode err = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
  if (U_FAILURE(err)) return std::u16string(units);
  std::u16string out;
  UChar32 base = U_SENTINEL;
  std::size_t base_at = 0;
  for (std::size_t k = 0; k < units.size();) {
    UChar32 c;
    U16_NEXT(units.data(), k, units.size(), c);
    if (u_getCombiningClass(c) == 0) {
      base = c;
      base_at = out.size();
    } else if (base != U_SENTINEL) {
      const UChar32 composed = nfc->composePair(base, c);
      if (composed >= 0) {
        out.resize(base_at);
        append_code_point(out, composed);
        base = composed;
        continue;
      }
      base = U_SENTINEL;
    }
    append_code_point(out, c);
  }
  return out;
}

bool is_lead_byte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

class SystemTextPosix : public rt::SystemText {
 public:
  int multi_byte_to_wide(std::uint32_t code_page, std::uint32_t flags, std::string_view bytes,
                         std::span<char16_t> out) override {
    if (!is_code_page_936(code_page) || (flags & ~kMultiBytePrecomposed) != 0) return 0;
    if (bytes.empty() || !fits_int(bytes.size())) return 0;
    ConverterPtr cnv = open_code_page_936(false);
    if (!cnv) return 0;
    const auto units = decode(cnv.get(), bytes);
    return units ? deliver(*units, out) : 0;
  }

  int wide_to_multi_byte(std::uint32_t code_page, std::uint32_t flags, std::u16string_view units,
                         std::span<char> out) override {
    if (!is_code_page_936(code_page) || (flags & ~rt::kWideCompositeCheck) != 0) return 0;
    if (units.empty() || !fits_int(units.size())) return 0;
    ConverterPtr cnv = open_code_page_936(false);
    if (!cnv) return 0;
    const std::u16string source =
        (flags & rt::kWideCompositeCheck) != 0 ? compose_marks(units) : std::u16string(units);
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
