// Shows one window of the programs for a screenshot, as its form builds it, or MainWindow's
// tray menu, and keeps it on the display until a file appears:
//   form_gallery <form key> <tab page, or -1 for the form's> <ready file> <done file>
//   form_gallery --tray-menu <ready file> <done file>
//   form_gallery --list        prints each form's key and its number of tab pages
// Once the window is drawn, the ready file receives its rectangle on the screen as
// "left top width height".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/win32_pictures/form_pictures.h"
#include "forms/forms.h"

namespace {

constexpr DWORD kGiveUpMs = 60000;

std::string g_ready, g_done;
bool g_reported = false;
DWORD g_started = 0;

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool report(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  const std::string partial = g_ready + ".part";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) return false;
  const bool written = std::fprintf(out, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top) > 0;
  // The whole line appears at once, under the name the script waits for.
  return std::fclose(out) == 0 && written && MoveFileExA(partial.c_str(), g_ready.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool waited_enough() { return exists(g_done) || GetTickCount() - g_started > kGiveUpMs; }

int show_window(const char* key, int tab) {
  const rt::FormSpec* form = pictures::form_named(key);
  if (!form) {
    std::fprintf(stderr, "form_gallery: no form %s\n", key);
    return 2;
  }
  w32::GuiWin32 gui;
  const HWND hwnd = pictures::show_form(gui, *form, tab);
  if (!hwnd) return 1;
  pictures::settle(500);
  if (!report(hwnd)) return 1;
  while (!waited_enough()) pictures::settle(50);
  return 0;
}

// Runs inside the menu's own loop: reports the menu once it is drawn, and closes it when
// the screenshot is taken.
void CALLBACK on_menu_timer(HWND, UINT, UINT_PTR, DWORD) {
  const HWND menu = FindWindowW(L"#32768", nullptr);
  if (!g_reported && menu && IsWindowVisible(menu)) g_reported = report(menu);
  if (waited_enough()) EndMenu();
}

int show_tray_menu() {
  w32::GuiWin32 gui;
  if (!gui.load_window(forms::main_window(), false)) return 1;
  // The tray menu opens while MainWindow is hidden, as in the running guard.
  gui.set(forms::kMainWindow, {}, rt::Prop::Visible, false);
  // The menu opens at the mouse, as the tray icon's right press opens it.
  SetCursorPos(600, 400);
  SetTimer(nullptr, 0, 250, &on_menu_timer);
  gui.popup_menu(forms::kMainWindow, forms::mw::kTrayMenu);
  return g_reported ? 0 : 1;
}

int list_forms() {
  for (const pictures::FormEntry& entry : pictures::every_form()) {
    const rt::FormSpec& form = entry.form();
    std::printf("%s %d\n", std::string(form.key).c_str(), pictures::page_count(form, pictures::first_tab_control(form)));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  g_started = GetTickCount();
  if (argc == 2 && std::string(argv[1]) == "--list") return list_forms();
  if (argc == 4 && std::string(argv[1]) == "--tray-menu") {
    g_ready = argv[2];
    g_done = argv[3];
    return show_tray_menu();
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: form_gallery <form key> <tab> <ready file> <done file>\n"
                         "       form_gallery --tray-menu <ready file> <done file>\n");
    return 2;
  }
  g_ready = argv[3];
  g_done = argv[4];
  return show_window(argv[1], std::atoi(argv[2]));
}
