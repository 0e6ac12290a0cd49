#include "platform/headless/world.h"

#include <stdexcept>

#include "runtime/text.h"

namespace hl {

namespace {

std::string without_trailing_separators(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

World::World()
    : files(rt::make_native_file_system()),
      crypto(rt::make_native_crypto()),
      system_text(rt::make_native_system_text()),
      services{gui,   desktop, *files, registry, processes,    shell,
               network, clock, *crypto, tray,  objects, *system_text, libraries, {}},
      m_native_folder(without_trailing_separators(rt::make_temporary_folder())) {
  // Without a folder of its own the world would write into the root of the file system.
  if (m_native_folder.empty()) throw std::runtime_error("no temporary program folder could be made");
  services.settings.program_folder = m_native_folder;
}

World::~World() {
  // The folder was made for this world alone, so all of it goes.
  files->delete_folder(m_native_folder);
}

void World::put_file(std::string_view relative, std::string_view bytes) {
  // Every folder on the way is made first, as a test that lays out a program folder expects.
  std::string path = folder();
  const std::vector<std::string> parts = rt::split_text(rt::replace_text(relative, "/", "\\"), "\\");
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    path += "\\" + parts[i];
    files->create_folder(path);
  }
  files->write_file(folder() + "\\" + std::string(relative), bytes);
}

std::string World::read_file(std::string_view relative) const {
  return files->read_all(folder() + "\\" + std::string(relative));
}

bool World::has_file(std::string_view relative) const {
  return files->exists(folder() + "\\" + std::string(relative));
}

}  // namespace hl
