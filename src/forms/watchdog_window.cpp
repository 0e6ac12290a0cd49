// WatchdogWindow: the watchdog's only window. It is never shown, on the screen or in the
// taskbar; it exists to carry the restart timer, whose period is 0 in the form.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr ControlSpec kControls[] = {
    {ControlKind::Timer, "时钟1", 369164292, 0, 0, 0, 0, ""},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "start_restart_timer"},
    {"时钟1", Event::Tick, "keep_main_program_running"},
};

constexpr rt::FormSpec kForm{
    kWatchdogWindow, 1375797249, "", 50, 50, 72, 67, kControls, {}, kEvents,
    /*show_in_taskbar=*/false, /*visible=*/false,
};

}  // namespace

const rt::FormSpec& watchdog_window() { return kForm; }

}  // namespace forms
