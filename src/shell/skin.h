// The window-skinning kit: its library written beside the program and a stored skin.
#pragma once

namespace tav {

class App;

void attach_builtin_skin(App& app, int skin_index);
void enable_skin_aero(App& app);

}  // namespace tav
