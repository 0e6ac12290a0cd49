#include "runtime/zip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/native_test_folder.h"
#include "zip_fixtures.h"

namespace {

// One entry of an archive that the test writes itself, with the faults it may carry.
struct TestEntry {
  TestEntry(std::string entry_name, std::string entry_data, bool deflated = true)
      : name(std::move(entry_name)), data(std::move(entry_data)), deflate(deflated) {}
  TestEntry& with_flags(std::uint16_t v) { return flags = v, *this; }
  TestEntry& with_method(std::uint16_t v) { return method = v, *this; }
  TestEntry& with_crc(std::uint32_t v) { return crc = v, *this; }
  TestEntry& with_size(std::uint32_t v) { return size = v, *this; }
  TestEntry& with_local_name(std::string v) { return local_name = std::move(v), *this; }
  TestEntry& with_descriptor() { return descriptor = true, *this; }

  std::string name;
  std::string data;
  bool deflate = true;
  std::uint16_t flags = 0;
  std::optional<std::uint16_t> method;     // another method than deflate says
  std::optional<std::uint32_t> crc;        // a wrong CRC-32 in place of the true one
  std::optional<std::uint32_t> size;       // a wrong size in place of the true one
  std::optional<std::string> local_name;   // a local header name unlike the central one
  bool descriptor = false;                 // sizes and CRC after the data, zeros before
};

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string raw_deflate(const std::string& data) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::uint32_t crc_of(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Local headers with their data, then the central directory, then the end record.
std::string make_zip(const std::vector<TestEntry>& entries, const std::string& comment = "") {
  std::string local;
  std::string central;
  for (const TestEntry& e : entries) {
    const std::string packed = e.deflate ? raw_deflate(e.data) : e.data;
    const std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
    const std::uint16_t flags = static_cast<std::uint16_t>(e.flags | (e.descriptor ? 0x0008 : 0));
    const std::uint32_t crc = e.crc.value_or(crc_of(e.data));
    const std::uint32_t size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
    const std::string local_name = e.local_name.value_or(e.name);
    const std::uint32_t offset = static_cast<std::uint32_t>(local.size());

    put32(local, 0x04034b50);
    put16(local, 20);
    put16(local, flags);
    put16(local, method);
    put32(local, 0);  // time and date
    put32(local, e.descriptor ? 0 : crc);
    put32(local, e.descriptor ? 0 : static_cast<std::uint32_t>(packed.size()));
    put32(local, e.descriptor ? 0 : size);
    put16(local, static_cast<std::uint32_t>(local_name.size()));
    put16(local, 0);
    local += local_name + packed;
    if (e.descriptor) {
      put32(local, 0x08074b50);
      put32(local, crc);
      put32(local, static_cast<std::uint32_t>(packed.size()));
      put32(local, size);
    }

    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, flags);
    put16(central, method);
    put32(central, 0);
    put32(central, crc);
    put32(central, static_cast<std::uint32_t>(packed.size()));
    put32(central, size);
    put16(central, static_cast<std::uint32_t>(e.name.size()));
    put16(central, 0);  // extra
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, offset);
    central += e.name;
  }
  std::string out = local + central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, static_cast<std::uint32_t>(local.size()));
  put16(out, static_cast<std::uint32_t>(comment.size()));
  return out + comment;
}

TEST(ReadZip, ReadsStoredAndDeflatedEntries) {
  const std::string text(5000, 'q');
  // The comment holds the end record's signature, which must not be taken for the record.
  const std::string archive = make_zip(
      {TestEntry("readme.txt", "hello", false),
       TestEntry("sub/", "", false),
       TestEntry("sub/big.txt", text),
       TestEntry("win\\style.txt", "x"),
       TestEntry("late.bin", std::string("\0\1\2", 3)).with_descriptor()},
      std::string("PK\x05\x06", 4) + " comment");
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::read_zip(archive, entries));
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].name, "readme.txt");
  EXPECT_EQ(entries[0].data, "hello");
  EXPECT_FALSE(entries[0].is_folder);
  EXPECT_TRUE(entries[1].is_folder);
  EXPECT_EQ(entries[2].data, text);
  EXPECT_EQ(entries[3].name, "win/style.txt");
  EXPECT_EQ(entries[4].data, std::string("\0\1\2", 3));

  ASSERT_TRUE(rt::read_zip(make_zip({}), entries));
  EXPECT_TRUE(entries.empty());
}

TEST(ReadZip, RefusesDamagedAndUnsupportedArchives) {
  const std::string good = make_zip({TestEntry("a.txt", "some text to pack")});
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"no end record", std::string(100, 'x')},
      {"cut short", good.substr(0, good.size() - 1)},
      {"cut in the data", good.substr(0, 40)},
      {"damaged CRC", make_zip({TestEntry("a.txt", "data").with_crc(0x12345678)})},
      {"damaged stored CRC", make_zip({TestEntry("a.txt", "data", false).with_crc(0x12345678)})},
      {"size too large", make_zip({TestEntry("a.txt", "data").with_size(5)})},
      {"size too small", make_zip({TestEntry("a.txt", "data").with_size(3)})},
      {"stored size mismatch", make_zip({TestEntry("a.txt", "data", false).with_size(3)})},
      {"encrypted", make_zip({TestEntry("a.txt", "data", false).with_flags(0x0001)})},
      {"strongly encrypted", make_zip({TestEntry("a.txt", "data", false).with_flags(0x0041)})},
      {"unknown method", make_zip({TestEntry("a.txt", "data", false).with_method(12)})},
      {"zip64 size without its extra field", make_zip({TestEntry("a.txt", "data", false).with_size(0xFFFFFFFF)})},
      {"local name differs", make_zip({TestEntry("a.txt", "data").with_local_name("b.txt")})},
      {"folder with data", make_zip({TestEntry("dir/", "data")})},
  };
  std::string damaged = good;
  damaged[37] = static_cast<char>(damaged[37] ^ 0x55);  // inside the deflated data
  cases.emplace_back("damaged deflate data", damaged);
  // The Zip64 records that the forced archive's classic end record defers to.
  const std::string zip64(tavrin::embedded::infozip_forced_zip64_zip);
  const std::size_t record = zip64.rfind(std::string("PK\x06\x06", 4));
  const std::size_t locator = zip64.rfind(std::string("PK\x06\x07", 4));
  ASSERT_NE(record, std::string::npos);
  ASSERT_NE(locator, std::string::npos);
  std::string bad_record = zip64;
  bad_record[record + 1] = 'X';
  cases.emplace_back("zip64 end record damaged", bad_record);
  std::string bad_offset = zip64;
  bad_offset[locator + 8] = static_cast<char>(bad_offset[locator + 8] + 1);
  cases.emplace_back("zip64 locator pointing elsewhere", bad_offset);
  std::string no_locator = zip64;
  no_locator[locator + 2] = 'X';
  cases.emplace_back("zip64 locator missing", no_locator);
  std::string two_disks = zip64;
  two_disks[locator + 16] = 2;
  cases.emplace_back("zip64 on two disks", two_disks);
  for (const auto& [what, archive] : cases) {
    std::vector<rt::ZipEntry> entries;
    EXPECT_FALSE(rt::read_zip(archive, entries)) << what;
    EXPECT_TRUE(entries.empty()) << what;
  }
}

// The package as Info-ZIP writes it in each of its forms: the version file in code page
// 936, a folder entry, and a text that deflates well.
TEST(ReadZip, ReadsThePackageInEveryFormInfoZipWrites) {
  const std::string version = "[版本]\r\n版本号=5.2\r\n";
  std::optional<std::string> list;
  for (const auto& [what, archive] : std::vector<std::pair<std::string, std::string_view>>{
           {"deflated", tavrin::embedded::infozip_deflated_zip},
           {"stored", tavrin::embedded::infozip_stored_zip},
           {"streamed, with data descriptors", tavrin::embedded::infozip_streamed_zip},
           {"forced Zip64", tavrin::embedded::infozip_forced_zip64_zip}}) {
    SCOPED_TRACE(what);
    std::vector<rt::ZipEntry> entries;
    ASSERT_TRUE(rt::read_zip(archive, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "up.dat");
    EXPECT_EQ(entries[0].data, version);
    EXPECT_EQ(entries[1].name, "data/");
    EXPECT_TRUE(entries[1].is_folder);
    EXPECT_EQ(entries[2].name, "data/list.txt");
    EXPECT_EQ(entries[2].data.size(), 21084u);
    EXPECT_EQ(std::count(entries[2].data.begin(), entries[2].data.end(), ' '), 2999);  // 3,000 words
    if (!list) list = entries[2].data;
    EXPECT_EQ(entries[2].data, *list);
    for (const auto& e : entries) EXPECT_FALSE(e.utf8_name);
  }
}

TEST(ReadZip, ReadsAZip64EndRecordBesideAValidClassicOne) {
  // printf 'streamed data\n' | zip a.zip -
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::read_zip(tavrin::embedded::infozip_stdin_zip64_zip, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "-");
  EXPECT_EQ(entries[0].data, "streamed data\n");
}

TEST(ReadZip, TellsNamesFlaggedAsUtf8) {
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::read_zip(tavrin::embedded::python_utf8_names_zip, entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "\xE8\xAF\xB4\xE6\x98\x8E.txt");  // 说明.txt in UTF-8
  EXPECT_TRUE(entries[0].utf8_name);
  EXPECT_EQ(entries[1].name, "\xE6\x95\xB0\xE6\x8D\xAE/\xE5\x90\x8D\xE5\x8D\x95.txt");
  EXPECT_TRUE(entries[1].utf8_name);
  EXPECT_EQ(entries[2].name, "up.dat");
  EXPECT_FALSE(entries[2].utf8_name);
}

class UnzipTest : public ::testing::Test {
 protected:
  std::string put_archive(const std::string& bytes) {
    const std::string path = folder.at("update.zip");
    EXPECT_TRUE(folder.files->write_file(path, bytes));
    return path;
  }
  std::string target() const { return folder.at("unpacked"); }
  std::string in_target(std::string_view relative) const { return target() + "\\" + std::string(relative); }
  bool unzip(const std::string& archive) { return rt::unzip_to_folder(*folder.files, *text, archive, target()); }

  rt::NativeTestFolder folder;
  std::unique_ptr<rt::SystemText> text = rt::make_native_system_text();
};

TEST_F(UnzipTest, UnpacksIntoTheFolderMakingTheFoldersNeeded) {
  const std::string archive = put_archive(make_zip({
      TestEntry("Tavrins.exe", "program", false),
      TestEntry("更新/说明.txt", "中文说明"),
      TestEntry("a\\b\\c.txt", "deep"),
      TestEntry("empty/", "", false),
      // 0xB1 0x5C is one character whose trail byte is the byte of "\": a file, not a folder.
      TestEntry("\xB1\\.txt", "trail"),
  }));
  ASSERT_TRUE(unzip(archive));
  EXPECT_EQ(folder.files->read_all(in_target("Tavrins.exe")), "program");
  EXPECT_EQ(folder.files->read_all(in_target("更新\\说明.txt")), "中文说明");
  EXPECT_EQ(folder.files->read_all(in_target("a/b/c.txt")), "deep");
  EXPECT_TRUE(folder.files->is_folder(in_target("empty")));
  EXPECT_EQ(folder.files->read_all(target() + "/\xB1\\.txt"), "trail");
  EXPECT_FALSE(folder.files->exists(target() + "/\xB1"));
}

TEST_F(UnzipTest, RefusesAnEntryOutsideTheFolderAndWritesNothing) {
  const std::vector<std::string> names = {
      "../evil.txt",  "sub/../../evil.txt", "sub\\..\\..\\evil.txt", "..",
      "/evil.txt",    "\\evil.txt",         "//server/share/evil.txt",
      "C:/evil.txt",  "C:evil.txt",         "c:\\evil.txt",
      "sub/.. /evil", "sub/.../evil",       "good.txt:stream",
  };
  for (const std::string& name : names) {
    const std::string archive = put_archive(make_zip({TestEntry("good.txt", "fine"), TestEntry("sub/ok.txt", "x"), TestEntry(name, "evil")}));
    EXPECT_FALSE(unzip(archive)) << name;
    EXPECT_FALSE(folder.files->exists(target())) << name;
    EXPECT_FALSE(folder.files->exists(folder.at("evil.txt"))) << name;
  }
}

TEST_F(UnzipTest, RefusesAMissingOrDamagedArchiveAndWritesNothing) {
  EXPECT_FALSE(unzip(folder.at("missing.zip")));
  const std::string archive =
      put_archive(make_zip({TestEntry("good.txt", "fine"), TestEntry("bad.txt", "data").with_crc(0xDEADBEEF)}));
  EXPECT_FALSE(unzip(archive));
  EXPECT_FALSE(folder.files->exists(target()));
}

TEST_F(UnzipTest, UnpacksTheArchivesOfRealToolsWithNamesInCodePage936) {
  ASSERT_TRUE(unzip(put_archive(std::string(tavrin::embedded::python_utf8_names_zip))));
  EXPECT_EQ(folder.files->read_all(in_target("说明.txt")), "更新说明");
  EXPECT_EQ(folder.files->read_all(in_target("数据\\名单.txt")), "list");
  EXPECT_EQ(folder.files->read_all(in_target("up.dat")), "[版本]\r\n版本号=5.2\r\n");
  // Nothing under the UTF-8 bytes read as code page 936.
  EXPECT_EQ(folder.files->find_files(target(), "*").size(), 3u);

  ASSERT_TRUE(unzip(put_archive(std::string(tavrin::embedded::infozip_forced_zip64_zip))));
  EXPECT_EQ(folder.files->file_length(in_target("data\\list.txt")), 21084);
}

// Each archive holds a good file first and the version file last: an entry between them
// that could not be written must keep both from being written.
TEST_F(UnzipTest, APackageThatCannotBeUnpackedWholeWritesNothing) {
  const auto package = [](TestEntry bad) {
    return make_zip({TestEntry("good.txt", "fine"), std::move(bad), TestEntry("up.dat", "[版本]")});
  };
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a name that code page 936 cannot hold", std::string(tavrin::embedded::python_unholdable_name_zip)},
      {"a UTF-8 name that is no UTF-8", package(TestEntry("\xC0\xAF.txt", "x").with_flags(0x0800))},
      {"a UTF-8 surrogate", package(TestEntry("\xED\xA0\x80.txt", "x").with_flags(0x0800))},
      {"a code page 936 name that is no code page 936", package(TestEntry("\x81\x20.txt", "x"))},
      {"a lead byte at the end", package(TestEntry("name\x81", "x"))},
      {"a question mark", package(TestEntry("why?.txt", "x"))},
      {"a bar", package(TestEntry("a|b.txt", "x"))},
      {"an angle bracket", package(TestEntry("a<b.txt", "x"))},
      {"a control character", package(TestEntry("tab\t.txt", "x"))},
      {"a file where a folder must go",
       make_zip({TestEntry("good.txt", "fine"), TestEntry("data", "x"), TestEntry("data/list.txt", "y"),
                 TestEntry("up.dat", "[版本]")})},
      {"a folder where a file must go, in another case",
       make_zip({TestEntry("good.txt", "fine"), TestEntry("Data/list.txt", "y"), TestEntry("DATA", "x"),
                 TestEntry("up.dat", "[版本]")})},
  };
  for (const auto& [what, archive] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(unzip(put_archive(archive)));
    EXPECT_FALSE(folder.files->exists(target()));
  }
  // A trail byte may be any of those characters' bytes: 0xB1 0x7C is one character.
  EXPECT_TRUE(unzip(put_archive(package(TestEntry("\xB1|.txt", "trail")))));
  EXPECT_EQ(folder.files->read_all(in_target("\xB1|.txt")), "trail");
}

TEST_F(UnzipTest, WritesNothingWhereTheFolderHoldsAnEntryOfTheOtherKind) {
  ASSERT_TRUE(folder.files->create_folder(target()));
  ASSERT_TRUE(folder.files->write_file(in_target("sub"), "a file"));
  ASSERT_TRUE(folder.files->create_folder(in_target("up.dat")));
  for (const char* second : {"sub/x.txt", "up.dat"}) {
    SCOPED_TRACE(second);
    EXPECT_FALSE(unzip(put_archive(make_zip({TestEntry("first.txt", "1"), TestEntry(second, "x")}))));
    EXPECT_FALSE(folder.files->exists(in_target("first.txt")));
  }
  EXPECT_EQ(folder.files->read_all(in_target("sub")), "a file");
  EXPECT_TRUE(folder.files->is_folder(in_target("up.dat")));
}

}  // namespace
