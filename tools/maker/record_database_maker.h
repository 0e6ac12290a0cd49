// The maker's side of the keyword database: turns a text file of keywords into a record
// database whose first record's field 1 is the list, as the guard reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace maker {

// The text with every line end (CRLF, LF or a lone CR) written as "\r\n", the separator
// of the guard's keyword list.
std::string normalise_line_ends(std::string_view text);

// The keyword file's text as the guard's code page 936. A file that is valid UTF-8 and
// holds any byte above 0x7F, or starts with the UTF-8 byte-order mark (which is
// dropped), is converted line by line; every other file is taken as code page 936
// bytes as it is. Nothing, with
// the 1-based number of the first line in bad_line, when a line of a UTF-8 file holds a
// character that code page 936 cannot hold.
std::optional<std::string> keywords_as_cp936(std::string_view text, std::size_t& bad_line);

// Runs the tool on its arguments (without the program name): the password, the keyword
// file and the database to write, all three as UTF-8 as a Linux shell passes them. The
// password and paths are converted to code page 936, the program's own texts, before use.
// Answers the process exit code; messages go to err.
int run_maker(const std::vector<std::string>& args, rt::FileSystem& files, rt::Crypto& crypto,
              std::ostream& err, std::uint32_t iterations = 100000);

}  // namespace maker
