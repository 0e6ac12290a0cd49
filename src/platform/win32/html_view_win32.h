// The hypertext view: a browser control hosted by the system's ActiveX host. The host
// library is loaded at run time, so that a machine (or Wine prefix) without it or without
// a browser engine still runs the program; the view then stays a plain placeholder window.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace w32 {

// Creates a child window of parent that hosts a browser control, or returns nullptr when
// the host library, its window class or the browser control cannot be had. Nothing is
// shown to the user on failure: the caller puts its placeholder there instead.
HWND create_html_view(HWND parent, DWORD style, int width, int height, HMENU id);

// Whether view is a host window that holds a browser control.
bool hosts_browser(HWND view);

// Sends the browser hosted by view to address (code page 936); false when view hosts no
// browser or the browser refused the address. The page loads on its own afterwards.
bool navigate_html_view(HWND view, std::string_view address);

// The address the browser hosted by view reports as its location (empty when it hosts
// none), to check that the address set is the one it was given.
std::wstring browser_location_for_testing(HWND view);

// While disabled, create_html_view answers nullptr as on a machine without the host, so
// that tests on machines with it still reach the placeholder.
void disable_browser_host_for_testing(bool disabled);

}  // namespace w32
