// Update packages for the tests: a small ZIP writer (stored entries) and the version file
// that a package and the program folder carry.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tav::testing {

inline std::uint32_t crc32_of(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A ZIP archive of the entries (name, bytes), each stored without compression.
inline std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  const auto put16 = [](std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto put32 = [&put16](std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  std::string archive, directory;
  for (const auto& [name, data] : entries) {
    const auto offset = static_cast<std::uint32_t>(archive.size());
    const std::uint32_t crc = crc32_of(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    put32(archive, 0x04034B50);
    for (std::uint32_t v : {20u, 0u, 0u, 0u, 0u}) put16(archive, v);  // version, flags, method, time, date
    put32(archive, crc);
    put32(archive, size);
    put32(archive, size);
    put16(archive, static_cast<std::uint32_t>(name.size()));
    put16(archive, 0);
    archive += name + data;
    put32(directory, 0x02014B50);
    for (std::uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u}) put16(directory, v);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, static_cast<std::uint32_t>(name.size()));
    for (std::uint32_t v : {0u, 0u, 0u, 0u}) put16(directory, v);  // extra, comment, disk, internal
    put32(directory, 0);                                            // external attributes
    put32(directory, offset);
    directory += name;
  }
  const auto directory_offset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054B50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directory_offset);
  put16(archive, 0);
  return archive;
}

inline std::string version_file(const std::string& version) {
  return "[版本]\r\n版本号=" + version + "\r\n";
}

// A package announcing the version, with enough other content to take several blocks.
inline std::string update_package(const std::string& version) {
  return stored_zip({{"up.dat", version_file(version)}, {"data/filler.bin", std::string(50000, 'f')}});
}

}  // namespace tav::testing
