// Stored pictures of the main window that the monitoring switch and the status display
// share: GIF badges of 48 x 16 and JPEG shields of 19 x 22.
#pragma once

#include "runtime/text.h"

namespace tav {

// Monitoring on, and the badge of the update picture while it is.
const rt::Bytes& safe_badge_picture();
// Monitoring off.
const rt::Bytes& danger_badge_picture();
// The shield beside the monitoring state: on (a tick) and off (an exclamation mark).
const rt::Bytes& online_shield_picture();
const rt::Bytes& offline_shield_picture();

}  // namespace tav
