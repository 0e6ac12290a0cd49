#include "record_database_maker.h"

#include <optional>

#include "platform/posix/code_page_posix.h"
#include "runtime/record_database.h"

namespace maker {

std::string normalise_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b < 0x80) {
      length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

bool has_high_byte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> keywords_as_cp936(std::string_view text, std::size_t& bad_line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool marked = text.starts_with(kByteOrderMark);
  const std::string_view body = marked ? text.substr(kByteOrderMark.size()) : text;
  if (!is_utf8(body) || (!marked && !has_high_byte(body))) return std::string(text);
  const std::string lines = normalise_line_ends(body);
  std::string out;
  std::size_t number = 1;
  for (std::size_t start = 0;; ++number) {
    const std::size_t end = lines.find("\r\n", start);
    const std::string_view line = std::string_view(lines).substr(start, end == std::string::npos ? end : end - start);
    const std::optional<std::string> converted = px::cp936_from_utf8(line);
    if (!converted) {
      bad_line = number;
      return std::nullopt;
    }
    out += *converted;
    if (end == std::string::npos) return out;
    out += "\r\n";
    start = end + 2;
  }
}

int run_maker(const std::vector<std::string>& args, rt::FileSystem& files, rt::Crypto& crypto,
              std::ostream& err, std::uint32_t iterations) {
  if (args.size() != 3) {
    err << "usage: make_record_database <password> <keywords.txt> <out.edb>\n";
    return 2;
  }
  // The guard holds its password as code page 936 bytes and derives the keys from those
  // bytes, so the maker must derive from the same bytes, not from the UTF-8 it was given.
  const std::optional<std::string> password = px::cp936_from_utf8(args[0]);
  const std::optional<std::string> input = px::cp936_from_utf8(args[1]);
  const std::optional<std::string> output = px::cp936_from_utf8(args[2]);
  if (!password || !input || !output) {
    err << "the password and file names must be characters of code page 936\n";
    return 2;
  }
  const rt::FileSystem::ReadResult text = files.read_file(*input);
  if (text.status != rt::FileSystem::ReadStatus::Ok) {
    err << "cannot read " << args[1] << "\n";
    return 1;
  }
  std::size_t bad_line = 0;
  const std::optional<std::string> keywords = keywords_as_cp936(text.bytes, bad_line);
  if (!keywords) {
    err << args[1] << ", line " << bad_line
        << ": the keyword holds a character that code page 936 cannot hold; no database was written\n";
    return 1;
  }
  const std::optional<rt::Bytes> database =
      rt::RecordDatabase::build(crypto, *password, {{normalise_line_ends(*keywords)}}, iterations);
  if (!database) {
    err << "cannot derive the keys or draw random bytes\n";
    return 1;
  }
  if (!files.write_file(*output, *database)) {
    err << "cannot write " << args[2] << "\n";
    return 1;
  }
  return 0;
}

}  // namespace maker
