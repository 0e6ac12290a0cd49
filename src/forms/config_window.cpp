// ConfigWindow: the parent's settings.
#include "forms/forms.h"

namespace forms {
namespace {

constexpr rt::FormSpec kForm{kConfigWindow, 1375797250, "配置", 50, 50, 420, 330, {}, {}, {}};

}  // namespace

const rt::FormSpec& config_window() { return kForm; }

}  // namespace forms
