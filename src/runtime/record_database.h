// The password-protected record database: a small file format of our own (see
// record_database.cpp for its layout) holding records of text fields. The program only
// opens a file with a password and reads a field of the first record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.h"

namespace rt {

class RecordDatabase {
 public:
  // Opens the file with the password. A missing or damaged file or a wrong password
  // leaves the database closed: every field then reads as "", never a previous file's.
  bool open(const FileSystem& files, Crypto& crypto, std::string_view path,
            std::string_view password);
  void close();
  bool is_open() const { return m_open; }
  // Field n (1-based) of the current record, which is the first after opening; "" when
  // closed or missing.
  std::string field(int n) const;
  int record_count() const { return static_cast<int>(m_records.size()); }

  // Builds the file's bytes for the records (the maker's tool); nothing when the random
  // source or the derivation fails, or the count is not from 1 to 1,000,000, the counts
  // that open accepts.
  static std::optional<Bytes> build(Crypto& crypto, std::string_view password,
                                    const std::vector<std::vector<std::string>>& records,
                                    std::uint32_t iterations = 100000);

 private:
  bool m_open = false;
  std::vector<std::vector<std::string>> m_records;
};

}  // namespace rt
