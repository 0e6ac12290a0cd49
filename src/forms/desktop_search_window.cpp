// DesktopSearchWindow: the desktop search widget, shown whenever the network is reachable.
// Its one HTML view overlaps the window's edges so that no frame shows around the page;
// the view's address, on a host that is a setting, is given when the window is created.
#include "forms/forms.h"

namespace forms {
namespace {

using rt::ControlKind;
using rt::ControlSpec;
using rt::Event;
using rt::EventBinding;

constexpr ControlSpec kControls[] = {
    {ControlKind::HtmlView, "超文本浏览框2", 369197130, -3, -3, 264, 190, ""},
};

constexpr EventBinding kEvents[] = {
    {"", Event::Created, "place_search_widget"},
};

constexpr rt::FormSpec kForm{
    kDesktopSearchWindow, 1375801601, "", 50, 50, 259, 184, kControls, {}, kEvents,
};

}  // namespace

const rt::FormSpec& desktop_search_window() { return kForm; }

}  // namespace forms
