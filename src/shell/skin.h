// The window-skinning kit: its library written beside the program and a stored skin
// bound through the library's exports.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tav {

class App;

inline constexpr char kSkinLibraryName[] = "SkinH_EL.dll";
inline constexpr int kStoredSkinCount = 33;

// The skin library's file, as the build embeds it in the program.
std::string_view skin_library_bytes();
// The stored skins, numbered 1 to 33 in this order; only skin 1 holds a skin.
const std::array<std::string_view, kStoredSkinCount>& stored_skins();

// The library's path in the program folder.
std::string skin_library_path(const App& app);

// Writes the library into the program folder, hidden, when no file of its name is there;
// a file that is there is used as it is.
void ensure_skin_library(App& app);
// Binds stored skin 1 to 33 through the library; any other index binds no skin (no
// data, size 0).
void attach_builtin_skin(App& app, int skin_index);
void enable_skin_aero(App& app);

}  // namespace tav
