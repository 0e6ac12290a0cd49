// Stored pictures of the main window that the monitoring switch and the status display
// share: GIF badges of 48 x 16 and JPEG shields of 19 x 22.
#pragma once

#include "runtime/text.h"

namespace tav {

// Monitoring on, and the badge of the update picture while it is: a badge in green
// (0x8000) with a ring symbol and the word 安全.
const rt::Bytes& safe_badge_picture();
// Monitoring off: the same badge in red with the word 危险.
const rt::Bytes& danger_badge_picture();
// The shield beside the monitoring and connection states: on, a green (0x8000) shield
// with a white tick; off, a red shield with a white exclamation mark.
const rt::Bytes& online_shield_picture();
const rt::Bytes& offline_shield_picture();

// The status panel's pictures beside these (status_pictures.cpp): a new data version, and
// the large connection pictures of 63 x 61, online and offline.
const rt::Bytes& warning_badge_picture();
const rt::Bytes& online_status_picture();
const rt::Bytes& offline_status_picture();

}  // namespace tav
