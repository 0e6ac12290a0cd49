// The libraries' contract: an export of a library named by its full path is called with
// its 32-bit arguments (bytes by their address, 0 when empty; a text zero-terminated);
// nothing is called when the file is missing, the export is missing, or the library is
// named without its full path, even where the system's search would find a copy.
#include <gtest/gtest.h>

#include "contract/backends.h"
#include "runtime/text.h"

namespace contract {
namespace {

using Arg = rt::LibraryArgument;

class LibrariesContract : public testing::TestWithParam<Backend<LibrariesFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    ASSERT_FALSE(fixture->folder().empty());
    path = fixture->folder() + "\\SkinH_EL.dll";
  }

  bool attach(std::string_view library, rt::Bytes skin, std::string password, int hue, int saturation,
              int brightness) {
    const auto size = static_cast<std::int32_t>(skin.size());
    return fixture->libraries().call(library, "SkinH_AttachRes",
                                     {Arg::of_bytes(std::move(skin)), Arg::of_number(size),
                                      Arg::of_text(std::move(password)), Arg::of_number(hue),
                                      Arg::of_number(saturation), Arg::of_number(brightness)});
  }
  bool aero(std::string_view library, int on) {
    return fixture->libraries().call(library, "SkinH_SetAero", {Arg::of_number(on)});
  }

  std::unique_ptr<LibrariesFixture> fixture;
  std::string path;
};

TEST_P(LibrariesContract, CallsTheExportsOfTheLibraryAtItsFullPathWithTheirArguments) {
  ASSERT_TRUE(fixture->put_skin_library(path));
  const rt::Bytes skin(".SHE\0\x01\x80\xff skin", 14);
  ASSERT_TRUE(attach(path, skin, "口令", 10, -20, 30));
  ASSERT_TRUE(aero(path, 1));

  const LibrariesFixture::SkinCalls seen = fixture->skin_calls();
  EXPECT_EQ(seen.log, "AE");
  EXPECT_TRUE(rt::equals_ignore_case(seen.library, path)) << seen.library;
  EXPECT_FALSE(seen.skin_address_was_null);
  EXPECT_EQ(seen.skin_size, 14);
  EXPECT_EQ(seen.skin, skin);
  EXPECT_FALSE(seen.password_address_was_null);
  EXPECT_EQ(seen.password, "口令");
  EXPECT_EQ(seen.hue, 10);
  EXPECT_EQ(seen.saturation, -20);
  EXPECT_EQ(seen.brightness, 30);
  EXPECT_EQ(seen.aero, 1);
}

TEST_P(LibrariesContract, NoBytesPassAddressZeroAndAnEmptyTextAZeroByte) {
  ASSERT_TRUE(fixture->put_skin_library(path));
  ASSERT_TRUE(attach(path, {}, "", 0, 0, 0));
  const LibrariesFixture::SkinCalls seen = fixture->skin_calls();
  EXPECT_EQ(seen.log, "A");
  EXPECT_TRUE(seen.skin_address_was_null);
  EXPECT_EQ(seen.skin_size, 0);
  EXPECT_FALSE(seen.password_address_was_null);
  EXPECT_EQ(seen.password, "");
}

TEST_P(LibrariesContract, NothingIsCalledWithoutTheFileOrTheExport) {
  EXPECT_FALSE(aero(path, 1));
  EXPECT_FALSE(fixture->libraries().call(fixture->folder(), "SkinH_SetAero", {Arg::of_number(1)}));
  ASSERT_TRUE(fixture->put_skin_library(path));
  EXPECT_FALSE(fixture->libraries().call(path, "SkinH_Detach", {}));
  // Export names are compared exactly, as the system's loader compares them.
  EXPECT_FALSE(fixture->libraries().call(path, "skinh_setaero", {Arg::of_number(1)}));
  EXPECT_EQ(fixture->skin_calls().log, "");
  // The library stays usable after a call it could not answer.
  EXPECT_TRUE(aero(path, 0));
  EXPECT_EQ(fixture->skin_calls().log, "E");
}

TEST_P(LibrariesContract, OnlyTheFileAtTheFullPathIsLoadedNeverOneTheSearchWouldFind) {
  ASSERT_TRUE(fixture->put_skin_library(path));
  fixture->search_for_libraries_in(fixture->folder());
  // The library is missing where the path points; the copy that the system's search
  // would find in its place is not loaded.
  EXPECT_FALSE(aero(fixture->folder() + "\\missing\\SkinH_EL.dll", 1));
  EXPECT_FALSE(aero("SkinH_EL.dll", 1));
  EXPECT_FALSE(aero(".\\SkinH_EL.dll", 1));
  EXPECT_EQ(fixture->skin_calls().log, "");
}

INSTANTIATE_TEST_SUITE_P(Backends, LibrariesContract, testing::ValuesIn(libraries_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LibrariesContract);

}  // namespace
}  // namespace contract
