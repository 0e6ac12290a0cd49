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
  const std::optional<rt::Bytes> database =
      rt::RecordDatabase::build(crypto, *password, {{normalise_line_ends(text.bytes)}}, iterations);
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
