#include "shell/skin.h"

namespace tav {

// The skinning kit is not part of this build: the window keeps the system's own look.
void attach_builtin_skin(App&, int) {}
void enable_skin_aero(App&) {}

}  // namespace tav
