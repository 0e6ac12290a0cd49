// make_record_database <password> <keywords.txt> <out.edb>
//
// Builds the guard's keyword database: field 1 of its first record is the keyword file's
// bytes, one keyword per line, with every line end written as "\r\n". The keyword file is
// taken as code page 936 bytes as it is, the guard's own encoding; the password and the
// file names are read as UTF-8 and converted to code page 936.
#include <iostream>
#include <string>
#include <vector>

#include "record_database_maker.h"
#include "runtime/native.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto files = rt::make_native_file_system();
  const auto crypto = rt::make_native_crypto();
  return maker::run_maker(args, *files, *crypto, std::cerr);
}
