#include "platform/headless/world.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(WorldTest, EachWorldHasItsOwnProgramFolderRemovedAtTheEnd) {
  std::string first_folder;
  {
    World first;
    World second;
    first_folder = first.folder();
    ASSERT_FALSE(first_folder.empty());
    EXPECT_NE(first_folder, second.folder());
    EXPECT_NE(first_folder.back(), '\\');
    EXPECT_NE(first_folder.back(), '/');
    EXPECT_TRUE(first.files->is_folder(first_folder));
    EXPECT_TRUE(first.files->find_files(first_folder, "*").empty());

    // Files under made folders, with either separator, seen through the core's services.
    first.put_file("data\\logs/2010.txt", "行");
    EXPECT_TRUE(first.has_file("data/logs\\2010.txt"));
    EXPECT_EQ(first.read_file("data\\logs\\2010.txt"), "行");
    EXPECT_EQ(first.services.files.read_all(first_folder + "\\data\\logs\\2010.txt"), "行");
    EXPECT_FALSE(second.has_file("data\\logs\\2010.txt"));
    EXPECT_EQ(first.read_file("missing.txt"), "");
  }
  World later;
  EXPECT_FALSE(later.files->exists(first_folder));
}

TEST(WorldTest, ServicesAreTheWorldsOwnParts) {
  World w;
  EXPECT_EQ(&w.services.gui, &w.gui);
  EXPECT_EQ(&w.services.desktop, &w.desktop);
  EXPECT_EQ(&w.services.clock, &w.clock);
  EXPECT_EQ(&w.services.registry, &w.registry);
  EXPECT_EQ(&w.services.tray, &w.tray);
  EXPECT_EQ(w.services.crypto.sha256("abc").size(), 32u);
}

}  // namespace
}  // namespace hl
