#include "shell/skin.h"

#include <gtest/gtest.h>

#include "platform/headless/world.h"
#include "runtime/forwarding_files_test.h"
#include "shell/app.h"

namespace tav {
namespace {

using Kind = rt::LibraryArgument::Kind;

// The machine's files, with a journal of every change made through them: Linux has no
// hidden attribute to read back, so the journal shows which file was asked to be hidden.
class JournalFiles : public rt::testing::ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  const std::vector<std::string>& journal() const { return m_journal; }

  bool write_file(std::string_view path, std::string_view bytes) override {
    m_journal.push_back("write " + std::string(path) + " " + std::to_string(bytes.size()));
    return ForwardingFiles::write_file(path, bytes);
  }
  bool append_file(std::string_view path, std::string_view bytes) override {
    m_journal.push_back("append " + std::string(path));
    return ForwardingFiles::append_file(path, bytes);
  }
  std::unique_ptr<rt::AppendFile> open_for_append(std::string_view path) override {
    m_journal.push_back("hold " + std::string(path));
    return ForwardingFiles::open_for_append(path);
  }
  bool delete_file(std::string_view path) override {
    m_journal.push_back("delete " + std::string(path));
    return ForwardingFiles::delete_file(path);
  }
  bool delete_folder(std::string_view path) override {
    m_journal.push_back("delete folder " + std::string(path));
    return ForwardingFiles::delete_folder(path);
  }
  bool create_folder(std::string_view path) override {
    m_journal.push_back("create folder " + std::string(path));
    return ForwardingFiles::create_folder(path);
  }
  bool set_hidden(std::string_view path, bool hidden) override {
    m_journal.push_back(std::string(hidden ? "hide " : "show ") + std::string(path));
    return ForwardingFiles::set_hidden(path, hidden);
  }

 private:
  std::vector<std::string> m_journal;
};

class SkinTest : public ::testing::Test {
 protected:
  std::string library_path() const { return w.folder() + "\\SkinH_EL.dll"; }
  const std::vector<hl::LibrariesHeadless::Call>& calls() const { return w.libraries.calls(); }

  hl::World w;
  JournalFiles files{*w.files};
  rt::Services services{w.gui,     w.desktop, files,           w.registry,  w.processes,
                        w.shell,   w.network, w.clock,         *w.crypto,   w.tray,
                        w.objects, *w.system_text, w.libraries, w.services.settings};
  App app{services};
};

TEST_F(SkinTest, TheFirstCallWritesTheWholeLibraryHiddenAndLaterCallsLeaveIt) {
  ensure_skin_library(app);
  const std::string size = std::to_string(skin_library_bytes().size());
  EXPECT_EQ(files.journal(), (std::vector<std::string>{"write " + library_path() + " " + size,
                                                       "hide " + library_path()}));
  EXPECT_EQ(w.read_file("SkinH_EL.dll"), skin_library_bytes());

  ensure_skin_library(app);
  attach_builtin_skin(app, 1);
  enable_skin_aero(app);
  EXPECT_EQ(files.journal().size(), 2u);
}

TEST_F(SkinTest, AnExistingFileOfTheNameIsUsedAsItIs) {
  w.put_file("SkinH_EL.dll", "not the library at all");
  attach_builtin_skin(app, 1);
  enable_skin_aero(app);
  EXPECT_TRUE(files.journal().empty());
  EXPECT_EQ(w.read_file("SkinH_EL.dll"), "not the library at all");
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].library, library_path());
}

TEST_F(SkinTest, OnlyStoredSkinOneHoldsASkinInTheKitsFormat) {
  const std::string_view one = stored_skins()[0];
  EXPECT_EQ(one.substr(0, 4), ".SHE");
  for (int i = 2; i <= kStoredSkinCount; ++i) EXPECT_TRUE(stored_skins()[i - 1].empty()) << i;
}

TEST_F(SkinTest, AttachPassesTheSkinOfItsIndexOnlyWithEmptyPasswordAndNoColourChange) {
  const struct {
    int index;
    std::string_view skin;
  } cases[] = {{1, stored_skins()[0]}, {2, {}}, {33, {}}, {0, {}}, {34, {}}, {-1, {}}};
  for (const auto& c : cases) {
    attach_builtin_skin(app, c.index);
    ASSERT_FALSE(calls().empty());
    const hl::LibrariesHeadless::Call& call = calls().back();
    EXPECT_EQ(call.library, library_path());
    EXPECT_EQ(call.export_name, "SkinH_AttachRes");
    ASSERT_EQ(call.arguments.size(), 6u) << c.index;
    EXPECT_EQ(call.arguments[0].kind, Kind::Bytes);
    EXPECT_EQ(call.arguments[0].bytes, c.skin) << c.index;
    const std::uint32_t size = static_cast<std::uint32_t>(c.skin.size());
    EXPECT_EQ(call.arguments[1].kind, Kind::Number);
    EXPECT_EQ(call.arguments[1].number, size) << c.index;
    EXPECT_EQ(call.arguments[2].kind, Kind::Text);
    EXPECT_EQ(call.arguments[2].bytes, "");
    for (std::size_t i = 3; i < 6; ++i) {
      EXPECT_EQ(call.arguments[i].kind, Kind::Number);
      EXPECT_EQ(call.arguments[i].number, 0u) << "argument " << i;
    }
  }
  EXPECT_EQ(calls().size(), std::size(cases));
}

TEST_F(SkinTest, AeroIsTurnedOnWithOne) {
  enable_skin_aero(app);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].library, library_path());
  EXPECT_EQ(calls()[0].export_name, "SkinH_SetAero");
  ASSERT_EQ(calls()[0].arguments.size(), 1u);
  EXPECT_EQ(calls()[0].arguments[0].kind, Kind::Number);
  EXPECT_EQ(calls()[0].arguments[0].number, 1u);
  // The library was written before the call, so that the call finds it.
  EXPECT_EQ(w.read_file("SkinH_EL.dll"), skin_library_bytes());
}

}  // namespace
}  // namespace tav
