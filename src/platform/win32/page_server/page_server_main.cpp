// A stand-in for a browser in another process, for the tests of the page scan and the
// page operations: a hidden "IEFrame" window holding an "Internet Explorer_Server"
// window, which answers the registered "WM_HTML_GETOBJECT" with a page document of its
// own (page_server_document.h), marshalled for the HTML document interface as a
// browser's document window does.
//   win32_page_server <frame title> <markup> <address>
// The program ends when its frame is closed or after a minute, so that a failed test
// leaves nothing running for long.
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/com_apartment_win32.h"
#include "platform/win32/page_server/page_server_document.h"

namespace {

using w32::ComPtr;
using w32::testing::TestDispatch;

using w32::page_server::html_document_iid;

ComPtr<TestDispatch> g_document;
UINT g_get_object = 0;

LRESULT CALLBACK server_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == g_get_object && g_get_object != 0) {
    return LresultFromObject(html_document_iid(), wparam, g_document.get());
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) DestroyWindow(window);
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

bool register_class(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSW c{};
  c.lpfnWndProc = procedure;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = name;
  return RegisterClassW(&c) != 0;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr || count != 4) return 2;
  w32::ComApartment com;
  auto page = std::make_shared<w32::page_server::Page>();
  page->markup = argv[2];
  page->address = argv[3];
  g_document = w32::page_server::make_document(page);
  g_get_object = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");

  if (!register_class(L"IEFrame", frame_procedure) || !register_class(L"Shell DocObject View", DefWindowProcW) ||
      !register_class(L"Internet Explorer_Server", server_procedure)) {
    return 3;
  }
  // The document window sits below a view window, as in a browser, so that the scan has
  // to search the frame's tree for it.
  // The frame takes its title only once its document window exists, just before the
  // message loop: a test that finds the frame by its title finds a browser that answers.
  HWND frame = CreateWindowExW(0, L"IEFrame", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  HWND view = CreateWindowExW(0, L"Shell DocObject View", L"", WS_CHILD, 0, 0, 200, 200, frame, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  HWND server = CreateWindowExW(0, L"Internet Explorer_Server", L"", WS_CHILD, 0, 0, 200, 200, view, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (frame == nullptr || view == nullptr || server == nullptr) return 4;
  SetTimer(frame, 1, 60000, nullptr);
  SetWindowTextW(frame, argv[1]);
  LocalFree(argv);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  g_document.reset();
  return 0;
}
