// make_record_database <password> <keywords.txt> <out.edb>
//
// Builds the guard's keyword database: field 1 of its first record is the keyword file's
// text, one keyword per line, with every line end written as "\r\n". A keyword file in
// UTF-8 is converted to code page 936, the guard's own encoding (a keyword it cannot hold
// is refused with its line number); any other file is taken as code page 936 bytes as it
// is. The password and the file names are read as UTF-8 and converted to code page 936.
// The guard opens its database with the password it was built with,
// rt::Settings::keyword_database_password ("wqpv80247").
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
